/*
 * Drives the file dialog by scripted keys and mouse clicks on the headless screen, against a small
 * directory tree on disk. A test queues its input together with lambdas that copy the dialog's
 * state into locals, and Run then plays that queue modally and returns the closing command. The
 * copies have to be made inside the script, because Run has destroyed the dialog by the time the
 * expectations are checked. The string record given to Run works both ways: it brings the starting
 * wildcard or path and takes the accepted name.
 */
#include <filesystem>

#include "platform/dialogs/button.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/static_text.h"
#include "platform/system/services.h"
#include "tests/dialogs/dialogs_fixture.h"
#include "tests/support/fake_file_service.h"

namespace {

// The fake file service, with directories whose listing fails as an
// unreadable directory's would.
class TListingFiles : public TFakeFileService {
 public:
  // A substring test on the whole path, so listing locked/ or anything below it fails. The
  // directory still exists and shows up when its parent is listed, which lets a test try to enter
  // it.
  bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) override {
    if (path.find("locked") != std::string::npos) return false;
    return TFakeFileService::ListDirectory(path, entries);
  }
};

// The tree under root is three directories and four files, with one more file in sub/. Expected
// listings and key counts depend on it: five Down presses reach a.txt because "../", the three
// directories and .hidden come before it.
class FileDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ClearHistory();
    // The file system hook is global and points at a member of this fixture, so TearDown has to
    // take it off before the member goes.
    SetFileSystem(&files);
    root = files.Root();
    files.WriteFile("a.txt", "hello");
    files.WriteFile("b.md", "");
    files.WriteFile("notes", "x");
    files.WriteFile(".hidden", "");
    std::filesystem::create_directory(root + "/sub");
    // The capital letter checks that sorting ignores case: in byte order Zeta/ would come before
    // locked/ and sub/, but it is expected after them.
    std::filesystem::create_directory(root + "/Zeta");
    std::filesystem::create_directory(root + "/locked");
    files.WriteFile("sub/inner.txt", "12345678");
  }
  void TearDown() override {
    SetFileSystem(nullptr);
    ClearHistory();
    DialogsTest::TearDown();
  }

  // The caller hands the result to Run, which owns and destroys it. With both buttons Open is the
  // default one, and Enter in the input line answers cmFileOpen.
  TFileDialog* OpenDialog() {
    return new TFileDialog("*.*", "Open file", "~F~ile name", fdOKButton | fdOpenButton, 1);
  }
  // Reads the entries from the list itself rather than from the screen, so names wider than a
  // column come back whole, up to 255 characters. It needs a live dialog and is therefore called
  // from inside a script step.
  static std::vector<std::string> Listing(TFileDialog* d) {
    std::vector<std::string> names;
    for (int16_t i = 0; i < d->fileList->range; ++i) names.push_back(d->fileList->GetText(i, 255));
    return names;
  }
  // Null while a message box is the top dialog, so a step that may meet one tests the result
  // before using it.
  static TFileDialog* Running() { return dynamic_cast<TFileDialog*>(TopDialog()); }

  TListingFiles files;
  std::string root;
};

// The dialog, 49 by 19, is centred on the 80 by 23 desktop: screen (15,3).
constexpr int kOx = 15, kOy = 3;
// The list's first cell, screen (18,9); two columns of 16 cells.
constexpr int kListX = kOx + 3, kListY = kOy + 6;

