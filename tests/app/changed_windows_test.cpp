#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// Many edit windows, some of them changed: each question the close and quit
// ask is answered while the desktop holds more views than it had room for,
// so that every box that runs moves the desktop's storage.
class ChangedWindowsTest : public TAppFixture {
 protected:
  void SetUp() override {
    TAppFixture::SetUp();
    NotedRequests.clear();
  }
  // Opens `count` files f1.txt, f2.txt, ... and types "X" into the first
  // `changed` of them; the last opened is in front.
  std::vector<std::string> OpenChanged(TDeskApp& app, int count, int changed) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
      names.push_back("f" + std::to_string(i) + ".txt");
      WriteFile(names.back(), "text\r\n");
    }
    app.OpenFiles(names);
    EditorPrompt = NotingFilePrompt;
    int typed = 0;
    Desktop->ForEach([&](TView* view) {
      auto* window = dynamic_cast<TTextWindow*>(view);
      if (!window || window == app.ClipboardWindow || typed == changed) return;
      window->Select();
      TypeInto(app, "X");
      ++typed;
    });
    return names;
  }
  std::vector<std::string> AskedAbout() const {
    std::vector<std::string> names;
    for (const TNotedRequest& r : NotedRequests) {
      if (r.request == dlgSaveModified) names.push_back(fs::path(r.name).filename().string());
    }
    return names;
  }
};

// Alt+X with one to six changed windows among six: every changed text is
// asked about once, each answer does what it says, and the program ends
// with its desktop file written (or, after Cancel, goes on with every text).
TEST_F(ChangedWindowsTest, QuittingAsksAboutEveryChangedTextWhateverTheAnswers) {
  struct Case {
    const char* answer;  // given to every question
    bool quits;
    bool saves;
  };
  const Case cases[] = {{"n", true, false}, {"y", true, true}, {"Esc", false, false}};
  for (const Case& c : cases) {
    for (int changed = 1; changed <= 6; ++changed) {
      SCOPED_TRACE(std::string(c.answer) + ", " + std::to_string(changed) + " changed");
      WriteFile(kDesktopFileName, std::string("\0\0", 2));
      std::vector<std::string> names;
      {
        TDeskApp app;
        names = OpenChanged(app, 6, changed);
        NotedRequests.clear();
        platform.Key("Alt+X");
        for (int i = 0; i < (c.quits ? changed : 1); ++i) {
          if (std::string(c.answer) == "Esc") {
            platform.Key("Esc");
          } else {
            platform.Type(c.answer);
          }
        }
        if (!c.quits) {
          platform.Then([&] {
            EXPECT_EQ(AskedAbout().size(), 1u);
            Desktop->ForEach([](TView* view) {
              if (auto* window = dynamic_cast<TTextWindow*>(view)) window->editor->modified = false;
            });
          });
          platform.Key("Alt+X");
        }
        app.Run();
        EXPECT_EQ(AskedAbout().size(), c.quits ? static_cast<size_t>(changed) : 1u);
      }
      int saved = 0;
      for (const std::string& name : names) saved += ReadFile(name) == "Xtext\r\n";
      EXPECT_EQ(saved, c.saves ? changed : 0);
      EXPECT_GT(ReadFile(kDesktopFileName).size(), 2u) << "the desktop file was not written";
    }
  }
}

// No to one text and Cancel to the next ends no quit and costs no text: the
// next Alt+X asks about both again, and so does closing the first.
TEST_F(ChangedWindowsTest, ANoBeforeACancelledQuitKeepsTheTextChanged) {
  TDeskApp app;
  OpenChanged(app, 6, 2);
  NotedRequests.clear();
  const auto expectAsked = [&](size_t count, const char* why) {
    platform.Then([&, count, why] {
      EXPECT_EQ(AskedAbout().size(), count) << why;
      NotedRequests.clear();
    });
  };
  platform.Key("Alt+X").Type("n").Key("Esc");
  expectAsked(2, "No to the first text, Cancel to the second");
  platform.Then([&] {
    int modified = 0;
    Desktop->ForEach([&](TView* view) {
      auto* window = dynamic_cast<TTextWindow*>(view);
      if (window && window != app.ClipboardWindow) modified += window->editor->modified;
    });
    EXPECT_EQ(modified, 2);
  });
  platform.Key("Alt+X").Key("Esc");
  expectAsked(1, "the first text is asked about again, and Cancel ends the asking");
  platform.Key("Alt+X").Type("n").Type("n");
  app.Run();
  EXPECT_EQ(AskedAbout().size(), 2u) << "the quit asks about both texts again";
}

