#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/desktop_file.h"
#include "platform/streams/stream.h"
#include "platform/views/view.h"

namespace {

std::vector<uint8_t> Bytes(const TStreamable* object) {
  TMemoryStream out;
  out.Put(object);
  EXPECT_EQ(out.status, stOk);
  return out.Bytes();
}

// The desktop files the fuzzer starts from hold every type a desktop file can
// hold: each stores what it reads, and what it stores reads back whole and
// stores the same bytes, so that no field is written but not read, or read
// but not kept.
TEST(DesktopSeeds, EverySeedDesktopFileStoresWhatItReadsBack) {
  RegisterDesktopTypes();
  const TCommandSet savedCommands = TView::curCommandSet;
  const std::filesystem::path seeds =
      std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/desktop_file";
  int objects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    // A loaded button's disabled state follows the command set, which loading
    // a selected window changes: each reading starts from the same set.
    TView::SetCommands(TView::InitialCommands());
    TMemoryStream in(bytes);
    std::unique_ptr<TStreamable> object(in.Get());
    ASSERT_TRUE(in.Ok());
    if (!object) continue;
    ++objects;
    const std::vector<uint8_t> stored = Bytes(object.get());
    TView::SetCommands(TView::InitialCommands());
    TMemoryStream again(stored);
    std::unique_ptr<TStreamable> copy(again.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(again.Ok());
    EXPECT_EQ(again.GetPos(), again.GetSize());
    EXPECT_EQ(Bytes(copy.get()), stored);
  }
  EXPECT_GT(objects, 5);
  TView::SetCommands(savedCommands);
}

}  // namespace