// Directories are listed whatever the wildcard is, with "../" at their head; the wildcard filters
// the files, and "*.*" also takes names without a dot, such as notes.
TEST_F(FileDialogTest, ItListsDirectoriesFirstThenTheMatchingFiles) {
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  std::vector<std::string> listing, onlyMd;
  std::string firstRow, secondRow;
  platform.Then([&] {
    listing = Listing(Running());
    // 31 cells cover a column, the divider and the next column's text: 15 cells of entry, the
    // line, then 15 blanks, because the eight entries fit into the first column.
    firstRow = Text(kListX, kListY, 31);
    secondRow = Text(kListX, kListY + 1, 31);
  });
  platform.Type("*.md").Key("Enter").Then([&] { onlyMd = Listing(Running()); });
  platform.Key("Esc");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmCancel);
  EXPECT_EQ(listing, (std::vector<std::string>{"../", "locked/", "sub/", "Zeta/", ".hidden",
                                               "a.txt", "b.md", "notes"}));
  EXPECT_EQ(onlyMd, (std::vector<std::string>{"../", "locked/", "sub/", "Zeta/", "b.md"}));
  EXPECT_EQ(firstRow, " ../           " + Glyphs("\xB3") + std::string(15, ' '));
  EXPECT_EQ(secondRow, " locked/       " + Glyphs("\xB3") + std::string(15, ' '));
  EXPECT_EQ(RecordString(name.data()), "*.*") << "a cancelled dialog writes nothing back";
}