// Alt+X with one to six changed untitled windows: Yes leads to Save as, and
// a name there saves the text under it and the quit goes on to the next
// text; a name the file system refuses is told of, and leaving Save as then
// stops the quit with every text kept.
TEST_F(ChangedWindowsTest, QuittingWithUntitledTextsSavesThemUnderTheNamesGiven) {
  for (bool badName : {false, true}) {
    for (int changed = 1; changed <= 6; ++changed) {
      SCOPED_TRACE(std::to_string(changed) + (badName ? " changed, a bad name" : " changed"));
      WriteFile(kDesktopFileName, std::string("\0\0", 2));
      {
        TDeskApp app;
        for (int i = 0; i < changed; ++i) {
          Deliver(app, TEvent::Command(cmNew));
          TypeInto(app, "X");
        }
        platform.Key("Alt+X");
        if (badName) {
          // The error box, its OK, then Esc out of Save as.
          platform.Type("y").Type("no/such/dir.txt").Key("Enter").Key("Enter").Key("Esc");
          platform.Then([&] {
            int modified = 0;
            Desktop->ForEach([&](TView* view) {
              auto* window = dynamic_cast<TTextWindow*>(view);
              if (window && window != app.ClipboardWindow) modified += window->editor->modified;
            });
            EXPECT_EQ(modified, changed);
            Desktop->ForEach([](TView* view) {
              if (auto* window = dynamic_cast<TTextWindow*>(view)) window->editor->modified = false;
            });
          });
          platform.Key("Alt+X");
        } else {
          for (int i = 1; i <= changed; ++i) {
            platform.Type("y").Type("u" + std::to_string(i) + ".txt").Key("Enter");
          }
        }
        app.Run();
      }
      for (int i = 1; i <= changed; ++i) {
        const std::string name = "u" + std::to_string(i) + ".txt";
        EXPECT_EQ(fs::exists(name), !badName) << name;
        if (!badName) {
          EXPECT_EQ(ReadFile(name), "X");
        }
      }
      for (int i = 1; i <= changed; ++i) fs::remove("u" + std::to_string(i) + ".txt");
    }
  }
}

// Alt+F3 on each of six changed windows in turn: No closes it unsaved, Yes
// saves and closes it, Esc keeps it; the other windows stay as they are.
TEST_F(ChangedWindowsTest, ClosingChangedWindowsOneByOneKeepsTheOthers) {
  struct Case {
    const char* answer;
    bool closes;
    const char* onDisk;
  };
  const Case cases[] = {
      {"n", true, "text\r\n"}, {"y", true, "Xtext\r\n"}, {"Esc", false, "text\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TDeskApp app;
    const std::vector<std::string> names = OpenChanged(app, 6, 6);
    NotedRequests.clear();
    const size_t views = Desktop->Count();
    for (int i = 0; i < 6; ++i) {
      if (std::string(c.answer) == "Esc") {
        platform.Key("Esc");
      } else {
        platform.Type(c.answer);
      }
      Press(app, "Alt+F3");
      if (!c.closes) Press(app, "F6");
    }
    EXPECT_EQ(AskedAbout().size(), 6u);
    EXPECT_EQ(Desktop->Count(), c.closes ? views - 6 : views);
    for (const std::string& name : names) EXPECT_EQ(ReadFile(name), c.onDisk) << name;
    Desktop->ForEach([](TView* view) {
      if (auto* window = dynamic_cast<TTextWindow*>(view)) window->editor->modified = false;
    });
  }
}

}  // namespace
