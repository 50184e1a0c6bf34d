/*
 * Stores dialogs, controls and validators in a memory stream and reads them back, checking that
 * values, links and behaviour survive. The fixture registers the stored types first, since the
 * reader finds a class by the number in its record. RoundTrip does the writing and reading for the
 * well-formed cases, and Nth finds a control in the loaded dialog. The later tests cut or
 * overwrite the stored bytes themselves and expect the reader to refuse what does not fit
 * together.
 */
#include <cstring>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/dialogs/picture_validator.h"
#include "platform/dialogs/register_dialogs.h"
#include "platform/dialogs/static_text.h"
#include "platform/dialogs/validator.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/views/register_views.h"
#include "platform/windows/register_windows.h"
#include "platform/windows/scroll_bar.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

class StoredFormTest : public ::testing::Test {
 protected:
  // Runs before each test, so the same types are registered many times in one program; registering
  // has to tolerate that.
  void SetUp() override {
    RegisterViewCore();
    RegisterWindowsViews();
    RegisterListViewer();
    RegisterDialogs();
    RegisterValidate();
  }
};

// Writes `object` and reads it back as a T.
template <class T>
std::unique_ptr<T> RoundTrip(const TStreamable& object, std::vector<uint8_t>* bytes = nullptr) {
  // The checks here are EXPECTs because ASSERT cannot be used in a function that returns a value.
  // A failed read therefore comes back as null, and callers must test for it before using the
  // result.
  TMemoryStream out;
  out.Put(&object);
  EXPECT_EQ(out.status, stOk);
  if (bytes) *bytes = out.Bytes();
  // Reads from a second stream, so nothing of the writer's state can help the reader.
  TMemoryStream in(out.Bytes());
  std::unique_ptr<T> loaded = in.GetAs<T>();
  EXPECT_EQ(in.status, stOk);
  EXPECT_EQ(in.GetPos(), in.GetSize()) << "every byte written is read back";
  return loaded;
}

// Finds the nth control of exactly type T, counted in the order of insertion, which runs from the
// highest index down. The typeid test keeps out subclasses that dynamic_cast alone would accept,
// so asking for a TListViewer skips a list box. Since `n--` comes last in the condition, only
// exact matches are counted.
template <class T>
T* Nth(TGroup& group, int n = 0) {
  for (int i = static_cast<int>(group.Count()) - 1; i >= 0; --i) {
    if (auto* v = dynamic_cast<T*>(group.At(i)); v && typeid(*v) == typeid(T) && n-- == 0) return v;
  }
  return nullptr;
}

TEST_F(StoredFormTest, EveryDialogTypeIsRegisteredUnderItsObjType) {
  // These numbers are written at the head of each record, so changing one makes data stored
  // earlier unreadable.
  const std::pair<uint16_t, const std::type_info*> types[] = {
      {5, &typeid(TListViewer)},
      {10, &typeid(TDialog)},
      {11, &typeid(TInputLine)},
      {12, &typeid(TButton)},
      {13, &typeid(TCluster)},
      {14, &typeid(TRadioButtons)},
      {15, &typeid(TCheckBoxes)},
      {16, &typeid(TListBox)},
      {17, &typeid(TStaticText)},
      {18, &typeid(TLabel)},
      {19, &typeid(THistory)},
      {20, &typeid(TParamText)},
      {27, &typeid(TMultiCheckBoxes)},
      {80, &typeid(TPXPictureValidator)},
      {81, &typeid(TFilterValidator)},
      {82, &typeid(TRangeValidator)},
      {83, &typeid(TStringLookupValidator)},
  };
  for (auto [objType, cls] : types) {
    const TStreamRec* rec = FindStreamRec(objType);
    ASSERT_NE(rec, nullptr) << objType;
    EXPECT_EQ(rec->cls, std::type_index(*cls)) << objType;
  }
  // Registering again is harmless.
  RegisterDialogs();
  RegisterValidate();
  RegisterListViewer();
}