// Enter or the Open button from the input line answers cmFileOpen, while a choice made in the list
// answers cmOK. Both write the full path, with "sub/../sub" folded to "sub".
TEST_F(FileDialogTest, AcceptingAFileNameGivesItsFullPath) {
  struct Case {
    const char* name;
    TScript keys;
    uint16_t answer;
    std::string path;
  };
  const std::string r = files.Root();
  const Case cases[] = {
      {"typed existing file", [](THeadless& p) { p.Type("a.txt").Key("Enter"); }, cmFileOpen,
       r + "/a.txt"},
      {"typed new file", [](THeadless& p) { p.Type("new file.txt").Key("Enter"); }, cmFileOpen,
       r + "/new file.txt"},
      {"typed relative path", [](THeadless& p) { p.Type("sub/../sub/inner.txt").Key("Enter"); },
       cmFileOpen, r + "/sub/inner.txt"},
      {"typed full path", [r](THeadless& p) { p.Type(r + "/sub/inner.txt").Key("Enter"); },
       cmFileOpen, r + "/sub/inner.txt"},
      {"the Open button by its letter", [](THeadless& p) { p.Type("notes").Key("Alt+O"); },
       cmFileOpen, r + "/notes"},
      {"Enter on a file in the list", [](THeadless& p) { p.Key("Alt+I").Key("End").Key("Enter"); },
       cmOK, r + "/notes"},
      {"a letter in the list jumps to the next entry with it",
       [](THeadless& p) { p.Key("Alt+I").Type("n").Key("Enter"); }, cmOK, r + "/notes"},
      {"a double click on a file", [](THeadless& p) { p.DoubleClick(kListX + 3, kListY + 5); },
       cmOK, r + "/a.txt"},
      {"entering a directory, then a file there",
       [](THeadless& p) { p.Type("sub").Key("Enter").Type("inner.txt").Key("Enter"); }, cmFileOpen,
       r + "/sub/inner.txt"},
      {"into a directory from the list and back up",
       [](THeadless& p) {
         // The list starts on "../", so two Down presses pass locked/ and stop on sub/.
         p.Key("Alt+I").Key("Down").Key("Down").Key("Enter");  // sub/
         // The list keeps the focus after the move and is on "../" again, so one Enter goes back
         // up.
         p.Key("Enter");                                       // ../
         p.Key("Alt+F").Type("b.md").Key("Enter");
       },
       cmFileOpen, r + "/b.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> name = StringRecord("*.*", 255);
    c.keys(platform);
    EXPECT_EQ(Run(OpenDialog(), name.data()), c.answer);
    // The cases share one platform; an event left over here would be played into the next case's
    // dialog.
    EXPECT_TRUE(platform.events.Empty());
    if (c.answer != cmCancel) {
      EXPECT_EQ(RecordString(name.data()), c.path);
    }
  }
}

// The typed name and the focused entry disagree on purpose: taking the typed text would close the
// dialog with inner.txt, while taking the entry moves to the parent directory.
TEST_F(FileDialogTest, ChoosingInTheListTakesTheFocusedEntryNotTheTypedText) {
  struct Case {
    const char* name;
    TScript choose;
  };
  const Case cases[] = {
      {"Enter in the list", [](THeadless& p) { p.Key("Alt+I").Key("Enter"); }},
      {"a double click on the focused entry",
       [](THeadless& p) { p.DoubleClick(kListX + 2, kListY); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Listing sub/, whose focused first entry is "../"; the line holds a file
    // name typed there.
    std::vector<uint8_t> name = StringRecord(root + "/sub/*.*", 255);
    std::string dir;
    platform.Type("inner.txt");
    c.choose(platform);
    // Should the dialog have closed by mistake, Running() is null, and "(closed)" makes the
    // expectation fail instead of the step crashing.
    platform.Then([&] { dir = Running() ? Running()->directory : std::string("(closed)"); });
    platform.Key("Esc");
    EXPECT_EQ(Run(OpenDialog(), name.data()), cmCancel);
    EXPECT_EQ(dir, root) << "the parent directory is entered";
  }
}

TEST_F(FileDialogTest, ADirectoryTooLongForTheLineLeavesNoStaleNameToAccept) {
  const std::string longDir(252, 'x');  // with "/*.*" one byte over the line's 255
  std::filesystem::create_directory(root + "/" + longDir);
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  std::string input, title;
  // End focuses notes, the last entry, and x then wraps round to the long directory further up.
  // Its name, without a wildcard, has to replace notes in the line, or Enter would accept that
  // file.
  platform.Key("Alt+I").Key("End").Type("x").Then([&] { input = Running()->fileName->data; });
  platform.Key("Enter").Then([&] {
    if (TDialog* box = TopDialog(); box && !dynamic_cast<TFileDialog*>(box)) title = box->title;
  });
  platform.Key("Enter").Key("Esc");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmCancel) << "the file focused before is not taken";
  EXPECT_EQ(input, longDir);
  EXPECT_EQ(title, "Error") << "its full path is too long to enter";
}

TEST_F(FileDialogTest, TypingADirectoryListsItAndKeepsTheDialogOpen) {
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  std::string dir, input, info;
  std::vector<std::string> listing;
  platform.Type("sub").Key("Enter").Then([&] {
    TFileDialog* d = Running();
    dir = d->directory;
    input = d->fileName->data;
    listing = Listing(d);
    info = Text(kOx + 2, kOy + 16, 40);
  });
  platform.Key("Esc");
  Run(OpenDialog(), name.data());
  EXPECT_EQ(dir, root + "/sub");
  EXPECT_EQ(input, "*.*");
  EXPECT_EQ(listing, (std::vector<std::string>{"../", "inner.txt"}));
  EXPECT_EQ(info.substr(0, root.size() + 8), root + "/sub/*.*");
}

TEST_F(FileDialogTest, TheInformationLinesFollowTheFocusedEntry) {
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  std::string input, line;
  platform.Key("Alt+I");
  for (int i = 0; i < 5; ++i) platform.Key("Down");  // a.txt
  platform.Then([&] {
    input = Running()->fileName->data;
    // 47 cells are the 49 of the dialog without its frame. The name begins at cell 1, and the size
    // stands right-aligned in the ten cells from 15: nine blanks and the 5 for "hello".
    line = Text(kOx + 1, kOy + 17, 47);
  });
  platform.Key("Esc");
  Run(OpenDialog(), name.data());
  EXPECT_EQ(input, "a.txt");
  EXPECT_EQ(line.substr(0, 7), " a.txt ");
  EXPECT_EQ(line.substr(15, 10), "         5") << line;
}

TEST_F(FileDialogTest, AnEntryWhosePathIsTooLongToLookAtShowsNoSizeOrDate) {
  const std::string longName(256 - root.size(), 'z');  // its full path is 256 bytes
  files.WriteFile(longName, "some bytes");
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  std::string line;
  platform.Key("Alt+I").Key("End").Then([&] { line = Text(kOx + 1, kOy + 17, 47); });
  platform.Key("Esc");
  Run(OpenDialog(), name.data());
  EXPECT_EQ(line.substr(1, 13), std::string(13, 'z'));
  // The name is cut to the 13 cells from 1 to 13; the other 33 of the 47 must be blank.
  EXPECT_EQ(line.substr(14), std::string(33, ' ')) << line;
}

TEST_F(FileDialogTest, FocusingADirectoryPutsItWithTheWildcardIntoTheLine) {
  std::vector<uint8_t> name = StringRecord("*.md", 255);
  std::string input, line;
  // Two Down presses reach sub/, past "../" and locked/. The wildcard put after it is the dialog's
  // current one, "*.md" from the record, not a fixed "*.*".
  platform.Key("Alt+I").Key("Down").Key("Down").Then([&] {
    input = Running()->fileName->data;
    line = Text(kOx + 1, kOy + 17, 47);
  });
  platform.Key("Esc");
  Run(OpenDialog(), name.data());
  EXPECT_EQ(input, "sub/*.md");
  EXPECT_NE(line.find("Directory"), std::string::npos) << line;
}

TEST_F(FileDialogTest, TheSaveDialogStartsInTheDirectoryOfTheGivenName) {
  // The record holds a file's full path instead of a wildcard: its directory part becomes the
  // listed directory, while the line keeps the whole path and Enter accepts it as it stands.
  std::vector<uint8_t> name = StringRecord(root + "/sub/inner.txt", 255);
  std::string dir, input;
  platform.Then([&] {
    dir = Running()->directory;
    input = Running()->fileName->data;
  });
  platform.Key("Enter");
  // History list 101 is separate from the open dialog's list 1. Even without an Open button, Enter
  // answers cmFileOpen.
  auto* dialog = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  EXPECT_EQ(Run(dialog, name.data()), cmFileOpen);
  EXPECT_EQ(dir, root + "/sub");
  EXPECT_EQ(input, root + "/sub/inner.txt");
  EXPECT_EQ(RecordString(name.data()), root + "/sub/inner.txt");
  EXPECT_EQ(HistoryStr(101, 0), root + "/sub/inner.txt");
}

TEST_F(FileDialogTest, UnreadableAndMissingDirectoriesAreRefusedWithAMessage) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"locked", "Cannot read directory"},
      {"nowhere/file.txt", "Invalid drive or directory"},
      {"nowhere/*.txt", "Invalid drive or directory"},
      {"a.txt/x", "Invalid drive or directory"},
      {"nowhere/", "Invalid drive or directory"},
      {"a.txt/", "Invalid drive or directory"},
      {"locked/*.*", "Cannot read directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<uint8_t> name = StringRecord("*.*", 255);
    std::string title, text, dirAfter;
    // The step leaves title and text empty unless a box other than the file dialog is on top, so a
    // missing message fails the expectations below.
    platform.Type(c.typed).Key("Enter").Then([&] {
      TDialog* box = TopDialog();
      if (!box || dynamic_cast<TFileDialog*>(box)) return;
      title = box->title;
      for (size_t i = 0; i < box->Count(); ++i) {
        if (auto* shown = dynamic_cast<TStaticText*>(box->At(static_cast<int>(i))))
          text = shown->text;
      }
    });
    platform.Key("Enter").Then(
        [&] { dirAfter = Running() ? Running()->directory : std::string(); });
    platform.Key("Esc");
    EXPECT_EQ(Run(OpenDialog(), name.data()), cmCancel);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text.substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(dirAfter, root);
  }
}

