#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

// The stream type of a cluster.
constexpr uint16_t otCluster = 13;

// A group of labelled items laid out in columns of size.y rows: chosen by
// their hot letters, by Space on the highlighted item, by the arrows and by
// the mouse. Items whose bit of enableMask is clear are dimmed and skipped.
class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::initializer_list<std::string_view> aStrings);
  TCluster(const TRect& bounds, const std::vector<std::string>& aStrings);
  // Reads the view record, value (32 bits), sel, enableMask and the items.
  explicit TCluster(TStream& stream);

  uint16_t DataSize() override;
  void Draw() override;
  void GetData(void* record) override;
  uint16_t GetHelpCtx() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetData(const void* record) override;
  void SetState(uint16_t aState, bool enable) override;
  void Store(TStream& stream) const override;

  // Whether item `item` is shown marked.
  virtual bool Mark(int item);
  // The marker state of an item of a multi-state cluster (0 or 1 otherwise).
  virtual uint8_t MultiMark(int item);
  // What choosing `item` does (toggle, select, next state).
  virtual void Press(int item);
  // What moving the highlight to `item` does (radio buttons select it).
  virtual void MovedTo(int item);

  // Enables or disables the items whose bits are set in `mask`.
  void SetButtonState(uint32_t mask, bool enable);
  bool ButtonState(int item) const;

  int Count() const { return static_cast<int>(strings.size()); }
  // The column and row where an item is drawn.
  int Column(int item) const;
  int Row(int item) const;
  // The item at a point in view coordinates, or -1.
  int FindSel(TPoint local) const;

  uint32_t value = 0;
  int sel = 0;
  uint32_t enableMask = 0xFFFFFFFF;
  std::vector<std::string> strings;

  // Cluster palette entries.
  enum : uint8_t {
    cNormal = 1,
    cSelected = 2,
    cNormalShortcut = 3,
    cSelectedShortcut = 4,
    cDisabled = 5
  };

  // The most items a cluster holds (one bit of enableMask each).
  static constexpr int kMaxItems = 32;

 protected:
  // Draws every item with `icon` (5 cells, the marker at cell 2) and the
  // marker character from `markers` picked by MultiMark.
  void DrawMultiBox(std::string_view icon, std::string_view markers);
  void DrawBox(std::string_view icon, char marker);

 private:
  void ChooseItem(int item);
  void MoveSel(int delta);
  void TrackMouse(TEvent& event);
  bool HandleHotKey(TEvent& event);
};

// The stream type of check boxes.
constexpr uint16_t otCheckBoxes = 15;

// Check boxes: a 16-bit word whose bit i item i toggles; the other bits pass
// through the data record unchanged.
class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
};

// The stream type of radio buttons.
constexpr uint16_t otRadioButtons = 14;

// Radio buttons: exactly one item chosen; the data record is its 16-bit index.
class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  void SetData(const void* record) override;
  bool Mark(int item) override;
  void MovedTo(int item) override;
  void Press(int item) override;
};

// Multi-state flags for TMultiCheckBoxes: the high byte is the number of bits
// each item takes in the 32-bit value, the low byte their mask.
enum : uint16_t {
  cfOneBit = 0x0101,
  cfTwoBits = 0x0203,
  cfFourBits = 0x040F,
  cfEightBits = 0x08FF,
};

// The stream type of multi-state check boxes.
constexpr uint16_t otMultiCheckBoxes = 27;

// Check boxes with more than two states: item i keeps its state in its own
// group of bits of a 32-bit value; Space or a click steps it through selRange
// states, shown by the characters of `states`.
class TMultiCheckBoxes : public TCluster {
 public:
  TMultiCheckBoxes(const TRect& bounds, std::initializer_list<std::string_view> aStrings,
                   uint8_t aSelRange, uint16_t aFlags, std::string_view aStates);
  // Reads the cluster, then selRange, flags and the state characters.
  explicit TMultiCheckBoxes(TStream& stream);

  uint16_t DataSize() override;
  void Draw() override;
  void GetData(void* record) override;
  void SetData(const void* record) override;
  uint8_t MultiMark(int item) override;
  void Press(int item) override;
  void Store(TStream& stream) const override;

  uint8_t selRange = 2;
  uint16_t flags = cfOneBit;
  std::string states;

 private:
  int BitsPerItem() const { return flags >> 8; }
  uint32_t ItemMask() const { return flags & 0xFF; }
};

// Cluster glyphs.
namespace cluster_glyphs {
constexpr char kRadioMark = 7;  // • in code page 437
}  // namespace cluster_glyphs
