/*
 * Keeps one bit per command number and builds the set operations on whole-bitset arithmetic. The
 * single-command methods test the range first, so larger numbers are ignored when set and absent
 * when asked for.
 */
#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>

// A set of the commands 0 to 255; commands above 255 are never in a set.
class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<uint16_t> commands) { Enable(commands); }

  // The range test must come first, as indexing a bitset past its end is undefined.
  bool Has(uint16_t command) const { return command < 256 && bits[command]; }
  // clang-format off
  void Enable(uint16_t command) { if (command < 256) bits.set(command); }
  void Disable(uint16_t command) { if (command < 256) bits.reset(command); }
  void Enable(std::initializer_list<uint16_t> commands) { for (auto c : commands) Enable(c); }
  void Disable(std::initializer_list<uint16_t> commands) { for (auto c : commands) Disable(c); }
  // clang-format on
  void Enable(const TCommandSet& s) { bits |= s.bits; }
  void Disable(const TCommandSet& s) { bits &= ~s.bits; }
  void EnableAll() { bits.set(); }
  bool Empty() const { return bits.none(); }

  friend bool operator==(const TCommandSet&, const TCommandSet&) = default;
  // The left operand is taken by value, so the result is built in a copy and both sets stay
  // unchanged.
  friend TCommandSet operator&(TCommandSet a, const TCommandSet& b) {
    a.bits &= b.bits;
    return a;
  }
  friend TCommandSet operator|(TCommandSet a, const TCommandSet& b) {
    a.bits |= b.bits;
    return a;
  }

 private:
  std::bitset<256> bits;
};