TEST_F(FileDialogTest, OddNamesAreListedAndChosenWhole) {
  files.WriteFile("with space.txt", "");
  files.WriteFile("caf\xC3\xA9.txt", "");  // é in UTF-8
  const std::string longName = std::string(200, 'n') + ".txt";
  files.WriteFile(longName, "");
  std::filesystem::create_directory(root + "/a_rather_long_directory");
  std::vector<uint8_t> name = StringRecord("*.txt", 255);
  std::vector<std::string> listing;
  std::string longDirCell;
  platform.Then([&] {
    listing = Listing(Running());
    // Row 1, as the new directory sorts before locked/. Of the 15 cells one is the leading blank,
    // 13 hold the start of the name and the last is kept for "/".
    longDirCell = Text(kListX, kListY + 1, 15);
  });
  platform.Type("with space.txt").Key("Enter");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmFileOpen);
  EXPECT_EQ(RecordString(name.data()), root + "/with space.txt");
  EXPECT_NE(std::find(listing.begin(), listing.end(), "caf\x82.txt"), listing.end())
      << "shown in code page 437";
  EXPECT_NE(std::find(listing.begin(), listing.end(), longName), listing.end());
  EXPECT_EQ(longDirCell, " a_rather_long/") << "a directory cut to its column still ends in \"/\"";

  // The chosen name keeps the bytes the file system has.
  name = StringRecord("caf\xC3\xA9.txt", 255);
  platform.Key("Enter");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmFileOpen);
  EXPECT_EQ(RecordString(name.data()), root + "/caf\xC3\xA9.txt");
}

