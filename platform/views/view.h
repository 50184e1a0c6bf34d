#pragma once
#include <cstdint>
#include <string_view>

#include "platform/input/event.h"
#include "platform/screen/draw_buffer.h"
#include "platform/screen/rect.h"
#include "platform/streams/streamable.h"
#include "platform/views/command_set.h"
#include "platform/views/commands.h"
#include "platform/views/palette.h"

class TGroup;
class TStream;
class TViewWatch;

// View state bits.
enum : uint16_t {
  sfVisible = 0x0001,
  sfCursorVis = 0x0002,
  sfCursorIns = 0x0004,
  sfShadow = 0x0008,
  sfActive = 0x0010,
  sfSelected = 0x0020,
  sfFocused = 0x0040,
  sfDragging = 0x0080,
  sfDisabled = 0x0100,
  sfModal = 0x0200,
  sfDefault = 0x0400,
  sfExposed = 0x0800,
};

// View option bits.
enum : uint16_t {
  ofSelectable = 0x0001,
  ofTopSelect = 0x0002,
  ofFirstClick = 0x0004,
  ofFramed = 0x0008,
  ofPreProcess = 0x0010,
  ofPostProcess = 0x0020,
  ofBuffered = 0x0040,
  ofTileable = 0x0080,
  ofCenterX = 0x0100,
  ofCenterY = 0x0200,
  ofCentered = 0x0300,
  ofValidate = 0x0400,
};

// Grow mode bits: which edges follow the owner's when it changes size.
enum : uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
  gfGrowRel = 0x10,
};

// Drag mode bits.
enum : uint8_t {
  dmDragMove = 0x01,
  dmDragGrow = 0x02,
  dmLimitLoX = 0x10,
  dmLimitLoY = 0x20,
  dmLimitHiX = 0x40,
  dmLimitHiY = 0x80,
  dmLimitAll = 0xF0,
};

// The size of the shadow a view with sfShadow casts, right and below.
constexpr TPoint kShadowSize{2, 1};
// The attribute of cells in a shadow.
constexpr uint8_t kShadowAttr = 0x08;
// The colour of a palette index that maps to nothing.
constexpr uint8_t kErrorAttr = 0xCF;

// The stream type of a view.
constexpr uint16_t otView = 1;

// The base of everything on the screen: a rectangle that draws itself,
// handles events and can be stored. The virtual operations are declared in the
// platform's slot order.
class TView : public TStreamable {
 public:
  explicit TView(const TRect& bounds);
  // Reads the stored view record of 22 bytes.
  explicit TView(TStream& stream);
  ~TView() override;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  virtual void CalcBounds(TRect& bounds, TPoint delta);
  virtual void ChangeBounds(const TRect& bounds);
  virtual uint16_t DataSize();
  virtual void Draw();
  virtual void EndModal(uint16_t command);
  virtual uint16_t Execute();
  virtual void GetData(void* record);
  virtual void GetEvent(TEvent& event);
  virtual uint16_t GetHelpCtx();
  virtual const TPalette* GetPalette() const;
  virtual void HandleEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  virtual void SetData(const void* record);
  virtual void SetState(uint16_t aState, bool enable);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  virtual bool Valid(uint16_t command);
  virtual void ResetCursor();
  // Writes the stored view record of 22 bytes.
  void Store(TStream& stream) const override;

  // Geometry.
  TRect GetBounds() const;
  TRect GetExtent() const;
  TRect GetClipRect() const;
  void SetBounds(const TRect& bounds);
  // Gives the view `bounds` and draws what it uncovered; a size that changes
  // is kept to SizeLimits, one that stays as it is is kept whatever it is.
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  TPoint MakeGlobal(TPoint local) const;
  TPoint MakeLocal(TPoint global) const;
  bool MouseInView(TPoint global) const;
  bool ContainsMouse(const TEvent& event) const;
  // Waits for the next mouse event of a class in `mask`, from inside a mouse
  // loop; false when the button was released instead (the event then holds
  // the release).
  bool MouseEvent(TEvent& event, uint16_t mask);
  // The event loop of a drag: moves (dmDragMove) or resizes (dmDragGrow) the
  // view by the mouse, or by the keyboard when the event is a key.
  void DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  // State.
  bool GetState(uint16_t aState) const { return (state & aState) == aState; }
  void Show();
  void Hide();
  void ShowCursor();
  void HideCursor();
  void BlockCursor();
  void SetCursor(int x, int y);
  void DrawCursor();
  bool Focus();
  void Select();
  void MakeFirst();
  void PutInFrontOf(TView* target);
  bool Exposed() const;

  // Drawing.
  void DrawView();
  void DrawHide(TView* lastView);
  void DrawShow(TView* lastView);
  void DrawUnderRect(const TRect& r, TView* lastView);
  void DrawUnderView(bool doShadow, TView* lastView);
  // Maps a colour index through the palettes of this view and its owners; the
  // low and high bytes of `color` are mapped separately.
  uint16_t GetColor(uint16_t color) const;
  uint8_t MapColor(uint8_t index) const;
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteBuf(int x, int y, int w, int h, const TScreenCell* cells);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteStr(int x, int y, std::string_view str, uint8_t color);

  // Commands.
  static bool CommandEnabled(uint16_t command);
  static void EnableCommand(uint16_t command);
  static void DisableCommand(uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static void GetCommands(TCommandSet& commands);
  static void SetCommands(const TCommandSet& commands);
  // The platform's command set: every command but the window commands at
  // start-up. `commandSetChanged` tells the program's Idle to broadcast.
  static TCommandSet curCommandSet;
  static bool commandSetChanged;
  // The command set a program starts with.
  static TCommandSet InitialCommands();

  // Events.
  void ClearEvent(TEvent& event);
  void KeyEvent(TEvent& event);

  // Links.
  TView* NextView() const;  // the view behind this one in its owner, or none
  TView* TopView();         // the innermost modal view around this one
  TGroup* Root() const;     // the outermost owner, or this view's own group

  TGroup* owner = nullptr;
  TPoint origin;
  TPoint size;
  TPoint cursor;
  uint8_t growMode = 0;
  uint8_t dragMode = dmLimitLoY;
  uint16_t helpCtx = hcNoContext;
  uint16_t state = sfVisible;
  uint16_t options = 0;
  uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

 protected:
  // Tells every watch of this view that it is gone. The destructor does it;
  // a group does it first, before its sub-views go.
  void EndWatches();

 private:
  friend class TViewWatch;
  TViewWatch* watches = nullptr;
};

// Watches a view across a call that may destroy it, such as a sub-view's
// event handler or a modal run: Alive() turns false when the view goes.
class TViewWatch {
 public:
  explicit TViewWatch(const TView* view);
  ~TViewWatch();
  TViewWatch(const TViewWatch&) = delete;
  TViewWatch& operator=(const TViewWatch&) = delete;

  bool Alive() const { return view != nullptr; }

 private:
  friend class TView;
  void Unlink();

  const TView* view;
  TViewWatch* prev = nullptr;
  TViewWatch* next = nullptr;
};

// Sends a message to `receiver` (which may be none) and returns the infoPtr of
// the view that handled it, or none when nobody did.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