TEST_F(StoredFormTest, ADialogComesBackWithItsControlsLinksAndData) {
  TDialog dialog(TRect(5, 3, 55, 20), "Everything");
  dialog.palette = dpCyanDialog;
  // Created before the label and the history button, which both take a pointer to it.
  auto* input = dialog.Adopt(
      std::make_unique<TInputLine>(TRect(3, 2, 20, 3), 30, new TRangeValidator(-5, 500)));
  input->data = "123";
  dialog.Insert(std::make_unique<TLabel>(TRect(2, 1, 10, 2), "~N~umber", input));
  dialog.Insert(std::make_unique<THistory>(TRect(20, 2, 23, 3), input, 101));
  // Built with `new` because make_unique cannot deduce a type for a braced list.
  auto ownedBoxes =
      std::unique_ptr<TCheckBoxes>(new TCheckBoxes(TRect(3, 4, 30, 6), {"~O~ne", "~T~wo"}));
  auto* boxes = ownedBoxes.get();
  boxes->value = 0xA5A5;
  // The argument is a mask: 0x2 is bit 1, the second box, which is checked later as
  // ButtonState(1).
  boxes->SetButtonState(0x2, false);
  dialog.Insert(std::move(ownedBoxes));
  auto ownedRadio = std::unique_ptr<TRadioButtons>(
      new TRadioButtons(TRect(3, 6, 30, 9), {"~R~ed", "~G~reen", "~B~lue"}));
  auto* radio = ownedRadio.get();
  radio->value = 2;
  radio->sel = 2;
  dialog.Insert(std::move(ownedRadio));
  auto ownedMulti = std::unique_ptr<TMultiCheckBoxes>(
      new TMultiCheckBoxes(TRect(30, 4, 48, 6), {"~X~", "~Y~"}, 3, cfFourBits, " ab"));
  auto* multi = ownedMulti.get();
  // With four bits to an item, 0x21 puts the first item in state 1 and the second in state 2.
  multi->value = 0x21;
  dialog.Insert(std::move(ownedMulti));
  dialog.Insert(std::make_unique<TStaticText>(TRect(3, 9, 40, 10), "\x03Static"));
  dialog.Insert(std::make_unique<TParamText>(TRect(3, 10, 40, 11), "%d files", 1));
  auto* bar = dialog.Adopt(std::make_unique<TScrollBar>(TRect(40, 11, 41, 15)));
  auto ownedList = std::make_unique<TListBox>(TRect(3, 11, 40, 15), 1, bar);
  auto* list = ownedList.get();
  list->NewList({"alpha", "beta", "gamma"});
  list->FocusItem(2);
  dialog.Insert(std::move(ownedList));
  dialog.Insert(std::make_unique<TButton>(TRect(40, 15, 50, 17), "O~K~", cmOK, bfDefault));
  auto* hBar = dialog.Adopt(std::make_unique<TScrollBar>(TRect(30, 16, 40, 17)));
  // Has a horizontal bar and no vertical one, so that both a real link and a null link are stored.
  auto ownedViewer = std::make_unique<TListViewer>(TRect(30, 9, 40, 11), 2, hBar, nullptr);
  auto* viewer = ownedViewer.get();
  viewer->SetRange(7);
  viewer->FocusItem(5);
  dialog.Insert(std::move(ownedViewer));

  // Everything below looks at the copy; the original stays alive for comparison.
  std::unique_ptr<TDialog> loaded = RoundTrip<TDialog>(dialog);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBounds(), TRect(5, 3, 55, 20));
  EXPECT_EQ(loaded->title, "Everything");
  EXPECT_EQ(loaded->palette, dpCyanDialog);
  EXPECT_EQ(loaded->flags, wfMove | wfClose);
  EXPECT_EQ(loaded->Count(), dialog.Count());

  auto* lInput = Nth<TInputLine>(*loaded);
  ASSERT_NE(lInput, nullptr);
  EXPECT_EQ(lInput->data, "123");
  EXPECT_EQ(lInput->maxLen, 30);
  auto* range = dynamic_cast<TRangeValidator*>(lInput->validator.get());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->min, -5);
  EXPECT_EQ(range->max, 500);
  // Goes beyond comparing the limits: the loaded validator must also apply them.
  EXPECT_TRUE(range->IsValid("-5"));
  EXPECT_FALSE(range->IsValid("501"));

  auto* lLabel = Nth<TLabel>(*loaded);
  ASSERT_NE(lLabel, nullptr);
  EXPECT_EQ(lLabel->text, "~N~umber");
  // The link must lead to the input line inside the loaded dialog, not to the original one.
  EXPECT_EQ(lLabel->link, lInput);
  auto* lHistory = Nth<THistory>(*loaded);
  ASSERT_NE(lHistory, nullptr);
  EXPECT_EQ(lHistory->link, lInput);
  EXPECT_EQ(lHistory->historyId, 101);

  auto* lBoxes = Nth<TCheckBoxes>(*loaded);
  ASSERT_NE(lBoxes, nullptr);
  EXPECT_EQ(lBoxes->value, 0xA5A5u);
  EXPECT_EQ(lBoxes->strings, (std::vector<std::string>{"~O~ne", "~T~wo"}));
  EXPECT_FALSE(lBoxes->ButtonState(1));
  auto* lRadio = Nth<TRadioButtons>(*loaded);
  ASSERT_NE(lRadio, nullptr);
  EXPECT_EQ(lRadio->value, 2u);
  EXPECT_EQ(lRadio->sel, 2);
  auto* lMulti = Nth<TMultiCheckBoxes>(*loaded);
  ASSERT_NE(lMulti, nullptr);
  EXPECT_EQ(lMulti->value, 0x21u);
  EXPECT_EQ(lMulti->flags, cfFourBits);
  EXPECT_EQ(lMulti->selRange, 3);
  EXPECT_EQ(lMulti->states, " ab");

  auto* lStatic = Nth<TStaticText>(*loaded);
  ASSERT_NE(lStatic, nullptr);
  EXPECT_EQ(lStatic->text, "\x03Static");
  auto* lParam = Nth<TParamText>(*loaded);
  ASSERT_NE(lParam, nullptr);
  EXPECT_EQ(lParam->paramCount, 1);

  auto* lList = Nth<TListBox>(*loaded);
  ASSERT_NE(lList, nullptr);
  EXPECT_EQ(lList->List(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(lList->focused, 2);
  // The list's bar was inserted before the viewer's, so it is number 0 and the viewer's is number
  // 1.
  EXPECT_EQ(lList->vScrollBar, Nth<TScrollBar>(*loaded));

  auto* lButton = Nth<TButton>(*loaded);
  ASSERT_NE(lButton, nullptr);
  EXPECT_EQ(lButton->title, "O~K~");
  EXPECT_EQ(lButton->command, cmOK);
  EXPECT_EQ(lButton->flags, bfDefault);
  EXPECT_TRUE(lButton->amDefault);

  auto* lViewer = Nth<TListViewer>(*loaded);
  ASSERT_NE(lViewer, nullptr);
  EXPECT_EQ(lViewer->numCols, 2);
  EXPECT_EQ(lViewer->range, 7);
  EXPECT_EQ(lViewer->focused, 5);
  // Compared with the original because the top item follows from how FocusItem scrolled, not from
  // a value set here.
  EXPECT_EQ(lViewer->topItem, viewer->topItem);
  EXPECT_EQ(lViewer->hScrollBar, Nth<TScrollBar>(*loaded, 1));
  EXPECT_EQ(lViewer->vScrollBar, nullptr);

  // The loaded dialog exchanges the same data record as the original.
  EXPECT_EQ(loaded->DataSize(), dialog.DataSize());
}

TEST_F(StoredFormTest, AnInputLineTooNarrowToShowTextComesBackSelectedOrNot) {
  for (int width : {0, 1, 2}) {
    for (bool selectAll : {true, false}) {
      SCOPED_TRACE("width " + std::to_string(width) +
                   (selectAll ? ", all selected" : ", cursor at the end"));
      // At these widths no text is visible, a corner case for working out which character is shown
      // first.
      TInputLine input(TRect(0, 0, width, 1), 30);
      input.data = "some text";
      if (selectAll) {
        input.SelectAll(true);
      } else {
        input.SetText("some text");
      }
      // The first shown character must not lie beyond the cursor, even with no room for text.
      EXPECT_LE(input.firstPos, input.curPos);
      std::unique_ptr<TInputLine> loaded = RoundTrip<TInputLine>(input);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->data, "some text");
      // The cursor stands after the last of the nine characters in both cases.
      EXPECT_EQ(loaded->curPos, 9);
    }
  }
}

