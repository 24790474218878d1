// Screens and units: the memory query on creation, the buttons by name, the events they send,
// the navigator's notices, and the zones of the plain screens.
#include <gmock/gmock.h>
#include "game_engine/body/ReplaceableBody.h"
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/error/GameError.h"
#include "game_engine/units/Credits.h"
#include "game_engine/units/EndScreen.h"
#include "game_engine/units/TitleScreen.h"
#include "game_engine/units/Unit.h"
#include "game_engine/units/ScreenFixture.h"

namespace screens_test {

/// A unit that records its hooks and opens its protected operations to the tests.
class ProbeUnit : public game_engine::units::Unit {
  // Pairs with RT_DEFINE_CLASS below, which supplies the name that clip definitions use to pick
  // this class.
  RT_CLASS(ProbeUnit, game_engine::units::Unit)
  int inits = 0;
  int transitions = 0;
  // Runs inside init(), so a test can look at the screen as it stands at that very moment. It may
  // stay empty.
  std::function<void()> onInit;
  using Unit::goBack;
  using Unit::goCredits;
  using Unit::goNext;
  using Unit::goReplay;
  using Unit::print;
  using Unit::save;

 protected:
  void init() override {
    ++inits;
    if (onInit) onInit();
  }
  void transitionDone() override { ++transitions; }
};

}  // namespace screens_test

// Stands outside the namespace and takes the qualified type. The string has to match the class
// name given to lib.clip() in the tests, and the design error for a rejected next frame prints it
// too.
RT_DEFINE_CLASS(screens_test::ProbeUnit, "screens_test::ProbeUnit")

