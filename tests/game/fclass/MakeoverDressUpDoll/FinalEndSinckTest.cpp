// The final end screen: the picture is saved with the chrome hidden and shown again, any
// number of times; "next" clears the level counter; the save button is required.
#include <gmock/gmock.h>
#include "game/fclass/MakeoverDressUpDoll/FinalEndSinck.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/ScreenFixture.h"
#include "platform/output/SaveDialog.h"

namespace screens_test {
namespace {

using fclass::MakeoverDressUpDoll::FinalEndSinck;
using game_engine::global::Globals;
using rt::test::TestLibrary;

/// The width and height in a JPEG's start-of-frame segment (0, 0 when there is none).
std::pair<int, int> jpegSize(const std::vector<uint8_t>& b) {
  // Starts after the two-byte start marker and walks from segment to segment. The bound keeps the
  // furthest read, b[i + 8], inside the data.
  for (size_t i = 2; i + 9 < b.size();) {
    // A segment must begin with 0xFF; anything else means the walk has lost its place.
    if (b[i] != 0xFF) return {0, 0};
    uint8_t marker = b[i + 1];
    size_t len = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
    // Height comes before width in the segment, so the pair is built the other way round. Both are
    // big-endian: the bytes 4 and 0 give 4 * 256 + 0 = 1024.
    if (marker >= 0xC0 && marker <= 0xC3) return {(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
    // The length counts its own two bytes but not the two of the marker: a length of 16 at i = 2
    // leads to i = 20.
    i += 2 + len;
  }
  return {0, 0};
}

/// Records every offer, with the chrome's visibility at that moment.
class RecordingDialog : public platform::SaveDialog {
 public:
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> files;
  std::vector<bool> chromeVisibleAtOffer;
  std::function<bool()> chromeVisible;

 protected:
  platform::SaveResult offer(std::span<const uint8_t> bytes, const platform::SafeFileName& name) override {
    names.push_back(name.full());
    // The span only borrows the picture, so its bytes are copied to be read after the call.
    files.emplace_back(bytes.begin(), bytes.end());
    // Without a callback this records false rather than calling an empty std::function, which
    // would throw.
    chromeVisibleAtOffer.push_back(chromeVisible && chromeVisible());
    platform::SaveResult r;
    // Reports a cancelled save, so the test also shows that the chrome returns when no file is
    // kept.
    r.status = platform::SaveResult::Status::Cancelled;
    return r;
  }
};

class FinalEndSinckTest : public ScreenTest {
 protected:
  FinalEndSinckTest() {
    platform::services().saveDialog = &dialog;
    auto end = lib.clip("endScreen", 1, "fclass.MakeoverDressUpDoll::end_screen");
    TestLibrary::place(*end, "square", "backdrop", 1, 1).state.matrix = rt::Matrix(20, 0, 0, 15, 0, 0);
    TestLibrary::place(*end, "button", "save_button", 1, 1).state.matrix = rt::Matrix(1, 0, 0, 1, 800, 700);
    TestLibrary::place(*end, "button", "next_button", 1, 1).state.matrix = rt::Matrix(1, 0, 0, 1, 900, 700);
    TestLibrary::place(*end, "button", "logo_button", 1, 1);
    for (const char* n : {"thumb1", "musicholder", "Music"}) TestLibrary::place(*end, "plain", n, 1, 1);
    TestLibrary::place(*end, "square", "bar", 1, 1);  // a shape: not a clip, not switched
    // Has no children, so the required save button is missing when it is made.
    lib.clip("noSave", 1, "fclass.MakeoverDressUpDoll::FinalEndSinck");
  }
  RecordingDialog dialog;
};

TEST_F(FinalEndSinckTest, SavingHidesTheChromeForThePictureAndShowsAllOfItAgain) {
  auto s = show<FinalEndSinck>("endScreen");
  tick();
  EXPECT_EQ(s->game_zone, "endScreen");
  const std::vector<std::string> chrome = {"save_button", "next_button", "thumb1", "musicholder", "Music"};
  // True if even one piece of the chrome shows, so a false at the offer means the whole list was
  // hidden.
  dialog.chromeVisible = [&] {
    for (auto& n : chrome)
      if (s->getChildByName(n)->visible()) return true;
    return false;
  };
  s->getChildByName("musicholder")->setVisible(false);  // hidden before the save
  click(*s->getChildByName("save_button"));
  click(*s->getChildByName("save_button"));
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"zenthra.jpg", "zenthra.jpg"}));
  EXPECT_EQ(dialog.chromeVisibleAtOffer, (std::vector<bool>{false, false}));
  ASSERT_EQ(dialog.files.size(), 2u);
  EXPECT_EQ(jpegSize(dialog.files[0]), (std::pair<int, int>{1024, 768}));
  // This includes musicholder, hidden before the first save: saving shows the whole list again
  // instead of restoring the earlier state.
  for (auto& n : chrome) EXPECT_TRUE(s->getChildByName(n)->visible()) << n;
  EXPECT_TRUE(s->getChildByName("logo_button")->visible());
  EXPECT_TRUE(s->getChildByName("bar")->visible());
  EXPECT_TRUE(nav->of(ev::GameEvent::UNIT_DONE).empty());
}

TEST_F(FinalEndSinckTest, NextClearsTheLevelCounterAndMovesOn) {
  Globals::addObject(2.0, "count_for_level", true);
  auto s = show<FinalEndSinck>("endScreen");
  s->next_frame = 3;
  tick();
  click(*s->getChildByName("next_button"));
  // std::monostate, the empty alternative, stands for no value, so the counter is gone.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Globals::getObject("count_for_level")));
  auto done = nav->of(ev::GameEvent::UNIT_DONE);
  ASSERT_EQ(done.size(), 1u);
  auto p = std::dynamic_pointer_cast<ev::GameEventUnitDoneParameter>(done[0].params);
  ASSERT_NE(p, nullptr);
  // This screen hands no body on, unlike the dress-up screen.
  EXPECT_EQ(p->body, nullptr);
  EXPECT_EQ(p->next_frame, 3u);
}

TEST_F(FinalEndSinckTest, AnEndScreenWithoutSaveButtonIsAContentFault) {
  EXPECT_EXIT(
      lib.make<FinalEndSinck>("noSave"), testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
      testing::HasSubstr(">>> Error [Type: Design] [Code: 100] Object of type "
                         "\"fclass.MakeoverDressUpDoll::FinalEndSinck\" expects a child named \"save_button\"."));
}

}  // namespace
}  // namespace screens_test
