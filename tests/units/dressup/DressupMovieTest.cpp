// A dress-up screen written as a movie, loaded by the movie loader and played by pointer
// input; and the static check of dress-up naming on that movie and on broken copies of it.
#include <gmock/gmock.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "game_engine/global/Globals.h"
#include "game_engine/items/Item.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/Runtime.h"
#include "runtime/movie/Movie.h"
#include "support/TestFolder.h"
#include "units/dressup/ButtonsController_2.h"
#include "units/dressup/DressupCheck.h"
#include "units/dressup/DressupController.h"
#include "units/dressup/Dressup_2.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using units::dressup::DressupCheck;

// Loads the dress-up movie from the test data, plays it with pointer events, and runs the static
// naming check on it and on altered copies. The play-through puts the instantiated root on the
// stage, clicks buttons and reads the outcome from the screen's two controllers. The check needs
// only the loaded movie, so those tests instantiate nothing. Globals and SoundList are reset
// before and after each test so that no state passes from one to the next.
const fs::path MOVIE = fs::path(ZEN_TEST_DATA_DIR) / "movies" / "dressup";

std::string readMovie() {
  std::ifstream in(MOVIE / "movie.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A copy of the movie with one text replaced, in a temporary folder removed at the end.
class BrokenCopy {
 public:
  // Replaces the first occurrence only. A text that is not found throws, because the case would
  // otherwise run on an intact movie.
  BrokenCopy(const std::string& from, const std::string& to) : dir(_folder.path()) {
    // Without the recursive option fs::copy takes a folder's own files but not what its subfolders
    // hold, so the art has to stay in one flat folder.
    fs::copy(MOVIE / "art", dir / "art");
    std::string json = readMovie();
    auto at = json.find(from);
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" in the movie");
    json.replace(at, from.size(), to);
    _folder.write("movie.json", json);
  }

 private:
  // Must be declared before dir, whose initializer calls _folder.path(): members are built in
  // declaration order.
  testsupport::TestFolder _folder;

 public:
  const fs::path dir;
};

class DressupMovieTest : public ::testing::Test {
 protected:
  DressupMovieTest() {
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
  }
  ~DressupMovieTest() override {
    game_engine::global::Globals::reset();
    game_engine::sound::SoundList::reset();
  }
  std::shared_ptr<rt::Movie> load(const fs::path& dir) {
    auto l = rt::Movie::load(dir.string());
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Callers
    // therefore check the pointer before using it.
    EXPECT_TRUE(l.ok()) << l.errorText();
    return l.movie;
  }
  void clickAt(double x, double y) {
    // A tick follows each pointer step, so that move, press and release are handled one after the
    // other.
    runtime.pointerMove(x, y);
    runtime.tick();
    runtime.pointerDown();
    runtime.tick();
    runtime.pointerUp();
    runtime.tick();
  }
  /// Clicks the middle of a 40 x 40 button.
  void click(const rt::DisplayObject& button) {
    // The point is turned into stage coordinates, so a button nested in the panel is hit as well
    // as one directly on the screen.
    auto p = button.localToGlobal({20, 20});
    clickAt(p.x, p.y);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) runtime.tick();
  }
  rt::Runtime runtime{640, 480, 30};
};

