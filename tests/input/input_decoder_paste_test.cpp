#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/decoder_support.h"

namespace {

const std::string kStart = "\x1b[200~";
const std::string kEnd = "\x1b[201~";

// One decoded event as a test compares it: a key's code, or a paste's text
// (copied at once: the decoder keeps only the latest paste's text).
struct Decoded {
  uint16_t keyCode = 0;
  bool paste = false;
  std::string text;
  bool tooLong = false;

  bool operator==(const Decoded&) const = default;
};

Decoded Key(uint16_t keyCode) { return {keyCode, false, {}, false}; }
Decoded Paste(std::string text, bool tooLong = false) {
  return {0, true, std::move(text), tooLong};
}

void PrintTo(const Decoded& d, std::ostream* os) {
  if (d.paste) {
    *os << "paste \"" << Hex(d.text) << "\"" << (d.tooLong ? " too long" : "");
  } else {
    *os << "key 0x" << std::hex << d.keyCode;
  }
}

std::vector<Decoded> TakeAll(TInputDecoder& decoder) {
  std::vector<Decoded> taken;
  TEvent event;
  while (decoder.Pop(event)) {
    if (event.what == evCommand && event.message.command == cmPastedText) {
      const auto* paste = static_cast<const TPastedText*>(event.message.infoPtr);
      taken.push_back(Paste(paste->text, paste->tooLong));
    } else {
      EXPECT_EQ(event.what, evKeyDown);
      taken.push_back(Key(event.keyDown.keyCode));
    }
  }
  return taken;
}

std::vector<Decoded> FeedCut(TInputDecoder& decoder, std::string_view bytes,
                             const std::vector<size_t>& cuts) {
  size_t from = 0;
  for (size_t cut : cuts) {
    decoder.Feed(bytes.substr(from, cut - from), 0);
    from = cut;
  }
  decoder.Feed(bytes.substr(from), 0);
  return TakeAll(decoder);
}

TEST(InputDecoderPaste, BracketedTextArrivesAsOneBlockInAnyPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Decoded> decoded;
  };
  const std::vector<Case> cases = {
      {"lines as sent",
       kStart + "one\r\ntwo\rthree\nfour" + kEnd,
       {Paste("one\r\ntwo\rthree\nfour")}},
      {"keys around it", "a" + kStart + "b" + kEnd + "c", {Key(0x1E61), Paste("b"), Key(0x2E63)}},
      {"control bytes and Esc are text",
       kStart + "\t\x01\x1b\x7f\x1b" + kEnd,
       {Paste("\t\x01\x1b\x7f\x1b")}},
      {"sequences inside are text, not keys",
       kStart + "\x1b[A\x1bOP\x1b[<0;1;1M" + kEnd,
       {Paste("\x1b[A\x1bOP\x1b[<0;1;1M")}},
      {"UTF-8 passes as it came",
       kStart + "gr\xc3\xbc\xc3\x9f" + kEnd,
       {Paste("gr\xc3\xbc\xc3\x9f")}},
      {"a nested start marker is dropped",
       kStart + "ab" + kStart + "cd" + kEnd + "e",
       {Paste("abcd"), Key(0x1265)}},
      {"a marker's start that becomes none is text",
       kStart + "\x1b[20x\x1b[2" + kEnd,
       {Paste("\x1b[20x\x1b[2")}},
      {"two pastes stay apart",
       kStart + "x" + kEnd + kStart + "y" + kEnd,
       {Paste("x"), Paste("y")}},
      {"an empty paste gives nothing", kStart + kEnd + "f", {Key(0x2166)}},
  };
  for (const Case& c : cases) {
    for (const std::vector<size_t>& cuts : EveryCut(c.bytes.size())) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(cuts.size() + 1) + " pieces");
      TInputDecoder decoder;
      EXPECT_EQ(FeedCut(decoder, c.bytes, cuts), c.decoded);
    }
  }
}

TEST(InputDecoderPaste, PasteWithoutEndEndsAfterItsQuietTime) {
  const int64_t quiet = 500;  // a paste ends after half a second without bytes
  TInputDecoder decoder;
  decoder.Feed(kStart + "abc", 0);
  // No lone Esc wait applies to a paste: its deadline is the quiet time.
  EXPECT_EQ(decoder.NextDeadline(), quiet);
  decoder.Feed("d", 300);  // typed after the lost marker: part of the paste
  decoder.Expire(300 + quiet - 1);
  EXPECT_TRUE(TakeAll(decoder).empty());
  decoder.Expire(300 + quiet);
  EXPECT_EQ(TakeAll(decoder), (std::vector<Decoded>{Paste("abcd")}));
  EXPECT_EQ(decoder.NextDeadline(), -1);
  // The keyboard is back.
  decoder.Feed("x\x1b[A", 300 + quiet + 10);
  EXPECT_EQ(TakeAll(decoder), (std::vector<Decoded>{Key(0x2D78), Key(kbUp)}));

  // A marker's start at the end is taken for the broken end marker, not for
  // an Esc; the bytes that come after the quiet time are keys again.
  TInputDecoder broken;
  broken.Feed(kStart + "ab\x1b[20", 0);
  broken.Expire(26);  // past the lone Esc wait
  EXPECT_TRUE(TakeAll(broken).empty());
  broken.Feed("q", quiet + 1);
  EXPECT_EQ(TakeAll(broken), (std::vector<Decoded>{Paste("ab"), Key(0x1071)}));

  // A paste whose end arrives in time is not ended early.
  TInputDecoder slow;
  slow.Feed(kStart + "ab\x1b", 0);
  slow.Feed("[201~", quiet - 1);
  EXPECT_EQ(TakeAll(slow), (std::vector<Decoded>{Paste("ab")}));
}

TEST(InputDecoderPaste, PasteOverTheCapIsDeliveredTooLongAndNotTyped) {
  const size_t cap = size_t{1} << 20;  // a paste holds at most 1 MiB
  TInputDecoder decoder;
  decoder.Feed(kStart, 0);
  const std::string chunk(4096, 'z');
  for (size_t sent = 0; sent < cap + chunk.size(); sent += chunk.size()) decoder.Feed(chunk, 1);
  decoder.Feed(kEnd + "k", 2);
  TEvent event;
  ASSERT_TRUE(decoder.Pop(event));
  ASSERT_EQ(event.message.command, cmPastedText);
  const auto* paste = static_cast<const TPastedText*>(event.message.infoPtr);
  EXPECT_TRUE(paste->tooLong);
  EXPECT_EQ(paste->text.size(), cap);
  EXPECT_EQ(paste->text.find_first_not_of('z'), std::string::npos);
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(event.keyDown.keyCode, 0x256B);
  EXPECT_FALSE(decoder.Pop(event));

  // Without its end, the rest of a long paste is dropped until the quiet time.
  TInputDecoder unended;
  unended.Feed(kStart + std::string(cap, 'y') + "more", 0);
  unended.Feed("and more", 100);
  unended.Expire(600);  // half a second after the last bytes
  const std::vector<Decoded> taken = TakeAll(unended);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(taken[0].tooLong);
}

TEST(InputDecoderPaste, PasteKeepsTheShiftStateOfTheLatestKey) {
  TInputDecoder decoder;
  decoder.Feed("\x1b[1;2D" + kStart + "a" + kEnd, 0);
  TEvent event;
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(decoder.ShiftState(), kbLeftShift);
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(event.what, evCommand);
  EXPECT_EQ(decoder.ShiftState(), kbLeftShift);
}

}  // namespace