TEST_F(StoredFormTest, ValidatorsComeBackWorking) {
  TFilterValidator filter("abc");
  // Set to something the constructor was not asked for, so the check shows that the options are
  // really stored.
  filter.options = voOnAppend;
  auto f = RoundTrip<TFilterValidator>(filter);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->options, voOnAppend);
  EXPECT_TRUE(f->IsValid("cab"));
  EXPECT_FALSE(f->IsValid("cad"));

  TPXPictureValidator picture("##-##", true);
  auto p = RoundTrip<TPXPictureValidator>(picture);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pic, "##-##");
  // The constructor's `true` for filling in literals is kept as an option bit, and that bit has to
  // survive.
  EXPECT_TRUE(p->options & voFill);
  EXPECT_TRUE(p->IsValid("12-34"));

  TStringLookupValidator lookup({"red", "green"});
  auto l = RoundTrip<TStringLookupValidator>(lookup);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->strings, (std::vector<std::string>{"red", "green"}));
  EXPECT_TRUE(l->IsValid("green"));
  EXPECT_FALSE(l->IsValid("blue"));
}

TEST_F(StoredFormTest, AButtonRecordIsTheViewRecordThenTitleCommandFlagsAndDefaultMark) {
  TButton button(TRect(1, 2, 11, 4), "O~K~", cmOK, bfDefault);
  std::vector<uint8_t> bytes;
  RoundTrip<TButton>(button, &bytes);
  // Two bytes of type number, 22 of view fields, then the title's length byte and four characters,
  // two bytes of command, one of flags and one default mark: 33 in all.
  ASSERT_EQ(bytes.size(), 2u + 22 + 1 + 4 + 2 + 1 + 1);
  EXPECT_EQ(bytes[0], 12);
  EXPECT_EQ(bytes[1], 0);
  // The button's own fields start at byte 24, after type number and view. The 16-bit command is
  // stored low byte first, so cmOK is followed by 0.
  const uint8_t tail[] = {4, 'O', '~', 'K', '~', cmOK, 0, bfDefault, 1};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.end()),
            std::vector<uint8_t>(std::begin(tail), std::end(tail)));
}

