#pragma once
// A small model of a VT-style terminal for display tests: it takes the bytes
// a display sends and keeps the grid the terminal would show, so that a test
// can compare what reaches the screen with what the program drew. It knows
// the sequences the display sends to xterm-like terminals and the VT100;
// anything else marks the stream as not understood. The repeat of the last
// character ("ESC [ n b") is among them: terminals that claim it do not all
// do it (GNU screen does none), so the display never sends it.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class TerminalModel {
 public:
  // How a cell shows: colours as terminal colour numbers (-1 the default).
  struct Look {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
  };
  struct Cell {
    char32_t ch = ' ';
    Look look;
  };

  // `wrapsAtOnce` for a terminal whose cursor goes on to the next line as
  // soon as the last column is written, rather than waiting there.
  TerminalModel(int columns, int rows, bool wrapAtOnce = false)
      : width(columns), height(rows), wrapsAtOnce(wrapAtOnce) {
    cells.assign(static_cast<size_t>(columns) * rows, Cell{});
    regionBottom = rows - 1;
  }

  // The caller keeps x and y inside the grid; no check is made here.
  const Cell& At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
  int CursorX() const { return cursorX; }
  int CursorY() const { return cursorY; }
  // The first thing in the stream that the model did not understand.
  const std::string& NotUnderstood() const { return notUnderstood; }

  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }

 private:
  size_t Step(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) return Escape(s, i);
    if (c == '\r') {
      cursorX = 0;
      wrapPending = false;
      return i + 1;
    }
    if (c == '\n') {
      LineFeed();
      return i + 1;
    }
    if (c == '\b') {
      // A cursor waiting to wrap already stands on the last column; the backspace ends the wait
      // and does not move it.
      if (wrapPending) {
        wrapPending = false;
      } else if (cursorX > 0) {
        --cursorX;
      }
      return i + 1;
    }
    if (c == 0x0E || c == 0x0F) return i + 1;  // character set shifts: text stays UTF-8
    if (c < 0x20 || c == 0x7F) {
      Fail(s.substr(i, 1));
      return i + 1;
    }
    // One UTF-8 character.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t ch = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length && i + k < s.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    Print(ch);
    return i + length;
  }

  size_t Escape(std::string_view s, size_t i) {
    if (i + 1 >= s.size()) {
      Fail(s.substr(i));
      return s.size();
    }
    const char kind = s[i + 1];
    if (kind == 'M') {
      ReverseIndex();
      return i + 2;
    }
    if (kind == '(' || kind == ')') return i + 3;  // character set designation
    if (kind == '=' || kind == '>') return i + 2;  // keypad modes
    if (kind != '[') {
      Fail(s.substr(i, 2));
      return i + 2;
    }
    size_t j = i + 2;
    bool isPrivate = j < s.size() && (s[j] == '?' || s[j] == '>');
    if (isPrivate) ++j;
    std::vector<int> params;
    std::string number;
    bool any = false;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
      if (s[j] == ';') {
        params.push_back(number.empty() ? -1 : std::stoi(number));
        number.clear();
      } else {
        number += s[j];
      }
      any = true;
      ++j;
    }
    if (any) params.push_back(number.empty() ? -1 : std::stoi(number));
    std::string intermediates;
    while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) intermediates += s[j++];
    if (j >= s.size()) {
      Fail(s.substr(i));
      return s.size();
    }
    const char final = s[j];
    const std::string_view whole = s.substr(i, j + 1 - i);
    auto param = [&](size_t k, int fallback) {
      return k < params.size() && params[k] > 0 ? params[k] : fallback;
    };
    if (isPrivate && (final == 'h' || final == 'l') && param(0, 0) == 7) autoWrap = final == 'h';
    // Modes, cursor shapes and window sizes leave the grid alone.
    if (isPrivate || !intermediates.empty() || final == 't' || final == 'h' || final == 'l')
      return j + 1;
    // A colour change leaves a cursor waiting at the last column.
    if (final != 'm') wrapPending = false;
    switch (final) {
      case 'H':
        cursorY = Clamp(param(0, 1) - 1, height);
        cursorX = Clamp(param(1, 1) - 1, width);
        break;
      case 'd':
        cursorY = Clamp(param(0, 1) - 1, height);
        break;
      case 'G':
        cursorX = Clamp(param(0, 1) - 1, width);
        break;
      // Up and down stop at the scrolling region's edge where the cursor
      // starts inside it.
      case 'A':
        cursorY = std::max(cursorY - param(0, 1), cursorY >= regionTop ? regionTop : 0);
        break;
      case 'B':
        cursorY =
            std::min(cursorY + param(0, 1), cursorY <= regionBottom ? regionBottom : height - 1);
        break;
      case 'C':
        cursorX = std::min(cursorX + param(0, 1), width - 1);
        break;
      case 'D':
        cursorX = std::max(cursorX - param(0, 1), 0);
        break;
      case 'K':
        if (param(0, 0) != 0) Fail(whole);
        for (int x = cursorX; x < width; ++x) Erase(x, cursorY);
        break;
      case 'X':
        for (int x = cursorX; x < std::min(width, cursorX + param(0, 1)); ++x) Erase(x, cursorY);
        break;
      case 'J':
        if (param(0, 0) == 2) {
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Erase(x, y);
        } else if (param(0, 0) == 0) {
          for (int x = cursorX; x < width; ++x) Erase(x, cursorY);
          for (int y = cursorY + 1; y < height; ++y)
            for (int x = 0; x < width; ++x) Erase(x, y);
        } else {
          Fail(whole);
        }
        break;
      case 'r':
        regionTop = Clamp(param(0, 1) - 1, height);
        regionBottom = Clamp(param(1, height) - 1, height);
        cursorX = 0;
        cursorY = 0;
        break;
      case 'S':
        ScrollUp(regionTop, regionBottom, param(0, 1));
        break;
      case 'T':
        ScrollDown(regionTop, regionBottom, param(0, 1));
        break;
      case 'L':
        if (cursorY >= regionTop && cursorY <= regionBottom)
          ScrollDown(cursorY, regionBottom, param(0, 1));
        cursorX = 0;
        break;
      case 'M':
        if (cursorY >= regionTop && cursorY <= regionBottom)
          ScrollUp(cursorY, regionBottom, param(0, 1));
        cursorX = 0;
        break;
      case 'm':
        Rendition(params);
        break;
      case '@':
        for (int x = width - 1; x >= cursorX; --x) {
          if (x - param(0, 1) >= cursorX) {
            cells[static_cast<size_t>(cursorY) * width + x] =
                cells[static_cast<size_t>(cursorY) * width + x - param(0, 1)];
          } else {
            Erase(x, cursorY);
          }
        }
        break;
      case 'P':
        for (int x = cursorX; x < width; ++x) {
          if (x + param(0, 1) < width) {
            cells[static_cast<size_t>(cursorY) * width + x] =
                cells[static_cast<size_t>(cursorY) * width + x + param(0, 1)];
          } else {
            Erase(x, cursorY);
          }
        }
        break;
      default:
        Fail(whole);
        break;
    }
    return j + 1;
  }

  void Rendition(std::vector<int> params) {
    // ESC[m without parameters is a reset.
    if (params.empty()) params.push_back(0);
    for (int p : params) {
      // Takes in -1, an omitted parameter, which also means reset.
      if (p <= 0) {
        look = Look{};
      } else if (p == 1) {
        look.bold = true;
      } else if (p == 4) {
        look.underline = true;
      } else if (p == 7) {
        look.reverse = true;
      } else if (p >= 30 && p <= 37) {
        look.foreground = p - 30;
      } else if (p >= 90 && p <= 97) {
        look.foreground = p - 90 + 8;
      } else if (p >= 40 && p <= 47) {
        look.background = p - 40;
      } else if (p >= 100 && p <= 107) {
        look.background = p - 100 + 8;
      } else if (p == 39) {
        look.foreground = -1;
      } else if (p == 49) {
        look.background = -1;
      } else {
        Fail("SGR " + std::to_string(p));
      }
    }
  }

  // xterm's way with the last column: the cursor waits there and the next
  // character wraps first; or it wraps at once. With the margins off it
  // stays there.
  void Print(char32_t ch) {
    if (wrapPending) {
      cursorX = 0;
      LineFeed();
    }
    Cell& cell = cells[static_cast<size_t>(cursorY) * width + cursorX];
    cell.ch = ch;
    cell.look = look;
    if (cursorX + 1 < width) {
      ++cursorX;
    } else if (autoWrap && wrapsAtOnce) {
      cursorX = 0;
      LineFeed();
    } else if (autoWrap) {
      wrapPending = true;
    }
  }

  void LineFeed() {
    wrapPending = false;
    // The text scrolls when the cursor is on the region's bottom row. Below the region the cursor
    // moves down to the last row and then stays.
    if (cursorY == regionBottom) {
      ScrollUp(regionTop, regionBottom, 1);
    } else if (cursorY + 1 < height) {
      ++cursorY;
    }
  }

  void ReverseIndex() {
    wrapPending = false;
    if (cursorY == regionTop) {
      ScrollDown(regionTop, regionBottom, 1);
    } else if (cursorY > 0) {
      --cursorY;
    }
  }

  // Erased cells take the current background, as with back-colour erase.
  void Erase(int x, int y) {
    Cell& cell = cells[static_cast<size_t>(y) * width + x];
    cell.ch = ' ';
    cell.look = Look{};
    cell.look.background = look.background;
  }

  void ScrollUp(int top, int bottom, int n) {
    // Goes from the top down, since row y is filled from row y + n, which must still hold its old
    // content. If n exceeds the region's height, all its rows are erased.
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < width; ++x) {
        if (y + n <= bottom) {
          cells[static_cast<size_t>(y) * width + x] = cells[static_cast<size_t>(y + n) * width + x];
        } else {
          Erase(x, y);
        }
      }
  }

  void ScrollDown(int top, int bottom, int n) {
    // The other way round from ScrollUp: rows are filled from above, so the lowest goes first.
    for (int y = bottom; y >= top; --y)
      for (int x = 0; x < width; ++x) {
        if (y - n >= top) {
          cells[static_cast<size_t>(y) * width + x] = cells[static_cast<size_t>(y - n) * width + x];
        } else {
          Erase(x, y);
        }
      }
  }

  // v counts from 0: 98 on a 25-row grid becomes 24, and -1 becomes 0.
  static int Clamp(int v, int limit) { return std::max(0, std::min(v, limit - 1)); }

  void Fail(std::string_view what) {
    // Keeps the first failure, as later ones may follow from it.
    if (notUnderstood.empty()) notUnderstood = std::string(what);
  }

  int width;
  int height;
  std::vector<Cell> cells;
  int cursorX = 0;
  int cursorY = 0;
  bool wrapsAtOnce;
  bool autoWrap = true;
  bool wrapPending = false;
  int regionTop = 0;
  int regionBottom = 0;
  Look look;
  std::string notUnderstood;
};
