/*
 * Runs short command scripts against a small stage and checks what the display objects received,
 * how many ticks passed and the exact error texts. Constructing a runner already parses the
 * script, so the tests can read the parse error before anything runs. The fixture then alternates
 * the runner's step with a runtime tick until the script ends, after which the finished and failed
 * states are checked. Two tests outside the fixture check how scribble rows are spaced and that
 * they follow scaled content.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/automation/ScriptRunner.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace {

// FancyWidget derives from Widget so that class paths can be checked against base classes too:
// @Widget finds both boxes, @FancyWidget just one.
class Widget : public rt::Sprite {
  RT_CLASS(Widget, rt::Sprite)
};
class FancyWidget : public Widget {
  RT_CLASS(FancyWidget, Widget)
};

}  // namespace

// The part after "::" is what an @ path names, while the tree dump prints the full string.
RT_DEFINE_CLASS(Widget, "tests.automation::Widget")
RT_DEFINE_CLASS(FancyWidget, "tests.automation::FancyWidget")

namespace {

// Makes a named, filled 40 x 40 box. The fill gives it bounds to aim at: placed at 100,100 it
// spans 100..140 on both axes and has its centre at 120,120.
template <class T = rt::Sprite>
std::shared_ptr<T> box(const std::string& name, double x, double y) {
  auto s = std::make_shared<T>();
  s->setName(name);
  s->setX(x);
  s->setY(y);
  s->graphics().beginFill(0xff00ff);
  s->graphics().drawRect(0, 0, 40, 40);
  return s;
}

// Both boxes are called "item" on purpose, so a path needs an index to tell them apart. The first,
// a, spans 100..140 and the second, b, spans 200..240 across; both span 100..140 down. The order
// of the addChild calls decides which is item#1.
class Script : public ::testing::Test {
 protected:
  rt::Runtime runtime{800, 600, 30};
  std::shared_ptr<rt::Sprite> panel = box("panel", 0, 0);
  std::shared_ptr<FancyWidget> a = box<FancyWidget>("item", 100, 100);
  std::shared_ptr<Widget> b = box<Widget>("item", 200, 100);
  void SetUp() override {
    panel->addChild(a);
    panel->addChild(b);
    runtime.stage().addChild(panel);
  }
  /// Runs the script to its end with ticks in between; returns the number of ticks.
  int run(platform::ScriptRunner& s, int limit = 2000) {
    // The step before the last tick check still counts: when beforeTick returns false no tick
    // follows, so commands carried out in that final call add nothing to the result. A script that
    // ends in its first call gives 0. The limit keeps a script that never ends from hanging the
    // test.
    int n = 0;
    while (s.beforeTick() && n < limit) {
      runtime.tick();
      ++n;
    }
    return n;
  }
};

TEST_F(Script, PathsMatchNamesClassesAndIndexes) {
  struct Case {
    const char* path;
    size_t count;
    rt::DisplayObject* selected;
  };
  std::string err;
  // Without an index the last match is selected, so "item" gives b. Indexes start at 1, and they
  // affect the selection but not the number of matches: "item#3" still matches 2 objects yet
  // selects none.
  const Case cases[] = {{"item", 2, b.get()},         {"item#1", 2, a.get()},       {"panel/item#2", 2, b.get()},
                        {"@Widget", 2, b.get()},      {"@FancyWidget", 1, a.get()}, {"@Sprite/item", 2, b.get()},
                        {"nothing/item", 0, nullptr}, {"item#3", 2, nullptr}};
  for (auto& c : cases) {
    auto p = platform::ObjectPath::parse(c.path, &err);
    EXPECT_TRUE(err.empty()) << c.path;
    EXPECT_EQ(p.matches(runtime.stage(), false).size(), c.count) << c.path;
    EXPECT_EQ(p.select(runtime.stage(), false), c.selected) << c.path;
  }
  // With the last argument true, hidden objects are passed over, so "item" falls back to a. Hiding
  // the panel then rules out a as well, although its own visible flag is still set.
  b->setVisible(false);
  EXPECT_EQ(platform::ObjectPath::parse("item", &err).select(runtime.stage(), true), a.get());
  panel->setVisible(false);
  EXPECT_EQ(platform::ObjectPath::parse("item", &err).select(runtime.stage(), true), nullptr);
  for (const char* bad : {"a//b", "item#0", "item#x", "@"}) {
    // Cleared for each path, or the message left by the previous bad path would make this one
    // pass.
    err.clear();
    platform::ObjectPath::parse(bad, &err);
    EXPECT_FALSE(err.empty()) << bad;
  }
}

TEST_F(Script, ClickPressesAndReleasesOnTheCentre) {
  std::vector<std::string> seen;
  a->addEventListener(
      rt::MouseEvent::CLICK, rt::Listener::fn([&](rt::Event& e) {
        auto& m = static_cast<rt::MouseEvent&>(e);
        seen.push_back("click " + std::to_string(int(m.stageX())) + "," + std::to_string(int(m.stageY())));
      }));
  // A '#' at the start of the line or after blanks opens a comment, while the one inside item#1
  // belongs to the path.
  platform::ScriptRunner s(runtime, "# comment\nclick item#1  # trailing\nexpect item#1 visible\n", "t.script",
                           nullptr);
  ASSERT_EQ(s.parseError(), "");
  int ticks = run(s);
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(seen, std::vector<std::string>{"click 120,120"});
  // The third beforeTick releases the button, carries out the expect line and ends the script, so
  // no third tick is counted.
  EXPECT_EQ(ticks, 2);  // move, tick, press, tick, release
}

TEST_F(Script, FailuresNameTheLineAndWhy) {
  struct Case {
    const char* script;
    const char* failure;
  };
  const Case cases[] = {
      {"wait 1\nexpect item count 3\n", "t:2: expect item count 3: found 2 matches"},
      {"until ghost max 5\n", "t:1: until ghost max 5: no visible object matched in time"},
      {"click ghost\n", "t:1: click ghost: no visible object matches ghost"},
      {"expect item#1 frame 2\n", "t:1: expect item#1 frame 2: the object is not a clip"},
      {"expect item hidden\n", "t:1: expect item hidden: a matching object is visible"},
  };
  for (auto& c : cases) {
    platform::ScriptRunner s(runtime, c.script, "t", nullptr);
    ASSERT_EQ(s.parseError(), "") << c.script;
    run(s);
    EXPECT_TRUE(s.failed()) << c.script;
    EXPECT_EQ(s.failure(), c.failure);
  }
}

TEST_F(Script, UntilIdleWaitsForEveryBusyTokenToGo) {
  // The runtime counts as busy for as long as this token is held. It is let go during tick 5, so
  // the sixth beforeTick finds the runtime idle, runs the expect line and ends with 5 ticks
  // counted.
  std::shared_ptr<const void> busy = runtime.busyToken();
  int ticksSeen = 0;
  runtime.stage().addEventListener(rt::Event::ENTER_FRAME, rt::Listener::fn([&](rt::Event&) {
                                     if (++ticksSeen == 5) busy.reset();  // the change ends in tick 5
                                   }));
  platform::ScriptRunner s(runtime, "until idle max 20\nexpect item count 2\n", "i", nullptr);
  ASSERT_EQ(s.parseError(), "");
  EXPECT_EQ(run(s), 5);
  EXPECT_TRUE(s.finished());

  // Busy for good: it fails after its limit, naming why.
  busy = runtime.busyToken();
  // Keeps the listener's counter past 5, so the new token is not released and the wait has to run
  // into its limit of 3 ticks.
  ticksSeen = 100;
  platform::ScriptRunner late(runtime, "until idle max 3\n", "i", nullptr);
  EXPECT_EQ(run(late), 3);
  EXPECT_TRUE(late.failed());
  EXPECT_EQ(late.failure(), "i:1: until idle max 3: still busy (a screen change has not ended) in time");
}

TEST_F(Script, ATreeIntoAMissingFolderNamesTheFolder) {
  // The path is well formed, so this is a failure while running and not a parse error. The message
  // has to name the folder alone, without the file name, along with the system's own text.
  platform::ScriptRunner s(runtime, "tree no/such/folder/tree.json\n", "t", nullptr);
  run(s);
  ASSERT_TRUE(s.failed());
  EXPECT_NE(s.failure().find("'no/such/folder'"), std::string::npos) << s.failure();
  EXPECT_NE(s.failure().find("No such file or directory"), std::string::npos) << s.failure();
}

TEST_F(Script, BadCommandsAreRejectedBeforeRunning) {
  for (const char* bad : {"jump 3\n", "wait\n", "wait x\n", "key enter\n", "drag item to\n", "drag item to 3,4 in 0\n",
                          "expect item blue\n", "move 1\n", "until idle max\n", "until idle 5\n", "stroke 1,2\n",
                          "stroke 1,2 3,4 in 0\n", "stroke 1,2 in 3\n", "stroke 1,2 item#x@0.5,0.5\n"}) {
    platform::ScriptRunner s(runtime, std::string("wait 1\n") + bad, "bad", nullptr);
    EXPECT_NE(s.parseError().find("bad:2: "), std::string::npos) << bad << " -> " << s.parseError();
  }
}

TEST_F(Script, DragMovesInStepsAndTreeDumps) {
  // Dragging keeps the offset between the pointer and the box. The press lands on the centre at
  // 120,120, which is 20,20 inside the box, so a release at 320,220 leaves its corner at 300,200.
  a->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::fn([&](rt::Event&) { a->startDrag(); }));
  a->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener::fn([&](rt::Event&) { a->stopDrag(); }));
  platform::ScriptRunner s(runtime, "drag item#1 to 320,220 in 4\n", "d", nullptr);
  int ticks = run(s);
  EXPECT_TRUE(s.finished());
  // One tick after the press and one for each of the 4 movements; the release comes in the step
  // after them, with no tick of its own.
  EXPECT_EQ(ticks, 5);
  EXPECT_DOUBLE_EQ(a->x(), 300);
  EXPECT_DOUBLE_EQ(a->y(), 200);
  std::string tree = platform::ScriptRunner::treeJson(runtime.stage());
  EXPECT_NE(tree.find("\"tests.automation::FancyWidget\""), std::string::npos);
  EXPECT_NE(tree.find("\"panel\""), std::string::npos);
}

TEST_F(Script, ATreeWriterTakesTheTreeInsteadOfTheFile) {
  std::vector<std::pair<std::string, std::string>> written;
  platform::ScriptRunner s(runtime, "tree one.json\ntree /no/such/two.json\n", "t", nullptr);
  // Once a writer is set, the runner hands it the file name and the JSON text and leaves the disk
  // alone. Returning false fails the command, and the text put in *why becomes the reason in the
  // failure message. The second call refuses so that both outcomes are covered.
  s.setTreeWriter([&](const std::string& file, const std::string& text, std::string* why) {
    written.emplace_back(file, text);
    if (written.size() == 2) {
      *why = "refused by the writer";
      return false;
    }
    return true;
  });
  run(s);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].first, "one.json");
  EXPECT_EQ(written[0].second, platform::ScriptRunner::treeJson(runtime.stage()));
  EXPECT_FALSE(std::filesystem::exists("one.json"));
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.failure(), "t:2: tree /no/such/two.json: refused by the writer");
}

TEST_F(Script, StrokePressesMovesThroughEveryPointAndReleases) {
  // Every pointer event the stage sees, as "kind x,y".
  std::vector<std::string> seen;
  // The listener copies the kind pointer because the parameter is gone once log returns; the
  // callers pass string literals, which outlive the listeners. The seen vector is captured by
  // reference and shared by all three.
  auto log = [&](const char* kind) {
    return rt::Listener::fn([&seen, kind](rt::Event& e) {
      auto& m = static_cast<rt::MouseEvent&>(e);
      seen.push_back(std::string(kind) + " " + std::to_string(int(m.stageX())) + "," + std::to_string(int(m.stageY())));
    });
  };
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, log("down"));
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_MOVE, log("move"));
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_UP, log("up"));
  // item#2 spans 200..240 x 100..140: its top middle and bottom middle, then a plain point.
  platform::ScriptRunner s(runtime, "stroke item#2@0.5,0 item#2@0.5,1 300,140 in 2\n", "s", nullptr);
  ASSERT_EQ(s.parseError(), "");
  int ticks = run(s);
  EXPECT_TRUE(s.finished()) << s.failure();
  EXPECT_EQ(ticks, 5);  // press, then one movement per tick along two segments of 2, then release
  // The pointer is moved to the first point before the press. Each segment then takes two equal
  // steps, so its middle shows up too: 220,120 on the way down and 260,140 on the way to 300,140.
  std::vector<std::string> want{"move 220,100", "down 220,100", "move 220,120", "move 220,140",
                                "move 260,140", "move 300,140", "up 300,140"};
  EXPECT_EQ(seen, want);
}

TEST_F(Script, ScribbleSweepsRowsAcrossTheBoundsAndMayHoldTheButton) {
  std::vector<rt::Point> moves;
  int downs = 0, ups = 0;
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::fn([&](rt::Event&) { ++downs; }));
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener::fn([&](rt::Event&) { ++ups; }));
  runtime.stage().addEventListener(rt::MouseEvent::MOUSE_MOVE, rt::Listener::fn([&](rt::Event& e) {
                                     auto& m = static_cast<rt::MouseEvent&>(e);
                                     moves.push_back({m.stageX(), m.stageY()});
                                   }));
  // item#2 spans 200..240 x 100..140: two rows apart (40 high, rows about 24 apart).
  platform::ScriptRunner s(runtime, "scribble item#2 in 10 hold\nscribble item#2 in 10\n", "s", nullptr);
  ASSERT_EQ(s.parseError(), "");
  run(s);
  EXPECT_TRUE(s.finished()) << s.failure();
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 1) << "the first scribble holds the button";
  ASSERT_FALSE(moves.empty());
  // The limits start far outside the stage, so the first move replaces all four.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  int turns = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    minX = std::min(minX, moves[i].x), maxX = std::max(maxX, moves[i].x);
    minY = std::min(minY, moves[i].y), maxY = std::max(maxY, moves[i].y);
    // Two successive horizontal steps with opposite signs have a negative product, which marks a
    // reversal. It takes three points, hence i >= 2. The list holds the moves of both scribbles.
    if (i >= 2 && (moves[i].x - moves[i - 1].x) * (moves[i - 1].x - moves[i - 2].x) < 0) ++turns;
  }
  EXPECT_GE(minX, 200);
  EXPECT_LE(maxX, 240);
  EXPECT_GE(minY, 100);
  EXPECT_LE(maxY, 140);
  // The sweep need not touch the very edges of the 40 pixel box, but it must cover more than 35 of
  // them in each direction.
  EXPECT_GT(maxX - minX, 35) << "each row crosses the object";
  EXPECT_GT(maxY - minY, 35) << "the rows go from top to bottom";
  EXPECT_GE(turns, 2) << "a zigzag, not one line";
}

TEST_F(Script, ScribbleArgumentsAreChecked) {
  for (const char* bad : {"scribble\n", "scribble item#2 in 0\n", "scribble item#2 by 3\n", "scribble a b c d\n"}) {
    platform::ScriptRunner s(runtime, bad, "s", nullptr);
    EXPECT_NE(s.parseError(), "") << bad;
  }
}

TEST_F(Script, AnchoredPointsNeedAVisibleObject) {
  // Visibility is looked up when the command runs, so the script still parses. With b hidden only
  // one visible item is left and item#2 has no match. The message names the path without its
  // anchor.
  b->setVisible(false);
  platform::ScriptRunner s(runtime, "stroke item#1@0,0 item#2@1,1\n", "a", nullptr);
  ASSERT_EQ(s.parseError(), "");
  run(s);
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.failure(), "a:1: stroke item#1@0,0 item#2@1,1: no visible object matches item#2");
}

}  // namespace

// The game scales its art to the device; a scribble must sweep the same points of the art at
// any device size, or a step that needs a given share of an area scrubbed passes at one size
// and not at another.
TEST(ScriptScribble, SweepsTheSameContentPointsAtAnyDeviceSize) {
  struct Sweep {
    std::vector<rt::Point> points;  // in content pixels
    int ticks = 0;
  };
  // Plays the same scribble on a fresh runtime of the given size and returns the pointer positions
  // in content pixels with the number of ticks taken.
  auto sweep = [](int width, int height) {
    rt::Runtime runtime{width, height, 30};
    auto content = std::make_shared<rt::Sprite>();  // the art, made for 800 x 600
    // Dividing by a double matters: with integers 1024 / 800 would be 1, not 1.28. The two scales
    // may differ, as at 1920 x 1080, where they are 2.4 and 1.8.
    content->setScaleX(width / 800.0);
    content->setScaleY(height / 600.0);
    auto area = std::make_shared<rt::Sprite>();
    area->setName("area");
    area->setX(100);
    area->setY(50);
    area->graphics().beginFill(0xff00ff);
    area->graphics().drawRect(0, 0, 300, 200);
    content->addChild(area);
    runtime.stage().addChild(content);
    Sweep out;
    runtime.stage().addEventListener(rt::MouseEvent::MOUSE_MOVE, rt::Listener::fn([&](rt::Event& e) {
                                       auto& m = static_cast<rt::MouseEvent&>(e);
                                       // Undoes the content's scale, so points from different
                                       // device sizes can be compared directly.
                                       out.points.push_back(content->globalToLocal({m.stageX(), m.stageY()}));
                                     }));
    platform::ScriptRunner s(runtime, "scribble area in 40\n", "s", nullptr);
    // Tells the runner the size the art was made for, so the row spacing can be worked out in
    // content pixels and not in device pixels.
    s.setContentSize([] { return rt::Point{800, 600}; });
    // EXPECT is needed here because a fatal ASSERT may only be used in a function returning void,
    // and this lambda returns a Sweep.
    EXPECT_EQ(s.parseError(), "");
    while (s.beforeTick() && out.ticks < 1000) {
      runtime.tick();
      ++out.ticks;
    }
    EXPECT_TRUE(s.finished()) << s.failure();
    return out;
  };
  Sweep base = sweep(800, 600);
  // Rows about 19 content pixels apart over the 192 high sweep: eleven rows, twelve legs across,
  // eleven reversals of the horizontal direction.
  int turns = 0;
  double last = 0;
  for (size_t i = 1; i < base.points.size(); ++i) {
    double dx = base.points[i].x - base.points[i - 1].x;
    // Steps without horizontal movement are skipped and last keeps its value, so moving down to
    // the next row does not hide a reversal. As last starts at 0, the first leg does not count as
    // a turn.
    if (std::abs(dx) < 1e-9) continue;
    if (dx * last < 0) ++turns;
    last = dx;
  }
  EXPECT_EQ(turns, 11);
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2560, 1440}}) {
    Sweep other = sweep(w, h);
    EXPECT_EQ(other.ticks, base.ticks) << w << "x" << h;
    // Must be fatal: the loop below indexes both lists by the same i.
    ASSERT_EQ(other.points.size(), base.points.size()) << w << "x" << h;
    for (size_t i = 0; i < base.points.size(); ++i) {
      EXPECT_NEAR(other.points[i].x, base.points[i].x, 1e-6) << w << "x" << h << " move " << i;
      EXPECT_NEAR(other.points[i].y, base.points[i].y, 1e-6) << w << "x" << h << " move " << i;
    }
  }
}

// The expected count is the height divided by the spacing, rounded up, with a minimum of two: 96 /
// 24 gives 4, while 97 / 24 is about 4.04 and gives 5. A quotient that should be whole must not
// gain a row through floating-point rounding, which the cases for 3 and 7 rows check.
TEST(ScriptScribble, RowsAreSpacedEvenlyOverTheHeight) {
  struct Case {
    double deviceHeight, rowPixels;
    int rows;
  };
  for (const Case& c : {
           Case{10, 24, 2},                        // at least two rows, however small
           Case{96, 24, 4},                        // exactly four rows 24 apart
           Case{97, 24, 5},                        // a little more needs another row
           Case{24 * 3, 18.75 * 1.28, 3},          // 1024 x 768: exactly three, whatever the rounding
           Case{18.75 * 1.8 * 7, 18.75 * 1.8, 7},  // 1920 x 1080
           Case{100, 0, 5},                        // no usable spacing: 24 device pixels
       }) {
    EXPECT_EQ(platform::ScriptRunner::scribbleRows(c.deviceHeight, c.rowPixels), c.rows)
        << c.deviceHeight << " by " << c.rowPixels;
  }
}
