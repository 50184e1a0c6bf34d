#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>

// A set of the commands 0 to 255; commands above 255 are never in a set.
class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<uint16_t> commands) { Enable(commands); }

  bool Has(uint16_t command) const { return command < 256 && bits_[command]; }
  void Enable(uint16_t command) { if (command < 256) bits_.set(command); }
  void Disable(uint16_t command) { if (command < 256) bits_.reset(command); }
  void Enable(std::initializer_list<uint16_t> commands) { for (auto c : commands) Enable(c); }
  void Disable(std::initializer_list<uint16_t> commands) { for (auto c : commands) Disable(c); }
  void Enable(const TCommandSet& s) { bits_ |= s.bits_; }
  void Disable(const TCommandSet& s) { bits_ &= ~s.bits_; }
  void EnableAll() { bits_.set(); }
  bool Empty() const { return bits_.none(); }

  friend bool operator==(const TCommandSet&, const TCommandSet&) = default;
  friend TCommandSet operator&(TCommandSet a, const TCommandSet& b) { a.bits_ &= b.bits_; return a; }
  friend TCommandSet operator|(TCommandSet a, const TCommandSet& b) { a.bits_ |= b.bits_; return a; }

 private:
  std::bitset<256> bits_;
};