TEST_F(StoredFormTest, ABorrowedDefaultRoleIsNotStored) {
  TButton borrower(TRect(1, 2, 11, 4), "~N~o", cmNo, bfNormal);
  borrower.amDefault = true;  // as while it had the focus
  auto loaded = RoundTrip<TButton>(borrower);
  ASSERT_NE(loaded, nullptr);
  // The role comes back from the bfNormal flag, not from the momentary value of amDefault.
  EXPECT_FALSE(loaded->amDefault);
}

TEST_F(StoredFormTest, AButtonForADisabledCommandLoadsDisabled) {
  // The enabled commands are shared by all views, so the set is saved here and put back before the
  // first ASSERT, which could otherwise leave the test early with command 200 still disabled.
  TCommandSet saved;
  TView::GetCommands(saved);
  // Built while its command is still enabled, before the next line turns it off.
  TButton button(TRect(1, 2, 11, 4), "~G~o", 200, bfNormal);
  TView::DisableCommand(200);
  auto loaded = RoundTrip<TButton>(button);
  TView::SetCommands(saved);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->GetState(sfDisabled));
}

TEST_F(StoredFormTest, EveryTruncationIsAReadErrorAndNothingLeaks) {
  TDialog dialog(TRect(5, 3, 55, 20), "Cut");
  // The input line owns a validator with strings of its own, and the label links back to it, so
  // some cuts fall inside nested objects and links.
  auto* input = dialog.Adopt(
      std::make_unique<TInputLine>(TRect(3, 2, 20, 3), 30, new TStringLookupValidator({"a", "b"})));
  dialog.Insert(std::make_unique<TLabel>(TRect(2, 1, 10, 2), "~N~ame", input));
  dialog.Insert(
      std::unique_ptr<TCheckBoxes>(new TCheckBoxes(TRect(3, 4, 30, 6), {"~O~ne", "~T~wo"})));
  TMemoryStream out;
  out.Put(&dialog);
  const std::vector<uint8_t>& full = out.Bytes();
  // Tries each proper prefix, from no bytes to all but the last one.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TMemoryStream in(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    std::unique_ptr<TDialog> loaded = in.GetAs<TDialog>();
    EXPECT_EQ(loaded, nullptr) << "cut at " << cut;
    // With no bytes at all only the null result is checked, not the status.
    if (cut > 0) {
      EXPECT_EQ(in.status, stReadError) << "cut at " << cut;
    }
  }
}