TEST_F(DressupMovieTest, TheScreenIsPlayedByPointerThroughTheDoors) {
  auto movie = load(MOVIE);
  ASSERT_NE(movie, nullptr);
  auto root = movie->instantiateRoot();
  runtime.stage().addChild(root);
  ticks(2);
  auto* screen = dynamic_cast<units::dressup::Dressup_2*>(root->getChildByName("dressup"));
  ASSERT_NE(screen, nullptr);
  auto& c = *screen->dressupController();
  auto& buttons = dynamic_cast<units::dressup::ButtonsController_2&>(*screen->buttonsController());
  auto shown = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < c.items().size(); ++i)
      if (c.items()[i]->itemVisibility()) out.push_back(static_cast<int>(i) + 1);
    return out;
  };
  ASSERT_EQ(c.items().size(), 41u);
  // Both show before any click and stay in the lists below until something displaces them.
  EXPECT_EQ(shown(), (std::vector<int>{1, 41}));
  // Open the coats behind the doors, wear coat 17 with its mask, take it off again.
  click(*screen->getChildByName("fat_3"));
  EXPECT_TRUE(buttons.doors()->isPlaying());
  // The doors are still playing after the ticks of the click itself. Twelve more bring them back
  // to frame 1, with the panel now on the frame for fat_3.
  ticks(12);
  EXPECT_EQ(buttons.panel()->currentFrame(), 3);
  EXPECT_EQ(buttons.doors()->currentFrame(), 1);
  EXPECT_EQ(buttons.sparkleHint()->parent(), screen);
  auto* panel = buttons.panel();
  click(*panel->getChildByName("ftem_17_1"));
  EXPECT_EQ(shown(), (std::vector<int>{1, 17, 41}));
  EXPECT_TRUE(c.itemAt(17)->getElementAt(1)->visible());
  EXPECT_EQ(buttons.masks()->currentFrame(), 2);
  // Chosen while 17 is still worn, 28 does not replace it and moves masksHair instead of masks.
  // Taking 17 off afterwards resets masks and leaves 28 in place.
  click(*panel->getChildByName("ftem_28_1"));
  EXPECT_EQ(buttons.masksHair()->currentFrame(), 3);
  click(*panel->getChildByName("ftem_17_1"));
  EXPECT_EQ(shown(), (std::vector<int>{1, 28, 41}));
  EXPECT_EQ(buttons.masks()->currentFrame(), 1);
  // A dress hides the plain outfit.
  click(*screen->getChildByName("fat_2"));
  ticks(12);
  click(*buttons.panel()->getChildByName("ftem_10_1"));
  // Position 41 gives way to the dress, while 28 stays worn although the panel has moved to
  // another frame.
  EXPECT_EQ(shown(), (std::vector<int>{1, 10, 28}));
}

// Guards the fault table below, which a check that complained about every movie could also pass.
TEST_F(DressupMovieTest, TheCheckFindsNothingInAGoodMovie) {
  auto movie = load(MOVIE);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(DressupCheck::check(*movie), std::vector<std::string>{});
}

TEST_F(DressupMovieTest, TheCheckNamesEachNamingFault) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // An empty replacement deletes the entry together with its leading comma, so the JSON stays
  // valid. In the case after it the extra clip raises the count from 41 to 42 items, and as the
  // highest id 43 sorts last, at position 42, though it was placed first.
  const Case cases[] = {
      {"\"item_17_1_2\"", "\"item_17_1_3\"", "item 17 of type 1 has element 3 but no element 2 (\"item_17_1_2\")"},
      {"\"item_5_1_1\"", "\"item_5_1\"", "item clip \"item_5_1\" needs three numbers"},
      {"\"ftem_10_1\"", "\"ftem_45_1\"", "button \"ftem_45_1\" names position 45, but the body has 41 items"},
      {",\n        {\"symbol\": \"Look\", \"name\": \"item_41_1_1\", \"x\": 100, \"y\": 240}", "",
       "default position 41 is beyond the body's 40 items"},
      // Placed first, counted last: positions follow the sorted ids.
      {"{\"symbol\": \"Look\", \"name\": \"item_1_1_1\"",
       "{\"symbol\": \"Look\", \"name\": \"item_43_1_1\"}, {\"symbol\": \"Look\", \"name\": \"item_1_1_1\"",
       "item clip \"item_43_1_1\" (position 42) belongs to no category"},
      {"\"symbol\": \"Doors\", \"name\": \"doors\"", "\"symbol\": \"SparkleHint\", \"name\": \"doors\"",
       "the doors have 6 frames"},
  };
  for (const auto& c : cases) {
    BrokenCopy copy(c.from, c.to);
    auto movie = load(copy.dir);
    ASSERT_NE(movie, nullptr) << c.to;
    auto found = DressupCheck::check(*movie);
    // One edit may cause further findings, so the expected message only has to be among them, but
    // each line must still name the file.
    EXPECT_THAT(found, testing::Contains(HasSubstr(c.message))) << c.to;
    for (const auto& line : found) EXPECT_THAT(line, testing::StartsWith("movie.json:")) << line;
  }
}

}  // namespace
