/*
 * Checks how clip names turn into step objects: first the splitting and number reading on plain
 * strings, then whole names passed through StepObject::initStepObject. The StepObjectTest fixture
 * makes one clip for each name and lets the reader sort it into one of six lists. The tests then
 * look objects up by position, so the order of names in a read() call matters. Text that cannot be
 * read as a number falls back to zero with a debug line, which the tests catch through the trace
 * sink.
 */
#include "units/steps/NameConvention.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "runtime/display/TestLibrary.h"
#include "runtime/display/Trace.h"
#include "units/steps/StepFixture.h"
#include "units/steps/step_objects/StepObject.h"

namespace steps_test {
namespace {

using units::steps::NameConvention;
using namespace units::steps::step_objects;

// Whitespace goes wherever it stands, even inside a component, while underscores always separate:
// n of them give n + 1 components. So "_" gives two empty ones and the empty string gives one,
// never an empty list.
TEST(NameConventionTest, SplitRemovesWhitespaceAndKeepsEmptyComponents) {
  using V = std::vector<std::string>;
  EXPECT_EQ(NameConvention::split("a__b"), (V{"a", "", "b"}));
  EXPECT_EQ(NameConvention::split("zone_ dus1"), (V{"zone", "dus1"}));
  EXPECT_EQ(NameConvention::split(" x\t_1\n_anim "), (V{"x", "1", "anim"}));
  EXPECT_EQ(NameConvention::split("_"), (V{"", ""}));
  EXPECT_EQ(NameConvention::split(""), (V{""}));
}

// A name counts when it begins with "instance" and its ninth character, if there is one, is a
// digit. "instanceX" fails on the ninth character, "myinstance1" on the beginning.
TEST(NameConventionTest, EditorNamesAreTheNinthCharacterTest) {
  struct Case {
    const char* first;
    bool editor;
  } cases[] = {{"instance12", true}, {"instance", true},     {"instance4", true},
               {"instanceX", false}, {"myinstance1", false}, {"dus1", false}};
  for (auto& c : cases) EXPECT_EQ(NameConvention::isEditorName(c.first), c.editor) << c.first;
}

TEST(NameConventionTest, OrderNumbersAndDelays) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it has to be taken out again before the
  // test returns.
  rt::setTraceSink([&](const std::string& l) { lines.push_back(l); });
  struct Case {
    const char* text;
    int32_t order;
    bool debugLine;
  } cases[] = {{"3", 3, false},     {"-2", -2, false},          {"2.9", 2, false},          {"-2.9", -2, false},
               {"", 0, false},      {"abc", 0, true},           {"1e999", 0, true},         {"Infinity", 0, true},
               {"0x10", 16, false}, {"1e12", INT32_MAX, false}, {"-1e12", INT32_MIN, false}};
  // Fractions are cut towards zero, so -2.9 gives -2. Finite values too large for 32 bits stop at
  // the limit without a debug line, but 1e999 and "Infinity" are not finite and give 0 with one.
  // Empty text gives 0 silently.
  for (auto& c : cases) {
    lines.clear();
    EXPECT_EQ(NameConvention::readOrderNumber(c.text, "x"), c.order) << c.text;
    EXPECT_EQ(!lines.empty(), c.debugLine) << c.text;
  }
  // Delays are written in milliseconds and read as seconds, 500 giving 0.5; negative ones become
  // 0.
  EXPECT_DOUBLE_EQ(NameConvention::readDelay("500", "s"), 0.5);
  EXPECT_DOUBLE_EQ(NameConvention::readDelay("-300", "s"), 0);
  lines.clear();
  EXPECT_DOUBLE_EQ(NameConvention::readDelay("a", "s"), 0);
  EXPECT_EQ(lines.size(), 1u);
  rt::setTraceSink({});
}

class StepObjectTest : public StepTest {
 protected:
  /// Reads clips of these names as one frame's step objects.
  void read(const std::vector<std::string>& names) {
    // Names are added in the order given, and a second call would append to the same lists rather
    // than start again.
    for (auto& n : names) {
      auto clip = lib.make<rt::MovieClip>("plainClip");
      clip->setName(n);
      StepObject::initStepObject(clip, actions, zones, hints, props, sounds, bars);
    }
  }
  ActionList actions;
  ZoneList zones;
  HintList hints;
  PropsList props;
  SoundList sounds;
  ProgressBarList bars;
};

TEST_F(StepObjectTest, KindsComeFromTheFirstComponent) {
  lib.clip("barClip", 1);
  // Nine names give six objects: "i_background" and the two editor names are passed over, even
  // "instance4_zone_a" with its zone part. In the sound name the third component is the delay, 250
  // ms or 0.25 s, and the identifiers start after it.
  read({"i_background", "instance31", "instance4_zone_a", "instanceX", "myinstance1", "zone_a", "hint_all", "prop_x",
        "sound_Water_250_a_b"});
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]->nameId, "instanceX");
  EXPECT_EQ(actions[1]->nameId, "myinstance1");
  EXPECT_EQ(zones.size(), 1u);
  EXPECT_EQ(hints.size(), 1u);
  EXPECT_EQ(props.size(), 1u);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]->soundName, "Water");
  EXPECT_DOUBLE_EQ(sounds[0]->delay, 0.25);
  EXPECT_TRUE(sounds[0]->hasId("a"));
  EXPECT_TRUE(sounds[0]->hasId("b"));
  EXPECT_FALSE(sounds[0]->hasId("250"));
}