// Every single damaged byte of a stored dialog gives either a dialog or
// nothing, never a crash or a read outside the record.
TEST_F(StoredFormTest, DamagedBytesNeverBreakTheReader) {
  TDialog dialog(TRect(5, 3, 55, 20), "Damage");
  auto ownedInput =
      std::make_unique<TInputLine>(TRect(3, 2, 20, 3), 30, new TPXPictureValidator("##-##", true));
  auto* input = ownedInput.get();
  input->data = "12-34";
  dialog.Insert(std::move(ownedInput));
  dialog.Insert(std::make_unique<TLabel>(TRect(2, 1, 10, 2), "~N~ame", input));
  dialog.Insert(std::make_unique<THistory>(TRect(20, 2, 23, 3), input, 1));
  // Multi-state boxes, a list, a history button and a format text bring many lengths, counts and
  // links into the record, the fields where a wrong byte matters most.
  dialog.Insert(std::unique_ptr<TMultiCheckBoxes>(
      new TMultiCheckBoxes(TRect(3, 4, 30, 6), {"~O~ne", "~T~wo"}, 3, cfTwoBits, " -+")));
  auto* bar = dialog.Adopt(std::make_unique<TScrollBar>(TRect(40, 11, 41, 15)));
  auto ownedList = std::make_unique<TListBox>(TRect(3, 11, 40, 15), 2, bar);
  auto* list = ownedList.get();
  list->NewList({"alpha", "beta"});
  dialog.Insert(std::move(ownedList));
  dialog.Insert(std::make_unique<TParamText>(TRect(3, 9, 40, 10), "%s", 1));
  TMemoryStream out;
  out.Put(&dialog);
  const std::vector<uint8_t>& good = out.Bytes();
  int loadedCount = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    // Zero, the largest positive signed byte and all bits set push counts and lengths to their
    // extremes.
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      // A new copy each time, so that damage never adds up.
      std::vector<uint8_t> bad = good;
      bad[i] = value;
      TMemoryStream in(bad);
      // Whatever loads is destroyed at the end of the pass, so an object read from damaged bytes
      // must also survive its own destruction.
      std::unique_ptr<TStreamable> object(in.Get());
      if (object) ++loadedCount;
    }
  }
  EXPECT_GT(loadedCount, 0) << "damage to plain values still loads";
}

// Patches one 16-bit field of a stored control and expects the read to be refused.
TEST_F(StoredFormTest, InconsistentFieldsRejectTheObject) {
  struct Case {
    const char* name;
    // Builds a consistent object, so the patched field is the only thing wrong with the record.
    std::function<std::unique_ptr<TStreamable>()> make;
    size_t offset;  // from the start of the class's own fields
    uint16_t value;
  };
  // The type number and the view's fields come first, so a control's own fields start at byte 24.
  const size_t own = 2 + 22;
  // The offsets step over the fields in front. The empty input line has its 16-bit maximum length
  // and a zero length byte before the cursor: own + 3. A cluster has four bytes before its
  // selection, then two for the selection and four more before the item count: own + 10. The list
  // box focus follows four 16-bit fields: own + 8.
  const Case cases[] = {
      {"input line longer than 255",
       [] { return std::make_unique<TInputLine>(TRect(0, 0, 9, 1), 8); }, own, 300},
      {"input line cursor past the text",
       [] { return std::make_unique<TInputLine>(TRect(0, 0, 9, 1), 8); }, own + 2 + 1, 5},
      {"cluster with a selection past its items",
       [] {
         // The list type is spelled out because make_unique cannot deduce it from braces.
         return std::make_unique<TCheckBoxes>(TRect(0, 0, 9, 2),
                                              std::initializer_list<std::string_view>{"a"});
       },
       own + 4, 3},
      {"cluster with too many items",
       [] {
         return std::make_unique<TCheckBoxes>(TRect(0, 0, 9, 2),
                                              std::initializer_list<std::string_view>{"a"});
       },
       own + 4 + 2 + 4, 40},
      {"list box focus past its range",
       [] {
         auto list = std::make_unique<TListBox>(TRect(0, 0, 9, 3), 1, nullptr);
         // Two items allow a focus of 0 or 1, so the patched 7 is out of range.
         list->NewList({"x", "y"});
         return list;
       },
       own + 2 + 2 + 2 + 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TStreamable> object = c.make();
    TMemoryStream out;
    out.Put(object.get());
    std::vector<uint8_t> bytes = out.Bytes();
    // Both patched bytes must lie inside the record, or the writes below would run past the
    // vector.
    ASSERT_LT(c.offset + 1, bytes.size());
    // Low byte first, as in the stream: 300 becomes 0x2C, 0x01.
    bytes[c.offset] = static_cast<uint8_t>(c.value);
    bytes[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
    TMemoryStream in(bytes);
    EXPECT_EQ(in.Get(), nullptr);
  }
}

}  // namespace