namespace screens_test {
namespace {

using game_engine::body::ReplaceableBody;
using game_engine::units::Unit;
using testing::HasSubstr;
using Done = ev::GameEventUnitDoneParameter;

class GameFrameTest : public ScreenTest {
 protected:
  /// A probe unit with the named buttons side by side, 60 px apart.
  std::shared_ptr<ProbeUnit> unitWithButtons(const std::vector<std::string>& names) {
    // Clearing the spans drops any placements the definition already holds, so the clip carries
    // just the buttons of this call. That matters where one test calls the helper several times
    // under the same clip name "unit".
    auto def = lib.clip("unit", 1, "screens_test::ProbeUnit");
    def->spans.clear();
    for (auto& n : names) rt::test::TestLibrary::place(*def, "button", n, 1, 1);
    auto unit = show<ProbeUnit>("unit");
    // The first button lands at x 100, the second at 160, which keeps them from covering each
    // other when clicked.
    for (size_t i = 0; i < names.size(); ++i) unit->getChildByName(names[i])->setX(100.0 + 60.0 * i);
    return unit;
  }
};

// One tick takes the screen through its whole creation: it collects placeholders, sends a single
// memory query, swaps in the bodies it gets back and then runs init(). The search goes through
// child entities but stops at a plain clip, so frames 5 and 4 are asked for and frame 6 is not.
TEST_F(GameFrameTest, RemembersBodiesFoundThroughEntitiesBeforeInit) {
  // Placeholders: one directly on the screen (frame 5), one inside a child entity (frame 4),
  // one inside a clip that is not an entity (frame 6, not found).
  auto holder = lib.clip("holder", 1, "game_engine.entity::Entity");
  rt::test::TestLibrary::place(*holder, "placeholder", "p4", 1, 1).properties = {{"unit", 4.0}};
  auto plain = lib.clip("plainHolder", 1);
  rt::test::TestLibrary::place(*plain, "placeholder", "p6", 1, 1).properties = {{"unit", 6.0}};
  auto def = lib.clip("unit", 1, "screens_test::ProbeUnit");
  rt::test::TestLibrary::place(*def, "placeholder", "p5", 1, 1).properties = {{"unit", 5.0}};
  rt::test::TestLibrary::place(*def, "holder", "holder", 1, 1);
  rt::test::TestLibrary::place(*def, "plainHolder", "plain", 1, 1);
  auto a = makeBody("A");
  // The navigator remembers a body for frame 4 and none for frame 5, so the one query covers both
  // a hit and a miss.
  nav->memory[4] = a;

  auto unit = show<ProbeUnit>("unit");
  auto* holderClip = dynamic_cast<rt::DisplayObjectContainer*>(unit->getChildByName("holder"));
  auto* p4 = holderClip->getChildByName("p4");
  // The placeholder is moved and scaled before the tick, because the swap happens during it. The
  // four distinct values show that the body takes over each property separately.
  p4->setX(30);
  p4->setY(40);
  p4->setScaleX(0.5);
  p4->setScaleY(0.25);
  auto* p6 = dynamic_cast<rt::DisplayObjectContainer*>(unit->getChildByName("plain"))->getChildByName("p6");
  // Holds a share in the placeholder, since the swap takes it out of its parent and the raw
  // pointer alone would not keep it alive for the parent check below.
  auto p4Keep = p4->self<rt::DisplayObject>();

  bool bodyInPlaceAtInit = false;
  // Samples the parent during init(). A check made after the tick could not tell whether the body
  // arrived before or after the hook.
  unit->onInit = [&] { bodyInPlaceAtInit = a->parent() == holderClip; };
  tick();

  auto queries = nav->of(ev::GameEvent::UNIT_MEMORY);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].paramType, "TYPE_QUERY");
  EXPECT_THAT(std::dynamic_pointer_cast<ev::GameEventUnitMemoryParameter>(queries[0].params)->requests,
              testing::ElementsAre(5u, 4u));
  EXPECT_EQ(unit->inits, 1);
  EXPECT_TRUE(bodyInPlaceAtInit);
  // The remembered object itself, in the placeholder's place and at its size.
  EXPECT_EQ(holderClip->getChildIndex(a.get()), 0);
  EXPECT_EQ(p4Keep->parent(), nullptr);
  EXPECT_DOUBLE_EQ(a->x(), 30);
  EXPECT_DOUBLE_EQ(a->y(), 40);
  EXPECT_DOUBLE_EQ(a->scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(a->scaleY(), 0.25);
  // No body for frame 5; the placeholder inside the plain clip was not even asked for.
  EXPECT_NE(unit->getChildByName("p5"), nullptr);
  EXPECT_NE(p6->parent(), nullptr);
  // Two matches the two frames asked for, not the one body found: a placeholder whose frame has no
  // body is still counted.
  EXPECT_EQ(unit->replaceableBodies().size(), 2u);
}

TEST_F(GameFrameTest, ScreenWithoutPlaceholdersStillAsksAndInitsRightAfter) {
  auto unit = unitWithButtons({});
  // 99 is neither of the plausible counts 0 and 1, so a hook that never ran cannot pass for a
  // correct result.
  size_t queriesAtInit = 99;
  unit->onInit = [&] { queriesAtInit = nav->of(ev::GameEvent::UNIT_MEMORY).size(); };
  EXPECT_EQ(unit->inits, 0);
  tick();
  EXPECT_EQ(unit->inits, 1);
  EXPECT_EQ(queriesAtInit, 1u);
  auto q = std::dynamic_pointer_cast<ev::GameEventUnitMemoryParameter>(nav->of(ev::GameEvent::UNIT_MEMORY)[0].params);
  EXPECT_TRUE(q->requests.empty());
}

// Each case clicks its button twice and counts the events of its type. The screen's own fields are
// set to values other than their defaults, so the parameters show that they were copied from the
// screen.
TEST_F(GameFrameTest, ButtonsSendTheirEventsAndOneTimeButtonsOnlyOnce) {
  struct Case {
    std::string button;
    std::string type, paramType;
    bool oneTime;
  };
  const Case cases[] = {
      {"next_button", ev::GameEvent::UNIT_DONE, Done::TYPE_NEXT, true},
      {"back_button", ev::GameEvent::UNIT_DONE, Done::TYPE_BACK, true},
      {"credits_button", ev::GameEvent::UNIT_DONE, Done::TYPE_CREDITS, true},
      {"replay_button", ev::GameEvent::UNIT_REPLAY, ev::GameEventUnitReplayParameter::TYPE_REPLAY, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Takes the previous case's screen off the navigator and forgets what was heard, so the counts
    // below belong to this case alone.
    nav->removeChildren();
    nav->heard.clear();
    auto unit = unitWithButtons({c.button});
    unit->transition_no = 2;
    unit->next_frame = 5;
    unit->through_LS = false;
    tick();
    auto* button = unit->getChildByName(c.button);
    click(*button);
    click(*button);
    std::vector<Heard> sent = nav->of(c.type);
    ASSERT_EQ(sent.size(), c.oneTime ? 1u : 2u);
    EXPECT_EQ(sent[0].paramType, c.paramType);
    // The parameter class decides which checks apply: the cast gives null for the replay event,
    // and the block after this one gives null for the three done events.
    if (auto done = std::dynamic_pointer_cast<Done>(sent[0].params)) {
      EXPECT_EQ(done->transition_no, 2u);
      if (c.paramType == Done::TYPE_NEXT) {
        EXPECT_EQ(done->next_frame, 5u);
        EXPECT_FALSE(done->through_LS);
        EXPECT_EQ(done->body, nullptr);
      }
      if (c.paramType == Done::TYPE_BACK) {
        EXPECT_EQ(done->count, 1u);
      }
    }
    if (auto replay = std::dynamic_pointer_cast<ev::GameEventUnitReplayParameter>(sent[0].params)) {
      EXPECT_TRUE(replay->with_transition);
    }
  }
}

TEST_F(GameFrameTest, GoBackCountsAtLeastOneStepAndCutsWithoutTransition) {
  struct Case {
    unsigned steps;
    bool withTransition;
    unsigned count, transition;
  };
  // With transition_no at 3, zero steps are raised to a count of 1, while 3 steps stay 3. Dropping
  // the transition sends 0 in place of the screen's number, and the last row shows that the 3 is
  // back afterwards, so the field itself was not changed.
  const Case cases[] = {{0, true, 1, 3}, {1, true, 1, 3}, {3, false, 3, 0}, {2, true, 2, 3}};
  auto unit = unitWithButtons({});
  unit->transition_no = 3;
  tick();
  for (const Case& c : cases) {
    nav->heard.clear();
    unit->goBack(c.steps, c.withTransition);
    auto sent = nav->of(ev::GameEvent::UNIT_DONE);
    ASSERT_EQ(sent.size(), 1u);
    auto p = std::dynamic_pointer_cast<Done>(sent[0].params);
    EXPECT_EQ(p->type, Done::TYPE_BACK);
    EXPECT_EQ(p->count, c.count) << "steps " << c.steps;
    EXPECT_EQ(p->transition_no, c.transition) << "steps " << c.steps;
  }
}

TEST_F(GameFrameTest, GoNextHandsTheBodyAndPrefersTheOtherFrame) {
  auto unit = unitWithButtons({});
  unit->next_frame = 4;
  unit->through_LS = true;
  unit->transition_no = 1;
  tick();
  auto body = makeBody("dressed");
  unit->addChild(body);
  // The explicit frame 7 wins over next_frame, which is 4. The call without arguments falls back
  // to that 4, so the first call did not overwrite the field.
  unit->goNext(body, 7);
  unit->goNext();
  auto sent = nav->of(ev::GameEvent::UNIT_DONE);
  ASSERT_EQ(sent.size(), 2u);
  auto first = std::dynamic_pointer_cast<Done>(sent[0].params);
  EXPECT_EQ(first->next_frame, 7u);
  EXPECT_EQ(first->body, body);
  EXPECT_TRUE(first->through_LS);
  EXPECT_EQ(first->transition_no, 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<Done>(sent[1].params)->next_frame, 4u);
  // Handing over does not move the body: it stays until the navigator changes frames.
  EXPECT_EQ(body->parent(), unit.get());
}

TEST_F(GameFrameTest, ReplaySaveAndPrintCarryTheirFields) {
  auto unit = unitWithButtons({});
  tick();
  unit->goReplay(false);
  auto clip = makeBody("picture");
  unit->save(clip, rt::Rectangle(0, 0, 1024, 768));
  unit->print(clip);
  auto replay = nav->of(ev::GameEvent::UNIT_REPLAY);
  ASSERT_EQ(replay.size(), 1u);
  EXPECT_FALSE(std::dynamic_pointer_cast<ev::GameEventUnitReplayParameter>(replay[0].params)->with_transition);
  // Saving and printing share one event type and differ in the parameter's type string; the list
  // keeps the order of the calls, save first.
  auto out = nav->of(ev::GameEvent::UNIT_OUTPUT);
  ASSERT_EQ(out.size(), 2u);
  auto save = std::dynamic_pointer_cast<ev::GameEventUnitOutputParameter>(out[0].params);
  EXPECT_EQ(save->type, "TYPE_SAVE");
  EXPECT_EQ(save->mc, clip);
  // An assertion that stops the test, because the next line dereferences the optional. Only saving
  // carries a rectangle; printing leaves it empty.
  ASSERT_TRUE(save->rect.has_value());
  EXPECT_DOUBLE_EQ(save->rect->width, 1024);
  auto print = std::dynamic_pointer_cast<ev::GameEventUnitOutputParameter>(out[1].params);
  EXPECT_EQ(print->type, "TYPE_PRINT");
  EXPECT_EQ(print->mc, clip);
  EXPECT_FALSE(print->rect.has_value());
}

TEST_F(GameFrameTest, TransitionDoneWaitsForTheCreatedScreenAndTheNextTick) {
  auto unit = unitWithButtons({});
  // The notice can come before the screen's first tick: the hook waits for its creation.
  nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
  EXPECT_EQ(unit->transitions, 0);
  tick();
  EXPECT_EQ(unit->transitions, 1);
  // Once created, a notice runs the hook at the next tick, not during the notice.
  nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
  EXPECT_EQ(unit->transitions, 1);
  tick();
  EXPECT_EQ(unit->transitions, 2);
  // Other parameter types are not the end of a transition.
  nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>("TYPE_OTHER"));
  // Two ticks rather than one, so a hook put off to the next tick would have had time to run and
  // raise the count to 3.
  tick(2);
  EXPECT_EQ(unit->transitions, 2);
}

TEST_F(GameFrameTest, RejectedNextFrameEndsTheProgramNamingTheUnit) {
  auto unit = unitWithButtons({});
  tick();
  // The notice runs in a child process, which is the one that exits, so the test program itself
  // carries on. The text is matched against what that process wrote to stderr.
  EXPECT_EXIT(nav->notify(ev::GameEvent::UNIT_ERROR, std::make_shared<ev::GameEventUnitErrorParameter>()),
              testing::ExitedWithCode(game_engine::error::GameError::EXIT_STATUS),
              HasSubstr(">>> Error [Type: Design] [Code: 104] Unit of type \"screens_test::ProbeUnit\" has a "
                        "component parameter named \"next_frame\" that has an invalid value."));
}

TEST_F(GameFrameTest, NoticesAreNotHeardOnceTheScreenHasLeftTheStage) {
  auto unit = unitWithButtons({});
  tick();
  // The local shared pointer keeps the unit alive after its removal. The silence that follows
  // therefore comes from leaving the stage, not from the unit having been destroyed, and its
  // counter can still be read.
  nav->removeChild(unit.get());
  // Would end the program if the unit still listened.
  nav->notify(ev::GameEvent::UNIT_ERROR, std::make_shared<ev::GameEventUnitErrorParameter>());
  nav->notify(ev::GameEvent::TRANSITION, std::make_shared<ev::GameEventTransitionParameter>());
  tick(2);
  EXPECT_EQ(unit->transitions, 0);
}

TEST_F(GameFrameTest, PortalButtonsOpenTheScreensZoneAndTheLogoZone) {
  auto def = lib.clip("title", 1, "game_engine.units::TitleScreen");
  rt::test::TestLibrary::place(*def, "button", "more_games_button", 1, 1);
  rt::test::TestLibrary::place(*def, "button", "logo_button", 1, 1);
  auto title = show<game_engine::units::TitleScreen>("title");
  // Both buttons were placed without a position, so one is moved aside before the clicks.
  title->getChildByName("logo_button")->setX(200);
  tick();
  click(*title->getChildByName("more_games_button"));
  click(*title->getChildByName("logo_button"));
  click(*title->getChildByName("logo_button"));  // not one-time
  // Stops the test on a wrong count, since the lines below index the list. The first link carries
  // the screen's own zone, while the logo button's link carries the button's name.
  ASSERT_EQ(links.opened().size(), 3u);
  EXPECT_THAT(links.opened()[0], HasSubstr("zone=titlescreen"));
  EXPECT_THAT(links.opened()[1], HasSubstr("zone=logo_button"));
  EXPECT_EQ(links.opened()[2], links.opened()[1]);
  // Nothing is sent to the navigator for a portal link.
  EXPECT_TRUE(nav->of(ev::GameEvent::UNIT_DONE).empty());
}

TEST_F(GameFrameTest, SocialAndStudioButtonsWithoutGameInfoOpenNothing) {
  auto def = lib.clip("credits", 1, "game_engine.units::Credits");
  rt::test::TestLibrary::place(*def, "button", "facebook_button", 1, 1);
  rt::test::TestLibrary::place(*def, "button", "kelv_logo_button", 1, 1);
  auto credits = show<game_engine::units::Credits>("credits");
  credits->getChildByName("kelv_logo_button")->setX(200);
  tick();
  // Capturing starts after the tick, so the text holds what the two clicks wrote and nothing from
  // the screen's creation.
  testing::internal::CaptureStderr();
  click(*credits->getChildByName("facebook_button"));
  click(*credits->getChildByName("kelv_logo_button"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(links.opened().empty());
  EXPECT_THAT(err, HasSubstr("\"facebook_button\" has no page to open: no game info record is published"));
  EXPECT_THAT(err, HasSubstr("\"kelv_logo_button\" has no page to open"));
}

TEST(ScreenClasses, QualifiedNamesAndZones) {
  // These tests do not use the screen fixture, so each makes its own runtime before creating any
  // objects.
  rt::Runtime runtime;
  struct Case {
    const char* cls;
    // Empty for a class that has no zone of its own, as with the two base screens.
    std::optional<std::string> zone;
  };
  const Case cases[] = {
      {"game_engine.units::GameFrame", std::nullopt},   {"game_engine.units::Unit", std::nullopt},
      {"game_engine.units::Credits", "button_credits"}, {"game_engine.units::TitleScreen", "titlescreen"},
      {"game_engine.units::EndScreen", "endScreen"},    {"game_engine.units::LevelSelect", "level_select"}};
  for (const Case& c : cases) {
    auto obj = rt::ClassRegistry::instance().create(c.cls);
    auto screen = std::dynamic_pointer_cast<game_engine::units::GameFrame>(obj);
    ASSERT_NE(screen, nullptr) << c.cls;
    EXPECT_EQ(screen->qualifiedClassName(), c.cls);
    EXPECT_EQ(screen->game_zone, c.zone) << c.cls;
    EXPECT_EQ(screen->transition_no, 0u);
    // next_frame and through_LS belong to Unit, so screens that are not units skip these default
    // checks.
    if (auto unit = std::dynamic_pointer_cast<Unit>(obj)) {
      EXPECT_EQ(unit->next_frame, 0u);
      EXPECT_TRUE(unit->through_LS);
    }
  }
  EXPECT_TRUE(rt::ClassRegistry::instance().find("game_engine.units::TitleScreen")->isSubclassOf(Unit::staticClass()));
  EXPECT_TRUE(rt::ClassRegistry::instance().find("game_engine.units::EndScreen")->isSubclassOf(Unit::staticClass()));
}

TEST(ScreenClasses, InstancePropertiesComeFromContent) {
  rt::Runtime runtime;
  rt::test::TestLibrary lib;
  auto def = lib.clip("parent", 1);
  // Properties sit on the placement, not on the clip's definition. Numbers are written as doubles
  // and arrive in unsigned fields, 2.0 as 2. All three values differ from the defaults 0, 0 and
  // true, so a property that was not applied would show.
  rt::test::TestLibrary::place(*def, "unit", "u", 1, 1).properties = {
      {"transition_no", 2.0}, {"next_frame", 6.0}, {"through_LS", false}};
  // The placement above refers to this clip by name, so the definition can follow it as long as it
  // comes before make() builds the parent.
  lib.clip("unit", 1, "game_engine.units::Unit");
  auto parent = lib.make<rt::MovieClip>("parent");
  // No tick has run: the values are already in place once the parent is built.
  auto* unit = dynamic_cast<Unit*>(parent->getChildByName("u"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->transition_no, 2u);
  EXPECT_EQ(unit->next_frame, 6u);
  EXPECT_FALSE(unit->through_LS);
}

}  // namespace
}  // namespace screens_test