// The input line holds UTF-8, so a name past ASCII is shown there as the
// file system has it, whether the screen's code page has its characters or
// not, and can be typed as the terminal sends it.
TEST_F(FileDialogTest, NamesOutsideAsciiShowInTheLineAsTheyAreAndCanBeTyped) {
  files.WriteFile("na\xC3\xAFve.txt", "");  // i with diaeresis
  files.WriteFile("\xE6\x97\xA5.txt", "");  // a character the code page has not got
  std::filesystem::create_directory(root + "/\xC3\xBCmlaut");  // u with diaeresis
  struct Case {
    const char* what;
    TScript choose;
    std::string shown;  // the input line before accepting
    std::string chosen;
    uint16_t answer;  // Enter in the list answers OK, in the line Open
  };
  // The letter n finds the name with the diaeresis before notes, as "na" sorts before "no". End
  // reaches the name outside the code page, which sorts after the ASCII ones.
  const Case cases[] = {
      {"focused in the list", [](THeadless& p) { p.Key("Alt+I").Type("n"); }, "na\xC3\xAFve.txt",
       "/na\xC3\xAFve.txt", cmOK},
      {"focused, then accepted from the line",
       [](THeadless& p) { p.Key("Alt+I").Type("n").Key("Alt+F"); }, "na\xC3\xAFve.txt",
       "/na\xC3\xAFve.txt", cmFileOpen},
      {"a name the code page cannot show", [](THeadless& p) { p.Key("Alt+I").Key("End"); },
       "\xE6\x97\xA5.txt", "/\xE6\x97\xA5.txt", cmOK},
      {"typed", [](THeadless& p) { p.Type("na\xC3\xAFve.txt"); }, "na\xC3\xAFve.txt",
       "/na\xC3\xAFve.txt", cmFileOpen},
      {"a typed directory", [](THeadless& p) { p.Type("\xC3\xBCmlaut/new.txt"); },
       "\xC3\xBCmlaut/new.txt", "/\xC3\xBCmlaut/new.txt", cmFileOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> name = StringRecord("*.*", 255);
    std::string shown;
    c.choose(platform);
    platform.Then([&] { shown = Running()->fileName->data; }).Key("Enter");
    EXPECT_EQ(Run(OpenDialog(), name.data()), c.answer);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(RecordString(name.data()), root + c.chosen);
  }
}

// A name chosen in the list is a real entry even if it holds "?" or "*": the file must be accepted
// and the directory entered, neither of them used as a filter.
TEST_F(FileDialogTest, ListedNamesHoldingWildcardCharactersAreTakenAsTheyStand) {
  files.WriteFile("what?.txt", "");
  std::filesystem::create_directory(root + "/star*dir");
  files.WriteFile("star*dir/in.txt", "");
  std::vector<uint8_t> name = StringRecord("*.*", 255);
  platform.Key("Alt+I").Type("w").Key("Enter");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmOK);
  EXPECT_EQ(RecordString(name.data()), root + "/what?.txt");

  name = StringRecord("*.*", 255);
  std::string dir;
  std::vector<std::string> listing;
  platform.Key("Alt+I").Type("s").Key("Enter").Then([&] {
    dir = Running()->directory;
    listing = Listing(Running());
  });
  platform.Key("Esc");
  EXPECT_EQ(Run(OpenDialog(), name.data()), cmCancel);
  EXPECT_EQ(dir, root + "/star*dir");
  EXPECT_EQ(listing, (std::vector<std::string>{"../", "in.txt"}));
}

