/*
 * Loads movies from a stored sample folder or from JSON written in the test, and checks the path
 * from description to running display objects. Some tests look at the loaded library itself:
 * symbols, clip definitions with their spans, and messages. Others instantiate the root, put it on
 * a Runtime's stage and tick or seek, to see timelines, tweens, frame actions and class
 * constructors work together. Frames are numbered from 1 while the per-frame vectors start at 0,
 * so index n holds frame n + 1. The first tick shows frame 1 and does not move past it, which the
 * tick counts rely on.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include "MovieTestSupport.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Trace.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/SvgImporter.h"
#include "runtime/movie/ActionVerbs.h"

namespace {

using movietest::Item;
using movietest::Screen;
using movietest::TempMovie;

// Loads the stored "small" movie anew for each test. A fatal failure in SetUp makes GoogleTest
// skip the test body, so the tests can use movie without checking it.
class SmallMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    load = rt::Movie::load((movietest::moviesData() / "small").string());
    ASSERT_TRUE(load.ok()) << load.errorText();
    movie = load.movie;
  }
  // Its size and rate differ from the movie's own 320 x 240 at 24, so the two cannot be mistaken
  // for each other in a check.
  rt::Runtime runtime{800, 600, 30};
  rt::MovieLoad load;
  std::shared_ptr<rt::Movie> movie;
};

TEST_F(SmallMovie, GivesTheStageAndTheLibrary) {
  EXPECT_TRUE(load.warnings.empty());
  EXPECT_EQ(movie->stageWidth(), 320);
  EXPECT_EQ(movie->stageHeight(), 240);
  EXPECT_DOUBLE_EQ(movie->frameRate(), 24);
  EXPECT_EQ(movie->backgroundColor(), 0x102030u);
  EXPECT_EQ(movie->documentSymbol(), "Root");
  EXPECT_EQ(movie->documentClass().qualifiedName(), "runtime.display::MovieClip");
  EXPECT_EQ(movie->symbolNames(),
            (std::vector<std::string>{"Beep", "Box", "Dot", "Hello", "Item", "Pixel", "Root", "Screen"}));
  // Compared by address: the class named in the description must be the very class object that
  // Screen registers.
  EXPECT_EQ(movie->symbol("Screen")->cls, &Screen::staticClass());
  EXPECT_EQ(movie->soundClasses(), std::vector<std::string>{"BeepSound"});
  EXPECT_EQ(movie->soundFile("BeepSound"),
            (std::filesystem::canonical(movietest::moviesData() / "small/snd/beep.wav")).string());
  EXPECT_EQ(movie->soundFile("Beep"), "");  // sounds are asked for by class
  auto screen = movie->clipDefinition("Screen");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->totalFrames, 12);
  EXPECT_EQ(screen->labels.at("done"), 12);
  // There is one action list per frame, empty or not, so the "stop" of frame 12 is at index 11.
  ASSERT_EQ(screen->actions.size(), 12u);
  EXPECT_EQ(screen->actions[11].at(0).verb, "stop");
  EXPECT_EQ(screen->actions[11].at(0).where, "movie.json:23");
  // Asking for the clip definition of a symbol that is not a clip gives null, not an empty
  // definition.
  EXPECT_EQ(movie->clipDefinition("Box"), nullptr);
}

TEST_F(SmallMovie, ShapesShareTheirArtMovedToTheirOrigin) {
  auto a = std::dynamic_pointer_cast<rt::Shape>(movie->instantiate("Box"));
  auto b = std::dynamic_pointer_cast<rt::Shape>(movie->instantiate("Box"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Two instances are separate objects but refer to one piece of art, so its address must be
  // equal. Whatever changed the art through one instance would show in the other.
  EXPECT_EQ(&a->art(), &b->art());
  rt::Rectangle box = a->art().bounds(false);  // the 20 x 20 square at 10,10, centred
  EXPECT_DOUBLE_EQ(box.x, -10);
  EXPECT_DOUBLE_EQ(box.y, -10);
  EXPECT_DOUBLE_EQ(box.width, 20);
  rt::Rectangle dot = std::dynamic_pointer_cast<rt::Shape>(movie->instantiate("Dot"))->art().bounds(false);
  EXPECT_DOUBLE_EQ(dot.x, -10);  // the circle at 40..60 (inside a translated group), origin 50,50
  EXPECT_DOUBLE_EQ(dot.y, -10);
  EXPECT_DOUBLE_EQ(dot.width, 20);

  auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(movie->instantiate("Pixel"));
  ASSERT_TRUE(bmp && bmp->bitmapData());
  EXPECT_EQ(bmp->bitmapData()->width(), 4);
  EXPECT_EQ(bmp->bitmapData()->getPixel32(1, 1), 0xFFFF8000u);

  auto text = std::dynamic_pointer_cast<rt::StaticText>(movie->instantiate("Hello"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->block().text(), "Hello");
  EXPECT_DOUBLE_EQ(text->block().size(), 18);
  EXPECT_EQ(text->block().color(), 0xFFFFFFu);
  EXPECT_EQ(text->block().align(), rt::TextAlign::Center);
  EXPECT_DOUBLE_EQ(text->block().width(), 100);
}

TEST(MovieLoader, AFontThatIsNotInstalledIsAWarning) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "T": { "type": "text", "text": "Hi",
             "font": "No Such Font Family 1234" },
      "Root": { "type": "clip", "layers": [ { "place": { "symbol": "T", "name": "t" } } ] } }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  ASSERT_EQ(load.warnings.size(), 1u);
  EXPECT_NE(load.warnings[0].find("movie.json:5: the font \"No Such Font Family 1234\" is not installed"),
            std::string::npos)
      << load.warnings[0];
  auto root = load.movie->instantiateRoot();
  EXPECT_NE(dynamic_cast<rt::StaticText*>(root->getChildByName("t")), nullptr);
}

// The order checked here is: children are built and given their properties, then the constructor
// body of the parent runs, then the parent gets its own properties. A constructor can therefore
// use its children, but it sees its own placed values still at their defaults, as with next_frame,
// which is 0 there and 4 afterwards.
TEST_F(SmallMovie, BuildsChildrenWithTheirPropertiesBeforeTheClassConstructorBody) {
  auto root = movie->instantiateRoot();
  ASSERT_TRUE(root);
  auto* screen = dynamic_cast<Screen*>(root->getChildByName("screen"));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->childrenAtConstruction, (std::vector<std::string>{"bg", "item", "dot", "lens", "view"}));
  EXPECT_EQ(screen->itemIdAtConstruction, 7);      // the child's properties were already applied
  EXPECT_EQ(screen->nextFrameAtConstruction, 0u);  // its own come after its constructor
  EXPECT_EQ(screen->next_frame, 4u);
  EXPECT_FALSE(screen->through_LS);
  EXPECT_EQ(screen->title, "first");
  EXPECT_DOUBLE_EQ(screen->speed, 2.5);
  auto* item = dynamic_cast<Item*>(screen->getChildByName("item"));
  ASSERT_TRUE(item);
  EXPECT_DOUBLE_EQ(item->x(), 30);
  // The placed item has contents of its own, so building goes down through nested clips.
  EXPECT_NE(item->getChildByName("face"), nullptr);
  auto* bg = screen->getChildByName("bg");
  EXPECT_DOUBLE_EQ(bg->scaleX(), 10);
  EXPECT_DOUBLE_EQ(bg->scaleY(), 10);
}

TEST_F(SmallMovie, TheLookOfAPlacementAndItsMask) {
  auto root = movie->instantiateRoot();
  auto* screen = dynamic_cast<Screen*>(root->getChildByName("screen"));
  ASSERT_TRUE(screen);
  auto* view = screen->getChildByName("view");
  auto* lens = screen->getChildByName("lens");
  ASSERT_TRUE(view && lens);
  // The mask is named in the description but must end up as the sibling instance itself, not as a
  // second copy of its symbol.
  EXPECT_EQ(view->mask().get(), lens);
  EXPECT_EQ(view->blendMode(), rt::BlendMode::Layer);
  // With a multiplier of 0.5 and an offset of 127.5, red 0 becomes 127.5 and red 255 stays 255:
  // half of the way to full red. Green gets no offset.
  EXPECT_DOUBLE_EQ(view->colorTransform().redMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(view->colorTransform().redOffset, 127.5);
  EXPECT_DOUBLE_EQ(view->colorTransform().greenOffset, 0);
  ASSERT_EQ(view->filters().size(), 1u);
  // std::get throws when the variant holds another kind of filter, so a wrong kind fails the test
  // here.
  auto& glow = std::get<rt::GlowFilter>(view->filters()[0]);
  EXPECT_EQ(glow.color, 0xFFFF00u);
  EXPECT_DOUBLE_EQ(glow.blurX, 8);
  EXPECT_DOUBLE_EQ(glow.blurY, 8);
  EXPECT_DOUBLE_EQ(lens->x(), 50);
}

TEST_F(SmallMovie, ContinuingPlacementsKeepTheirObjectAndTweensFillTheFramesBetween) {
  auto root = movie->instantiateRoot();
  auto* screen = dynamic_cast<Screen*>(root->getChildByName("screen"));
  ASSERT_TRUE(screen);
  runtime.stage().addChild(root);
  // A bare pointer, used to compare identity. It is read only while the span that owns the object
  // lasts, up to frame 8.
  auto* dot = screen->getChildByName("dot");
  ASSERT_TRUE(dot);
  EXPECT_DOUBLE_EQ(dot->x(), 0);
  EXPECT_DOUBLE_EQ(dot->alpha(), 0);
  struct Step {
    int frame;
    double x, alpha;
  };
  // The tween runs from frame 1 to frame 5 in four steps, so frame 2 is a quarter of the way: x 10
  // of 40 and alpha 0.25. Frame 8 shows that the last look holds until the span ends.
  for (Step s : {Step{2, 10, 0.25}, Step{3, 20, 0.5}, Step{5, 40, 1}, Step{8, 40, 1}}) {
    screen->gotoAndStop(s.frame);
    EXPECT_EQ(screen->getChildByName("dot"), dot) << "frame " << s.frame;  // one span, one object
    EXPECT_DOUBLE_EQ(dot->x(), s.x) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(dot->alpha(), s.alpha) << "frame " << s.frame;
  }
  screen->gotoAndStop(9);  // another instance name: a new span
  EXPECT_EQ(screen->getChildByName("dot"), nullptr);
  ASSERT_NE(screen->getChildByName("dot2"), nullptr);
  EXPECT_DOUBLE_EQ(screen->getChildByName("dot2")->x(), 40);

  // Depth order follows the layers, back to front.
  EXPECT_EQ(screen->getChildIndex(screen->getChildByName("bg")), 0);
  EXPECT_LT(screen->getChildIndex(screen->getChildByName("dot2")),
            screen->getChildIndex(screen->getChildByName("lens")));

  auto def = movie->clipDefinition("Screen");
  // The keyframes of "dot" must join into one span instead of one for each keyframe. Its frames
  // hold a look for every frame from 1 to 8, in-between ones included.
  int spansOfDot = 0;
  for (auto& s : def->spans) {
    if (s.name != "dot") continue;
    ++spansOfDot;
    EXPECT_EQ(s.firstFrame, 1);
    EXPECT_EQ(s.lastFrame, 8);
    EXPECT_EQ(s.frames.size(), 8u);
  }
  EXPECT_EQ(spansOfDot, 1);
}

TEST_F(SmallMovie, ContentActionsRunAsThePlayheadArrives) {
  auto root = movie->instantiateRoot();
  runtime.stage().addChild(root);
  auto* screen = dynamic_cast<Screen*>(root->getChildByName("screen"));
  ASSERT_TRUE(screen);
  // More ticks than the 12 frames. A clip that ignored "stop" would wrap round and stand on frame
  // 8 after 20 ticks, so the check can tell the two apart.
  for (int i = 0; i < 20; ++i) runtime.tick();
  EXPECT_EQ(screen->currentFrame(), 12);  // "stop" on its last frame
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_EQ(screen->currentFrameLabel(), "done");
}

// Both calls return null, so the trace line is what distinguishes a sound from a name the library
// does not have.
TEST_F(SmallMovie, SymbolsThatMakeNoDisplayObjectSaySo) {
  std::vector<std::string> lines;
  // The sink refers to the local vector. It has to be taken out again before the vector is
  // destroyed, which is why the checks in between are of the kind that does not leave the test.
  rt::setTraceSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(movie->instantiate("Beep"), nullptr);
  EXPECT_EQ(movie->instantiate("Nothing"), nullptr);
  rt::setTraceSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("is a sound"), std::string::npos);
  EXPECT_NE(lines[1].find("\"Nothing\""), std::string::npos);
}

// Nested timelines run on their own; a test class attaches a frame script to content.
class Spinner : public rt::MovieClip {
  RT_CLASS(Spinner, rt::MovieClip)
  Spinner() {
    // totalFrames() already gives the content's length here, because the timeline is attached
    // before the constructor body runs. For the clip below the script lands on frame 4.
    addFrameScript(totalFrames(), [this] { ++laps; });
  }
  int laps = 0;
};

}  // namespace

// The string is the name by which a description's "class" key finds this class, so it must match
// the JSON below.
RT_DEFINE_CLASS(Spinner, "tests.movie::Spinner")

namespace {

// The root stops on its frame 2, and the nested clip must go on looping all the same.
TEST(MovieLoader, ANestedClipPlaysItsOwnTimelineAndItsFrameScriptRuns) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg#box" },
      "Spin": { "type": "clip", "class": "tests.movie::Spinner", "layers": [
        { "keyframes": [
          { "frame": 1, "place": { "symbol": "Box", "name": "b", "rotation": 0 }, "tween": true },
          { "frame": 4, "place": { "symbol": "Box", "name": "b", "rotation": 270 } } ] } ] },
      "Root": { "type": "clip", "frames": 2, "actions": { "2": ["stop"] }, "layers": [
        { "place": { "symbol": "Spin", "name": "spinner" } } ] }
    }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  rt::Runtime runtime;
  auto root = load.movie->instantiateRoot();
  runtime.stage().addChild(root);
  auto* spin = dynamic_cast<Spinner*>(root->getChildByName("spinner"));
  ASSERT_TRUE(spin);
  for (int i = 0; i < 9; ++i) runtime.tick();
  EXPECT_EQ(root->currentFrame(), 2);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_EQ(spin->currentFrame(), 1);  // 1 2 3 4 1 2 3 4 1
  // Ticks 4 and 8 arrive on the last frame, so the script has run twice.
  EXPECT_EQ(spin->laps, 2);
  runtime.tick();
  // The tenth tick shows frame 2, one of three steps from 0 to 270 degrees.
  EXPECT_NEAR(spin->getChildByName("b")->rotation(), 90, 1e-9);
}

// The same file is loaded twice, before and after its verb is defined. The first load must fail,
// so this test depends on nothing having defined "testsAnnounce" earlier in the process.
TEST(MovieLoader, VerbsDefinedByHigherLayersAreCheckedAndRun) {
  const char* text = R"({
    "document": "Root",
    "symbols": {
      "Root": { "type": "clip", "frames": 3, "labels": { "end": 3 },
                "actions": { "2": [["testsAnnounce", "half", 2]], "3": ["stop"] } }
    }
  })";
  TempMovie m(text);
  auto before = m.load();
  ASSERT_FALSE(before.ok());
  EXPECT_TRUE(movietest::hasMessage(before.errors, "movie.json:5:", "unknown frame action \"testsAnnounce\""))
      << before.errorText();

  std::vector<std::string> heard;
  // Two argument types are declared and the 1 is the least number that must be given, which is
  // where "takes 1 to 2 arguments" below comes from.
  rt::ActionVerbs::instance().define(
      "testsAnnounce", {{rt::ActionArg::Text, rt::ActionArg::Number}, 1},
      [&](rt::MovieClip& clip, const rt::FrameAction& a) {
        // The loader has already compared the arguments with the declared types, so the first one
        // is known to be a text.
        heard.push_back(std::get<std::string>(a.args.at(0)) + "@" + std::to_string(clip.currentFrame()));
      });
  auto after = m.load();
  ASSERT_TRUE(after.ok()) << after.errorText();
  rt::Runtime runtime;
  auto root = after.movie->instantiateRoot();
  runtime.stage().addChild(root);
  // These ticks show frames 1, 2, 3 and 3 again. Frame 2 is reached once, so the verb is heard
  // once.
  for (int i = 0; i < 4; ++i) runtime.tick();
  EXPECT_EQ(heard, std::vector<std::string>{"half@2"});

  // The declared arguments are checked too.
  TempMovie wrong(R"({
    "document": "Root",
    "symbols": { "Root": { "type": "clip", "frames": 2,
      "actions": { "1": [["testsAnnounce"]], "2": [["testsAnnounce", 5]] } } }
  })");
  auto bad = wrong.load();
  EXPECT_TRUE(movietest::hasMessage(bad.errors, "movie.json:4:", "takes 1 to 2 arguments, got 0")) << bad.errorText();
  EXPECT_TRUE(movietest::hasMessage(bad.errors, "movie.json:4:", "argument 1 must be a text, got a number"))
      << bad.errorText();
}

TEST(MovieLoader, ClipsMayBeWrittenWithoutLayersAndLengthComesFromTheirContent) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg" },
      "Root": { "type": "clip", "labels": { "late": 7 }, "layers": [
        { "keyframes": [ { "frame": 1, "place": { "symbol": "Box" } }, { "frame": 4 } ] } ] },
      "Empty": { "type": "clip" }
    }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  auto root = load.movie->clipDefinition("Root");
  // The last keyframe is at 4 but the label is at 7, and the clip must be long enough for both.
  EXPECT_EQ(root->totalFrames, 7);
  ASSERT_EQ(root->spans.size(), 1u);
  EXPECT_EQ(root->spans[0].lastFrame, 3);  // an empty keyframe ends the object
  // Even a clip with no content has one frame.
  EXPECT_EQ(load.movie->clipDefinition("Empty")->totalFrames, 1);
  rt::Rectangle whole = load.movie->symbol("Box")->art->bounds(false);
  EXPECT_DOUBLE_EQ(whole.x, 10);  // the whole file, without an origin: SVG coordinates
  EXPECT_DOUBLE_EQ(whole.width, 50);
}

// Checks which object a later keyframe carries on. Placements are matched by symbol and instance
// name together, and repeats of the same pair are matched in the order they are listed. On frame 3
// the first Box therefore takes x 5 and the second goes on as the second, although a Dot now
// stands between them.
TEST(MovieLoader, UnnamedAndRepeatedPlacementsContinueInOrder) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg#box" },
      "Dot": { "type": "shape", "art": "art/pieces.svg#dot" },
      "Root": { "type": "clip", "layers": [
        { "keyframes": [
          { "frame": 1, "place": [ { "symbol": "Box", "x": 1 }, { "symbol": "Box", "x": 2 }, { "symbol": "Dot" } ] },
          { "frame": 3, "place": [ { "symbol": "Box", "x": 5 }, { "symbol": "Dot", "name": "d" }, { "symbol": "Box" } ] },
          { "frame": 5, "place": [ { "symbol": "Box", "x": 5 } ] } ] } ] }
    }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  auto def = load.movie->clipDefinition("Root");
  std::vector<std::string> got;
  // Written as symbol:name:first-last, so an unnamed Box on frames 1 to 5 reads "Box::1-5".
  for (auto& s : def->spans)
    got.push_back(s.symbol + ":" + s.name + ":" + std::to_string(s.firstFrame) + "-" + std::to_string(s.lastFrame));
  // The first Box goes on to the end (moving to x 5 on frame 3), the second Box to frame 4;
  // the unnamed Dot leaves on frame 3, where a Dot named "d" arrives. Sorted by depth.
  EXPECT_EQ(got, (std::vector<std::string>{"Box::1-5", "Box::1-4", "Dot:d:3-4", "Dot::1-2"}));
  // No tween: the look holds until the next keyframe.
  ASSERT_EQ(def->spans[0].frames.size(), 5u);
  // Index 1 is frame 2, still at the old x; index 2 is frame 3, where the new keyframe takes over.
  EXPECT_DOUBLE_EQ(def->spans[0].frames[1].matrix.tx, 1);
  EXPECT_DOUBLE_EQ(def->spans[0].frames[2].matrix.tx, 5);
}

// The art a tree draws, in paint order: what each piece draws, where (from the top of the
// tree), how opaque, and whether a mask clips it (masks are not drawn themselves).
struct DrawnLeaf {
  // Held for its address alone: equal pointers mean that the same shared art is drawn.
  const void* art;
  rt::Matrix where;
  double alpha;
  bool masked;
};
// Walks the tree depth first, in child order, and adds an entry for each visible Shape. Bitmaps
// and texts are not collected, so a test using this must draw with shapes.
void drawnLeaves(const rt::DisplayObject& o, const rt::Matrix& parent, double alpha, bool masked,
                 std::vector<DrawnLeaf>& out) {
  // Returning here drops the whole subtree, not just this object.
  if (!o.visible() || o.isMask()) return;
  // The object's own matrix applies first and its parent's after, so the result maps the art to
  // the top of the tree.
  rt::Matrix m = o.matrix().concat(parent);
  // A mask on a container also clips what is inside it, so the flag is handed down and never
  // cleared.
  masked = masked || o.mask() != nullptr;
  if (auto* s = dynamic_cast<const rt::Shape*>(&o)) out.push_back({&s->art(), m, alpha * o.alpha(), masked});
  if (auto* c = o.asContainer())
    for (auto& ch : c->children()) drawnLeaves(*ch, m, alpha * o.alpha(), masked, out);
}

// The look of a frame asked for ahead is the frame as it is first drawn after a go-to made
// between ticks (a click): the same art in the same places, each clip as it is once it has
// played the tick that follows. A clip of no class plays on unless it stops on its first frame
// (a class is taken to stop its own); what enters a clip as it plays starts on its first frame.
// The look is made of plain objects: no class's code runs for it.
TEST(MovieLoader, TheLookOfAFrameAskedForAheadIsTheFrameAsFirstDrawn) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg#box" },
      "Dot": { "type": "shape", "art": "art/pieces.svg#dot" },
      "Sway": { "type": "clip", "frames": 4, "layers": [ { "keyframes": [
        { "frame": 1, "place": { "symbol": "Dot", "name": "d", "rotation": 0 }, "tween": true },
        { "frame": 4, "place": { "symbol": "Dot", "name": "d", "rotation": 30, "x": 12 } } ] } ] },
      "Still": { "type": "clip", "frames": 2, "actions": { "1": ["stop"] }, "layers": [ { "keyframes": [
        { "frame": 1, "place": { "symbol": "Box", "name": "b", "x": 1 } },
        { "frame": 2, "place": { "symbol": "Box", "name": "b", "x": 9 } } ] } ] },
      "Pair": { "type": "clip", "frames": 3, "layers": [
        { "place": { "symbol": "Sway", "name": "early" } },
        { "keyframes": [ { "frame": 2, "place": { "symbol": "Sway", "name": "late", "x": 40 } } ] } ] },
      "Card": { "type": "clip", "class": "tests.movie::Screen", "layers": [
        { "place": { "symbol": "Box", "name": "bg", "scale": 2, "alpha": 0.5 } },
        { "place": { "symbol": "Sway", "name": "sway", "x": 20 } },
        { "place": { "symbol": "Still", "name": "still", "y": 20 } },
        { "place": [ { "symbol": "Box", "name": "lens", "x": 50 },
                     { "symbol": "Dot", "name": "view", "mask": "lens" } ] } ] },
      "Root": { "type": "clip", "frames": 2, "actions": { "1": ["stop"] }, "layers": [
        { "keyframes": [ { "frame": 1, "place": { "symbol": "Box", "name": "waiting" } }, { "frame": 2 } ] },
        { "keyframes": [ { "frame": 2, "place": [
          { "symbol": "Card", "name": "card", "x": 10.5, "y": 3, "scale": 1.5 },
          { "symbol": "Pair", "name": "pair", "y": 100 } ] } ] } ] }
    }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  rt::Runtime runtime;
  auto root = load.movie->instantiateRoot();
  runtime.stage().addChild(root);
  // Brings the root to frame 1, where its "stop" holds it, so frame 2 has not been shown when its
  // look is asked for.
  runtime.tick();
  ASSERT_EQ(root->currentFrame(), 1);
  root->prepareFrame(1);  // (the frame it shows: nothing to make)
  root->prepareFrame(2, 1);
  // Exactly one look: asking for the current frame above has added none.
  ASSERT_EQ(runtime.stage().looksAhead().size(), 1u);
  // Holding a shared pointer keeps the look alive for the comparison, whatever the stage does with
  // its list once the frame is really shown.
  std::shared_ptr<rt::DisplayObject> look = runtime.stage().looksAhead()[0].look;
  ASSERT_TRUE(look && look->asContainer());

  root->gotoAndStop(2);  // as the click would, between ticks
  runtime.tick();
  std::vector<DrawnLeaf> shown, looked;
  // Both walks begin at the children with an identity matrix, so a position or alpha on the two
  // top objects themselves plays no part.
  for (auto& c : root->children()) drawnLeaves(*c, {}, 1, false, shown);
  for (auto& c : look->asContainer()->children()) drawnLeaves(*c, {}, 1, false, looked);
  // The card's box, sway and still, its masked dot; the pair's two sways.
  ASSERT_EQ(shown.size(), 6u);
  ASSERT_EQ(looked.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(looked[i].art, shown[i].art);
    const rt::Matrix &a = looked[i].where, &b = shown[i].where;
    // Compared exactly, without tolerance: the look has to coincide with the drawn frame. Using
    // vectors makes a failure print all six entries.
    EXPECT_EQ(std::vector<double>({a.a, a.b, a.c, a.d, a.tx, a.ty}),
              std::vector<double>({b.a, b.b, b.c, b.d, b.tx, b.ty}));
    EXPECT_DOUBLE_EQ(looked[i].alpha, shown[i].alpha);
    EXPECT_EQ(looked[i].masked, shown[i].masked);
  }
  // Guards the comparison itself. If clips stayed on their first frame in both trees, the pieces
  // would agree and prove nothing. Piece 1 is the dot of the card's sway, which turns 30 degrees
  // in three steps and so is at 10 degrees on its second frame.
  EXPECT_NE(shown[1].where.b, 0) << "the sway has turned a frame on";
  // A std::function, because the lambda calls itself by name for the children.
  std::function<void(const rt::DisplayObject&)> plain = [&](const rt::DisplayObject& o) {
    EXPECT_EQ(dynamic_cast<const rt::MovieClip*>(&o), nullptr) << o.name();
    if (auto* c = o.asContainer())
      for (auto& ch : c->children()) plain(*ch);
  };
  plain(*look);
}

// Pieces of one file parse it once while the movie loads; the parsed document is not kept
// after the load, when the movie holds its art.
TEST(MovieLoader, ParsesEachArtFileOnceAndKeepsNoDocumentAfterTheLoad) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg#box" },
      "Dot": { "type": "shape", "art": "art/pieces.svg#dot" },
      "Root": { "type": "clip", "layers": [
        { "keyframes": [ { "frame": 1, "place": [ { "symbol": "Box" }, { "symbol": "Dot" } ] } ] } ] }
    }
  })");
  // The counter runs on for the whole process, so only differences from this value mean anything.
  const size_t before = rt::SvgImporter::parseCount();
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  EXPECT_EQ(rt::SvgImporter::parseCount() - before, 1u);
  // Importing the same file again must raise the count to 2. Had the load left its parsed document
  // behind for reuse, the count would stay at 1.
  EXPECT_TRUE(rt::SvgImporter::importElement((m.dir() / "art/pieces.svg").string(), "box").ok());
  EXPECT_EQ(rt::SvgImporter::parseCount() - before, 2u);
  auto box = std::dynamic_pointer_cast<rt::Shape>(load.movie->instantiate("Box"));
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->art().bounds(false).width, 20);  // the art outlives the document
}

// The two keyframes are given as plain matrices, yet the frames between must turn and scale, not
// blend the matrix entries.
TEST(MovieLoader, EasedTweensAndMatrixKeyframes) {
  TempMovie m(R"({
    "document": "Root",
    "symbols": {
      "Box": { "type": "shape", "art": "art/pieces.svg#box" },
      "Root": { "type": "clip", "layers": [
        { "keyframes": [
          { "frame": 1, "place": { "symbol": "Box", "name": "b", "matrix": [1, 0, 0, 1, 0, 0] }, "tween": "quadIn" },
          { "frame": 11, "place": { "symbol": "Box", "name": "b", "matrix": [0, 2, -2, 0, 100, 0],
                                    "tint": { "multiply": [0, 1, 1], "offset": [255, 0, 0, 0] } } } ] } ] }
    }
  })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  const auto& span = load.movie->clipDefinition("Root")->spans.at(0);
  ASSERT_EQ(span.frames.size(), 11u);
  EXPECT_EQ(span.frames[0].matrix, rt::Matrix());
  // The end keyframe is compared exactly: its matrix must come back as written, not as a rounded
  // result of the tween.
  EXPECT_EQ(span.frames[10].matrix, rt::Matrix(0, 2, -2, 0, 100, 0));
  // Frame 6 is half way in time; quadIn gives a quarter of the way.
  const auto& mid = span.frames[5];
  // Five of ten steps give a time of 0.5, and its square is 0.25. So tx is 25 of 100, the red
  // offset 0.25 * 255 = 63.75, and the red multiplier goes from 1 towards 0 as far as 0.75.
  EXPECT_NEAR(mid.matrix.tx, 25, 1e-9);
  EXPECT_NEAR(mid.color.redOffset, 63.75, 1e-9);
  EXPECT_NEAR(mid.color.redMultiplier, 0.75, 1e-9);
  // A quarter of a 90 degree turn, scale a quarter of the way from 1 to 2.
  rt::Matrix want = rt::Matrix::compose(1.25, 1.25, 22.5, 25, 0);
  // Blending entries would give a = 0.75; turning and scaling gives 1.25 * cos 22.5, about 1.155.
  EXPECT_NEAR(mid.matrix.a, want.a, 1e-9);
  EXPECT_NEAR(mid.matrix.b, want.b, 1e-9);
  EXPECT_NEAR(mid.matrix.c, want.c, 1e-9);
}

}  // namespace

namespace {

// The example of docs/movie-format.md must stay a movie that loads (with a test class for the
// engine's unit class, which this binary does not link).
TEST(MovieLoader, TheDocumentedExampleLoads) {
  std::ifstream in(std::filesystem::path(ZEN_CONTENT_DIR) / ".." / "docs" / "movie-format.md");
  // The extra parentheses round the first argument keep this from being read as a function
  // declaration. If the file cannot be opened the text is empty, and the search for the heading
  // fails the test.
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto section = doc.find("## A complete small example");
  ASSERT_NE(section, std::string::npos);
  // Searching from the heading skips JSON blocks earlier in the document. The 8 used below is the
  // length of the opening fence with its line break. Changing the heading or the fence in the
  // document breaks this test.
  auto start = doc.find("```json\n", section);
  auto end = doc.find("```", start + 8);
  ASSERT_NE(start, std::string::npos);
  std::string text = doc.substr(start + 8, end - start - 8);
  // The example has to name this class, or the check below fails. The first mention alone is
  // replaced, by a class that this binary registers.
  const std::string engineClass = "game_engine.units::Unit";
  auto at = text.find(engineClass);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, engineClass.size(), "tests.movie::Screen");

  TempMovie m(text);
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  auto root = load.movie->instantiateRoot();
  auto* screen = dynamic_cast<Screen*>(root->getChildByName("screen"));
  ASSERT_TRUE(screen);
  EXPECT_NE(std::find(screen->childrenAtConstruction.begin(), screen->childrenAtConstruction.end(), "next_button"),
            screen->childrenAtConstruction.end());
  // These values come from the documented example, so editing its properties there means editing
  // them here.
  EXPECT_EQ(screen->next_frame, 4u);
  EXPECT_FALSE(screen->through_LS);
  EXPECT_EQ(load.movie->soundFile("BeepSound").empty(), false);
}

}  // namespace
