/*
 * Turns the terminfo entry in use into plain strings and flags that the display can price and send
 * cheaply. OpenTerminfo has to succeed first, since the lookups and both Load methods read the
 * entry that it leaves current. Each parameterised string is then tested against sample values:
 * where prefix, number and suffix reproduce what ncurses formats, Append and Length work from
 * those parts, else they call ncurses each time.
 */
#include "platform/screen/terminal_capabilities.h"

#include <climits>
#include <cstring>
#include <string_view>

// ncurses is included last: its macros (such as `clear` and `move`) would
// clash with names in the standard headers.
#include <curses.h>
#include <term.h>

namespace {

// The decimal digits of a number that is not negative: 1 for 0, 3 for 123.
int Digits(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int length = 0;
  // Digits come out lowest first and are added in reverse; the body runs once even for 0, which
  // gives "0".
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) out += digits[--length];
}

// A terminfo string without its padding ("$<5>" and the like), which only
// ncurses' own output routine understands.
std::string WithoutPadding(const char* bytes) {
  std::string result;
  for (const char* p = bytes; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      // A "$<" that no ">" follows is kept as ordinary text.
      if (end) {
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

}  // namespace

// A terminfo string without its padding; empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for a string the entry lacks and -1 for a name that is no string
  // capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

// tigetflag gives -1 for a name that is no flag, so only a positive result counts.
bool Flag(const char* name) { return tigetflag(name) > 0; }

// A parameterised string with its parameters put in, without padding.
std::string Formatted(const std::string& raw, int a, int b) {
  if (raw.empty()) return {};
  const char* bytes = tiparm(raw.c_str(), a, b);
  if (bytes == nullptr) return {};
  return WithoutPadding(bytes);
}

int Number(const char* name) { return tigetnum(name); }

std::string OpenTerminfo(const std::string& name, int fd) {
  for (const std::string& candidate :
       {name, std::string("xterm-256color"), std::string("xterm"), std::string("vt100")}) {
    if (candidate.empty()) continue;
    // With a place for the error code, setupterm returns on failure instead of printing a message
    // and ending the program.
    int error = 0;
    if (setupterm(candidate.c_str(), fd, &error) != OK) continue;
    if (!Capability("cup").empty()) return candidate;
    // The entry was set up but cannot place the cursor, so it is freed before the next one is
    // tried.
    CloseTerminfo();
  }
  return {};
}

void CloseTerminfo() {
  if (cur_term) del_curterm(cur_term);
}

// Recognises "prefix N suffix" and "prefix N middle M suffix" forms, with the
// parameters counted from 0 or 1, by formatting a few sample values.
void TTerminalParamString::Load(const char* name, int count) {
  *this = TTerminalParamString{};
  params = count;
  raw = Capability(name);
  if (raw.empty()) return;
  const int samples[3][2] = {{7, 11}, {123, 45}, {0, 0}};
  const std::string first = Formatted(raw, samples[0][0], samples[0][1]);
  // For cup as "\E[%i%p1%d;%p2%dH" the first sample gives "ESC [ 8;12H": base 0 finds no 7, base 1
  // finds 8 and 12, leaving ";" as middle and "H" as suffix.
  for (int base = 0; base <= 1 && !direct; ++base) {
    const std::string a = std::to_string(samples[0][0] + base);
    const std::string b = std::to_string(samples[0][1] + base);
    const size_t at = first.find(a);
    if (at == std::string::npos) continue;
    const size_t rest = at + a.size();
    const size_t second = params == 2 ? first.find(b, rest) : rest;
    if (second == std::string::npos) continue;
    prefix = first.substr(0, at);
    middle = first.substr(rest, second - rest);
    suffix = first.substr(params == 2 ? second + b.size() : rest);
    offset = base;
    // Set before the check, or Append would go through Formatted and the comparison would always
    // match. oneByDefault has to be false still, so that a 1 is written out. A colour string
    // giving "ESC [ 37m" for 7 but "ESC [ 38;5;123m" for 123 fails here and stays with ncurses.
    direct = true;
    for (const auto& sample : samples) {
      std::string expected;
      Append(expected, sample[0], sample[1]);
      if (Formatted(raw, sample[0], sample[1]) != expected) direct = false;
    }
  }
  // Control sequences whose one parameter counts from 1 take 1 when it is
  // left out: "ESC [ S" scrolls one line, "ESC [ G" goes to the first column.
  oneByDefault = direct && params == 1 && prefix == "\x1b[" && suffix.size() == 1 &&
                 std::string_view("ABCDGSTLM@PXd").find(suffix[0]) != std::string_view::npos;
}

void TTerminalParamString::Append(std::string& out, int a, int b) const {
  if (!direct) {
    out += Formatted(raw, a, b);
    return;
  }
  out += prefix;
  // With offset 0 and suffix "C", 1 gives "ESC [ C" and 5 gives "ESC [ 5C".
  if (!(oneByDefault && a + offset == 1)) AppendNumber(out, a + offset);
  if (params == 2) {
    out += middle;
    AppendNumber(out, b + offset);
  }
  out += suffix;
}

int TTerminalParamString::Length(int a, int b) const {
  // A quarter of INT_MAX, so that callers can add a few such lengths without overflow.
  if (raw.empty()) return INT_MAX / 4;
  if (!direct) return static_cast<int>(Formatted(raw, a, b).size());
  int length = static_cast<int>(prefix.size() + suffix.size());
  // Has to follow the same rule as Append, or moves would be priced wrongly.
  if (!(oneByDefault && a + offset == 1)) length += Digits(a + offset);
  if (params == 2) length += static_cast<int>(middle.size()) + Digits(b + offset);
  return length;
}

void TTerminalCapabilities::Load() {
  TTerminalCapabilities& c = *this;
  c = TTerminalCapabilities{};
  c.clear = Capability("clear");
  c.smcup = Capability("smcup");
  c.rmcup = Capability("rmcup");
  c.smkx = Capability("smkx");
  c.rmkx = Capability("rmkx");
  c.civis = Capability("civis");
  c.cnorm = Capability("cnorm");
  c.cvvis = Capability("cvvis");
  c.sgr0 = Capability("sgr0");
  c.bold = Capability("bold");
  c.rev = Capability("rev");
  c.smul = Capability("smul");
  c.el = Capability("el");
  c.cr = Capability("cr");
  c.home = Capability("home");
  c.cuf1 = Capability("cuf1");
  c.cub1 = Capability("cub1");
  c.cud1 = Capability("cud1");
  c.cuu1 = Capability("cuu1");
  c.ind = Capability("ind");
  c.ri = Capability("ri");
  c.rmam = Capability("rmam");
  c.smam = Capability("smam");
  c.cup.Load("cup", 2);
  c.csr.Load("csr", 2);
  c.hpa.Load("hpa", 1);
  c.vpa.Load("vpa", 1);
  c.cuf.Load("cuf", 1);
  c.cub.Load("cub", 1);
  c.cud.Load("cud", 1);
  c.cuu.Load("cuu", 1);
  c.indn.Load("indn", 1);
  c.rin.Load("rin", 1);
  c.ech.Load("ech", 1);
  c.il.Load("il", 1);
  c.dl.Load("dl", 1);
  c.ich.Load("ich", 1);
  c.dch.Load("dch", 1);
  c.autoMargins = Flag("am");
  c.newlineGlitch = Flag("xenl");
  c.backColorErase = Flag("bce");
  c.moveInStandout = Flag("msgr");
  TTerminalParamString setaf, setab;
  setaf.Load("setaf", 1);
  setab.Load("setab", 1);
  // All 16 are formatted whatever number of colours the terminal has; the display picks the ones
  // it may use by the "colors" number.
  for (int color = 0; color < 16; ++color) {
    c.foreground[color].clear();
    c.background[color].clear();
    setaf.Append(c.foreground[color], color);
    setab.Append(c.background[color], color);
  }
}

bool TTerminalCapabilities::ScrollsByRegion() const {
  // Both directions are needed, each by a single-line or a counted scroll, and cup because the
  // cursor has to be placed again once the region is set.
  return csr.Present() && cup.Present() && (!ind.empty() || indn.Present()) &&
         (!ri.empty() || rin.Present());
}

// One closes the gap and the other opens it, which keeps the rows below the scrolled band in
// place.
bool TTerminalCapabilities::ScrollsByLines() const { return il.Present() && dl.Present(); }