// A file whose full path is too long ends the dialog all the same, its name
// whole as the current directory reaches it, for the operation to refuse with
// its own error; what cannot be a file, or cannot be handed on whole, the
// dialog refuses itself.
TEST_F(FileDialogTest, AFileWhosePathIsTooLongGoesOnWhole) {
  // Root's own length cancels out: root, "/" and this name make 257 bytes whatever directory the
  // tests run in.
  const std::string listed(256 - root.size(), 'z');  // with root and "/" over 255
  files.WriteFile(listed, "");
  // Chosen so that the record's limit of 255 decides: "sub/" with 250 bytes is 254 and is handed
  // on, while with 252 it is 256 and is refused.
  const std::string q250(250, 'q');
  struct Case {
    const char* name;
    TScript keys;
    uint16_t answer;  // cmCancel: the dialog said "Invalid file name."
    std::string handedOn;
  };
  const Case cases[] = {
      {"typed in the starting directory", [&](THeadless& p) { p.Type(q250 + "qqqq").Key("Enter"); },
       cmFileOpen, q250 + "qqqq"},
      {"typed in a directory entered",
       [&](THeadless& p) { p.Type("sub").Key("Enter").Type(q250).Key("Enter"); }, cmFileOpen,
       "sub/" + q250},
      {"chosen in the list", [](THeadless& p) { p.Key("Alt+I").Key("End").Key("Enter"); }, cmOK,
       listed},
      {"too long even from the current directory",
       [&](THeadless& p) { p.Type("sub").Key("Enter").Type(q250 + "qq").Key("Enter"); }, cmCancel,
       ""},
      {"a wildcard", [&](THeadless& p) { p.Type(q250 + "*").Key("Enter"); }, cmCancel, ""},
      {"a name ending in /", [&](THeadless& p) { p.Type(q250 + "/").Key("Enter"); }, cmCancel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> name = StringRecord("*.*", 255);
    std::string title;
    c.keys(platform);
    // A refused name leaves first the message box and then the file dialog to close, which takes
    // the extra Enter and Esc; an accepted one must end the dialog with no further key.
    if (c.answer == cmCancel) {
      platform.Then([&] {
        if (TDialog* box = TopDialog(); box && !dynamic_cast<TFileDialog*>(box)) title = box->title;
      });
      platform.Key("Enter").Key("Esc");
    }
    EXPECT_EQ(Run(OpenDialog(), name.data()), c.answer);
    EXPECT_TRUE(platform.events.Empty());
    if (c.answer == cmCancel) {
      EXPECT_EQ(title, "Error");
    } else {
      EXPECT_EQ(RecordString(name.data()), c.handedOn);
    }
  }
}

TEST_F(FileDialogTest, TheButtonsFollowTheOptions) {
  // Walks the views from the highest index down, which gives the buttons in the order expected
  // below, and marks the default one with "*".
  auto titles = [](TFileDialog& d) {
    std::vector<std::string> found;
    for (int i = static_cast<int>(d.Count()) - 1; i >= 0; --i) {
      if (auto* b = dynamic_cast<TButton*>(d.At(i)))
        found.push_back(b->title + (b->amDefault ? "*" : ""));
    }
    return found;
  };
  // These dialogs live on the stack and are not run. Open is the default button when it is there,
  // otherwise OK.
  TFileDialog open("*.*", "Open file", "~F~ile name", fdOKButton | fdOpenButton, 1);
  EXPECT_EQ(titles(open), (std::vector<std::string>{"~O~pen*", "O~K~", "Cancel"}));
  TFileDialog save("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  EXPECT_EQ(titles(save), (std::vector<std::string>{"O~K~*", "Cancel"}));
  TFileDialog all("*.*", "All", "~N~ame",
                  fdOKButton | fdReplaceButton | fdClearButton | fdHelpButton, 1);
  EXPECT_EQ(titles(all),
            (std::vector<std::string>{"O~K~*", "~R~eplace", "~C~lear", "Cancel", "Help"}));
  EXPECT_EQ(open.DataSize(), 256);
  EXPECT_EQ(open.title, "Open file");
}

}  // namespace