TEST_F(StepObjectTest, ActionNamesGiveIdOrderKeyAndFlags) {
  read({"sampon1_1_animZoneB", "x_abc_anim", "x_-2_anim", "anim_1", "x_1_anim_startV_startI", "x_1_anim_nextV0",
        "x_1_anim_nextVq", "x_1_anim_nextV12", "x_1_anim_nextI3", "x_1_anim_nextV", "x_1_animB_anim", "x_1_nokey",
        "x_1_colorInc_preV_postI"});
  // Every name gives an action, even one without a key, so the index below is the position in the
  // list above.
  ASSERT_EQ(actions.size(), 13u);
  EXPECT_EQ(actions[0]->nameId, "sampon1");
  EXPECT_EQ(actions[0]->actionNumber, 1);
  EXPECT_EQ(actions[0]->actionKey, "animZoneB");
  ASSERT_NE(actions[0]->actionType, nullptr);
  EXPECT_EQ(actions[0]->actionType->qualifiedName(), "units.steps.action_types.button_actions::OnClickZoneAnimB");
  EXPECT_EQ(actions[1]->actionNumber, 0);
  EXPECT_EQ(actions[2]->actionNumber, -2);
  // With "anim" in first place the same component serves as both identifier and key.
  EXPECT_EQ(actions[3]->nameId, "anim");
  EXPECT_EQ(actions[3]->actionKey, "anim");
  // Both start flags are present here, and the later one, "startI", wins.
  EXPECT_EQ(actions[4]->start_visible, Action::INVISIBLE_START_ACTION);
  // Count 0 never acts; two digits are no flag at all.
  EXPECT_EQ(actions[5]->next_visible, Action::VISIBLE_NEXT_ACTION);
  EXPECT_EQ(actions[5]->next_visible_ord_nr, 0);
  EXPECT_EQ(actions[6]->next_visible_ord_nr, 0);
  EXPECT_EQ(actions[7]->next_visible, Action::VISIBLE_NONE);
  EXPECT_EQ(actions[8]->next_visible, Action::INVISIBLE_NEXT_ACTION);
  EXPECT_EQ(actions[8]->next_visible_ord_nr, 3);
  // A flag without a count acts once, unlike "nextVq", whose unreadable count gives 0.
  EXPECT_EQ(actions[9]->next_visible_ord_nr, 1);
  EXPECT_EQ(actions[10]->actionKey, "animB");  // the first key wins
  EXPECT_EQ(actions[11]->actionKey, "");
  EXPECT_EQ(actions[11]->actionType, nullptr);
  // A colouring key reads its behaviour class like the others.
  EXPECT_EQ(actions[12]->actionKey, "colorInc");
  ASSERT_NE(actions[12]->actionType, nullptr);
  EXPECT_EQ(actions[12]->actionType->qualifiedName(), "units.steps.action_types.button_actions::ColoringIncrAlphaB");
  EXPECT_EQ(actions[12]->pre_visible, Action::VISIBLE_PRE_ACTION);
  EXPECT_EQ(actions[12]->post_visible, Action::INVISIBLE_POST_ACTION);
}

// The word "all" matches any identifier for zones and hints only. A prop takes it literally, and a
// sound does not match others by it. Matching is case-sensitive.
TEST_F(StepObjectTest, IdMatchingPerKind) {
  read({"zone_all", "zone_a_b", "hint_all", "prop_all", "sound_S_0_all", "zone_ a"});
  EXPECT_TRUE(zones[0]->hasId("anything"));
  EXPECT_TRUE(zones[1]->hasId("b"));
  EXPECT_FALSE(zones[1]->hasId("A"));
  EXPECT_TRUE(zones[2]->hasId("a"));  // the blank is not there
  EXPECT_TRUE(hints[0]->hasId("x"));
  EXPECT_FALSE(props[0]->hasId("x"));
  EXPECT_TRUE(props[0]->hasId("all"));
  EXPECT_FALSE(sounds[0]->hasId("x"));
}

// In "sound_Water_a" the "a" stands where the delay belongs, so it is used up as a bad number and
// is not an identifier. "sound_Bubbles" has no delay at all. Each is reported once.
TEST_F(StepObjectTest, SoundWithoutANumberDelayTakesZeroAndSaysSo) {
  read({"sound_Water_a", "sound_Bubbles"});
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_DOUBLE_EQ(sounds[0]->delay, 0);
  EXPECT_FALSE(sounds[0]->hasId("a"));
  EXPECT_DOUBLE_EQ(sounds[1]->delay, 0);
  int lines = 0;
  for (auto& t : traces)
    if (t.find("sound_Water_a") != std::string::npos || t.find("sound_Bubbles") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2);
}

TEST_F(StepObjectTest, HintSharedByTwoActionsHidesWhenBothTookItBack) {
  read({"hint_all"});
  auto& h = *hints[0];
  EXPECT_FALSE(h.obj->mouseEnabled());
  EXPECT_FALSE(h.obj->mouseChildren());
  auto a = lib.make<rt::MovieClip>("plainClip");
  a->setName("a_1_anim");
  auto b = lib.make<rt::MovieClip>("plainClip");
  b->setName("b_1_anim");
  // The hint keeps track of which clips asked for it, so it stays visible until the last of them
  // takes it back.
  h.makeVisible(*a);
  h.makeVisible(*b);
  h.makeInvisible(*a);
  EXPECT_TRUE(h.obj->visible());
  h.makeInvisible(*b);
  EXPECT_FALSE(h.obj->visible());
  EXPECT_EQ(h.obj->currentFrame(), 1);
}

}  // namespace
}  // namespace steps_test
