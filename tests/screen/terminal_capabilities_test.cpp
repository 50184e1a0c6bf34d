// Reading a terminal's terminfo entry and formatting its parameter strings.
#include "platform/screen/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalCapabilities, UnknownOrCursorlessTerminalsFallBackToACommonOne) {
  // clang-format off
  const struct { const char* asked; const char* used; } cases[] = {
      {"xterm-256color",        "xterm-256color"},
      {"vt100",                 "vt100"},
      {"no-such-terminal-here", "xterm-256color"},
      {"dumb",                  "xterm-256color"},
      {"",                      "xterm-256color"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(OpenTerminfo(c.asked, -1), c.used) << c.asked;
    CloseTerminfo();
  }
}

// A parameter string formatted directly gives what the terminfo
// interpreter gives, for every value a screen uses; where a parameter of 1
// is the sequence's default, it is left out.
TEST(TerminalCapabilities, ParameterStringsFormatAsTerminfoDoes) {
  // clang-format off
  const struct {
    const char* term; const char* name; int params; bool direct; const char* one;
  } cases[] = {
      {"xterm-256color", "cup",   2, true,  nullptr},
      {"xterm-256color", "csr",   2, true,  nullptr},
      {"xterm-256color", "hpa",   1, true,  "\x1b[G"},   // counted from 0: column 0 is 1
      {"xterm-256color", "ech",   1, true,  "\x1b[X"},
      {"xterm-256color", "indn",  1, true,  "\x1b[S"},
      {"xterm-256color", "setaf", 1, false, nullptr},    // colours above 7 take another form
      {"vt100",          "cup",   2, true,  nullptr},    // its padding is left out
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.name);
    ASSERT_EQ(OpenTerminfo(c.term, -1), c.term);
    TTerminalParamString s;
    s.Load(c.name, c.params);
    ASSERT_TRUE(s.Present());
    EXPECT_EQ(s.direct, c.direct);
    for (int a : {0, 1, 9, 10, 99, 100, 254}) {
      const int b = 255 - a;
      std::string out;
      s.Append(out, a, b);
      const bool one = c.one && a + s.offset == 1;
      EXPECT_EQ(out, one ? std::string(c.one) : Formatted(s.raw, a, b)) << a;
      EXPECT_EQ(out.find("$<"), std::string::npos);
      EXPECT_EQ(s.Length(a, b), static_cast<int>(out.size())) << a;
    }
    CloseTerminfo();
  }
}

TEST(TerminalCapabilities, WhatTheTerminalCanDo) {
  ASSERT_EQ(OpenTerminfo("xterm-256color", -1), "xterm-256color");
  TTerminalCapabilities xterm;
  xterm.Load();
  CloseTerminfo();
  EXPECT_TRUE(xterm.ScrollsByRegion());
  EXPECT_TRUE(xterm.ScrollsByLines());
  EXPECT_TRUE(xterm.backColorErase);
  EXPECT_EQ(xterm.foreground[12], "\x1b[94m");
  EXPECT_EQ(xterm.background[1], "\x1b[41m");

  ASSERT_EQ(OpenTerminfo("vt100", -1), "vt100");
  TTerminalCapabilities vt100;
  vt100.Load();
  CloseTerminfo();
  EXPECT_TRUE(vt100.ScrollsByRegion());
  EXPECT_FALSE(vt100.ScrollsByLines());
  EXPECT_FALSE(vt100.hpa.Present());
  EXPECT_EQ(vt100.el, "\x1b[K");
  EXPECT_TRUE(vt100.foreground[0].empty());
}

}  // namespace
