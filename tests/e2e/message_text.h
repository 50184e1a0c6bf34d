#pragma once
// The text of the screen as cells, and of the message box on it, for the
// end-to-end tests that read what a box says.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

// The screen as rows of characters, so that cells are found by column
// although tmux hands them over as UTF-8.
inline std::vector<std::u32string> Cells(const std::vector<std::string>& lines) {
  std::vector<std::u32string> rows;
  for (const std::string& line : lines) {
    std::u32string row;
    for (size_t i = 0; i < line.size();) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = length == 1   ? lead
                   : length == 2 ? lead & 0x1F
                   : length == 3 ? lead & 0x0F
                                 : lead & 0x07;
      for (size_t k = 1; k < length && i + k < line.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
      row.push_back(c);
      i += length;
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The text of the message box on the screen, its lines joined again: a line
// the box broke at a space gets the space back, one filling the whole width
// (a long path cut in the middle) is joined as it stands. Empty when no box
// with an "Information" or "Error" title is shown.
inline std::string MessageText(const std::vector<std::string>& lines) {
  const std::vector<std::u32string> rows = Cells(lines);
  for (size_t top = 0; top < rows.size(); ++top) {
    const std::string line = Utf8(rows[top]);
    if (line.find(" Information ") == std::string::npos &&
        line.find(" Error ") == std::string::npos)
      continue;
    const size_t left = rows[top].find(U'╔');
    const size_t right = rows[top].find(U'╗', left);
    if (left == std::u32string::npos || right == std::u32string::npos) continue;
    // The text lies two cells in from the frame's left inner edge and one in
    // from its right, from the second row inside up to its first empty row
    // or the row above the buttons, two above the frame's bottom.
    const size_t first = left + 3;
    const size_t width = right - 1 - first;
    size_t bottom = top + 1;
    while (bottom < rows.size() && rows[bottom].find(U'╚') != left) ++bottom;
    std::string text;
    for (size_t r = top + 2; r + 2 < bottom; ++r) {
      std::u32string part = rows[r].substr(first, width);
      const bool full = part.find_last_not_of(U' ') == width - 1;
      while (!part.empty() && part.back() == U' ') part.pop_back();
      if (part.empty()) break;
      text += Utf8(part);
      if (!full) text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  return {};
}

// Whether the message box comes to show `text` within `patience`. Where a
// full row breaks the text cannot be told from the screen (between two
// words, or inside a long path), so the two are compared without their
// blanks.
inline bool WaitForMessage(TmuxSession& tmux, const std::string& text,
                           std::chrono::milliseconds patience = std::chrono::seconds(15)) {
  auto unspaced = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  return tmux.WaitFor(
      [&](const std::string&) {
        return unspaced(MessageText(tmux.CaptureLines())) == unspaced(text);
      },
      patience);
}
