#pragma once
#include <gtest/gtest.h>

#include <string>

#include "editor/cursor_indicator.h"
#include "editor/editor_commands.h"
#include "editor_globals_guard.h"
#include "editor_support.h"
#include "platform/app/program.h"
#include "platform/windows/desktop.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/window.h"
#include "tests/support/headless.h"

// An editor in a window on the headless desktop (80 by 25: the desktop spans
// screen rows 1 to 23), with two scroll bars and an indicator set into the
// frame the way an edit window sets them. The editor globals are put back
// after each test.
class EditorViewTest : public ::testing::Test {
 protected:
  void Open(int w, int h, uint16_t capacity = 8192) {
    auto ownedWindow = std::make_unique<TWindow>(TRect(0, 0, w, h), "Edit", wnNoNumber);
    window = ownedWindow.get();
    hbar = InsertHidden(std::make_unique<TScrollBar>(TRect(18, h - 1, w - 2, h)));
    vbar = InsertHidden(std::make_unique<TScrollBar>(TRect(w - 1, 1, w, h - 1)));
    indicator = InsertHidden(std::make_unique<TCursorIndicator>(TRect(2, h - 1, 16, h)));
    editor = window->Adopt(
        std::make_unique<TTextEditor>(TRect(1, 1, w - 1, h - 1), hbar, vbar, indicator, capacity));
    Desktop->Insert(std::move(ownedWindow));
    app.FlushScreen();
  }
  // Inserts `view` hidden into the window: the editor shows it while active.
  template <class T>
  T* InsertHidden(std::unique_ptr<T> view) {
    view->Hide();
    return window->Adopt(std::move(view));
  }
  void SetText(const std::string& text) {
    LoadText(*editor, text);
    app.FlushScreen();
  }
  void Key(uint16_t keyCode, uint8_t shift = 0) { Deliver(app, TEvent::Key(keyCode, shift)); }
  void Command(uint16_t command) { Deliver(app, TEvent::Command(command)); }
  void Type(const std::string& text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
  }
  // Plays the scripted mouse events through the program's loop.
  void Run() { RunScript(app, platform); }

  TPoint Screen(int x, int y) const {
    return editor->MakeGlobal({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  // The bytes of one editor row as the screen shows them.
  std::string Row(int y) const {
    std::string row;
    for (int x = 0; x < editor->size.x; ++x) {
      TPoint p = Screen(x, y);
      row.push_back(static_cast<char>(platform.display.CharAt(p.x, p.y)));
    }
    return row;
  }
  uint8_t Attr(int x, int y) const {
    TPoint p = Screen(x, y);
    return platform.display.AttrAt(p.x, p.y);
  }
  // The attributes of one row, 'n' for normal and 's' for selected text.
  std::string Colours(int y) const {
    std::string row;
    for (int x = 0; x < editor->size.x; ++x) {
      uint8_t a = Attr(x, y);
      row.push_back(a == Normal() ? 'n' : a == Selected() ? 's' : '?');
    }
    return row;
  }
  uint8_t Normal() const { return static_cast<uint8_t>(editor->GetColor(1)); }
  uint8_t Selected() const { return static_cast<uint8_t>(editor->GetColor(2)); }

  THeadless platform;
  TTestApplication app;
  TWindow* window = nullptr;
  TScrollBar* hbar = nullptr;
  TScrollBar* vbar = nullptr;
  TCursorIndicator* indicator = nullptr;
  TTextEditor* editor = nullptr;
  // Last, so that the globals are put back before the editors they may
  // point to go.
  TEditorGlobalsGuard globals;
};
