#pragma once
#include <cstdint>
#include <vector>

#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "tests/menus/menu_samples.h"
#include "tests/support/headless.h"

// An application on the headless platform with a given menu tree and status
// line; it records every command that reaches it unhandled.
class TMenuApp : public TApplication {
 public:
  explicit TMenuApp(TMenu menu = SampleMenu(), std::vector<TStatusDef> defs = SampleStatus())
      : menuTree(std::move(menu)), statusDefs(std::move(defs)) {
    StartUp();
  }

  TMenuBar* InitMenuBar(TRect r) override {
    r.b.y = static_cast<int16_t>(r.a.y + 1);
    return new TMenuBar(r, std::move(menuTree));
  }
  TStatusLine* InitStatusLine(TRect r) override {
    r.a.y = static_cast<int16_t>(r.b.y - 1);
    return new TStatusLine(r, std::move(statusDefs));
  }
  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.what == evCommand) issued.push_back(event.message.command);
  }

  std::vector<uint16_t> issued;

 private:
  TMenu menuTree;
  std::vector<TStatusDef> statusDefs;
};
