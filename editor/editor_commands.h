#pragma once
#include <cstdint>

// The editor's command numbers.
enum : uint16_t {
  cmEdFind = 82,
  cmEdReplace = 83,
  cmEdSearchAgain = 84,
  cmEdCharLeft = 500,
  cmEdCharRight = 501,
  cmEdWordLeft = 502,
  cmEdWordRight = 503,
  cmEdLineStart = 504,
  cmEdLineEnd = 505,
  cmEdLineUp = 506,
  cmEdLineDown = 507,
  cmEdPageUp = 508,
  cmEdPageDown = 509,
  cmEdTextStart = 510,
  cmEdTextEnd = 511,
  cmEdNewLine = 512,
  cmEdBackSpace = 513,
  cmEdDelChar = 514,
  cmEdDelWord = 515,
  cmEdDelStart = 516,
  cmEdDelEnd = 517,
  cmEdDelLine = 518,
  cmEdInsMode = 519,
  cmEdStartSelect = 520,
  cmEdHideSelect = 521,
  cmEdIndentMode = 522,
  // Broadcast when a file editor's name changes, so its window retitles.
  cmEdUpdateTitle = 523,
};
