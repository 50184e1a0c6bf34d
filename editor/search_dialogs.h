#pragma once
#include <cstdint>
#include <memory>

#include "platform/dialogs/dialog.h"

// The history lists of the search dialogs: search strings (shared by the
// Find and Replace dialogs) and replacement strings.
enum : uint16_t {
  hlSearchText = 10,
  hlReplaceText = 11,
};

// The Find dialog, 38 by 12 and centred: the text to find with its history,
// and the case and whole-word check boxes. Its data record is a
// TSearchRequest; it opens with the text to find focused.
std::unique_ptr<TDialog> BuildFindDialog();

// The Replace dialog, 40 by 16 and centred: the text to find and the new
// text with their histories, and four check boxes (case, whole words, prompt
// on replace, replace all). Its data record is a TReplaceRequest; it opens
// with the text to find focused.
std::unique_ptr<TDialog> BuildReplaceDialog();
