#pragma once
#include <string>

// A parameterised terminfo string. The usual forms ("\E[%i%p1%d;%p2%dH" and
// the like) are recognised once and then formatted directly, so that pricing
// and sending a cursor move does not run the terminfo interpreter.
struct TTerminalParamString {
  std::string raw;  // as terminfo gives it, without padding; empty when absent
  bool direct = false;
  bool oneByDefault = false;  // a parameter of 1 may be left out
  std::string prefix, middle, suffix;
  int offset = 0;
  int params = 1;

  bool Present() const { return !raw.empty(); }
  void Load(const char* name, int count);
  void Append(std::string& out, int a, int b = 0) const;
  // The bytes Append would add; a huge length when the string is absent.
  int Length(int a, int b = 0) const;
};

// What the terminal in use can do, read once from its terminfo entry.
struct TTerminalCapabilities {
  std::string clear, smcup, rmcup, smkx, rmkx, civis, cnorm, cvvis;
  std::string sgr0, bold, rev, smul, el, cr, home, cuf1, cub1, cud1, cuu1, ind, ri;
  std::string rmam, smam;
  TTerminalParamString cup, hpa, vpa, cuf, cub, cud, cuu, csr, indn, rin, ech, il, dl, ich, dch;
  std::string foreground[16], background[16];
  bool autoMargins = false, newlineGlitch = false, backColorErase = false;
  bool moveInStandout = false;

  // Reads every capability above from the terminfo entry set up.
  void Load();
  // Whether part of the screen can be scrolled by a scrolling region, or by
  // deleting and inserting lines.
  bool ScrollsByRegion() const;
  bool ScrollsByLines() const;
};

// Sets up the terminfo entry for `name`, or the nearest common full-screen
// one when terminfo does not know it or it cannot place the cursor
// (TERM=dumb): the name of the entry in use, empty when none could be set up.
std::string OpenTerminfo(const std::string& name, int fd);
void CloseTerminfo();

// A terminfo string of the entry set up, without its "$<...>" padding, which
// only ncurses' own output routine understands; empty when the terminal
// lacks it.
std::string Capability(const char* name);
bool Flag(const char* name);
// A terminfo number of the entry set up; negative when absent.
int Number(const char* name);
// A parameterised string with its parameters put in, without padding.
std::string Formatted(const std::string& raw, int a, int b);
