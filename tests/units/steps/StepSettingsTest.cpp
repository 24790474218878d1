// Settings, exception lists and the step cursor.
#include <gtest/gtest.h>
#include "units/steps/StepFixture.h"
#include "units/steps/step_objects/ButtonS.h"

namespace steps_test {
namespace {

using units::steps::step_objects::ButtonS;
using units::steps::step_settings::SettingsHandler;
using units::steps::step_settings::StepMouse;
using units::steps::step_settings::StepSettings;

// Settings reach the code under test through a process-wide handler, so a test first fills a
// StepSettings, hands it over with setSettings and only then asks the handler.
class StepSettingsTest : public StepTest {
 protected:
  // The singleton is looked up on every call and not kept in a member, because some tests reset it
  // between cases.
  SettingsHandler& handler() { return SettingsHandler::singleton(); }
  /// A handler whose body holds the done animation "done".
  void withDoneAnim(const std::shared_ptr<StepSettings>& s) {
    // The name set here has to equal the child's name given below, since the handler finds the
    // animation by name in the body.
    s->setActionDoneAnim("done");
    auto b = lib.make<rt::MovieClip>("plainClip");
    auto anim = lib.make<rt::MovieClip>("anim3");
    anim->setName("done");
    b->addChild(anim);
    handler().setSettings(s);
    handler().setBody(b);
  }
};

TEST_F(StepSettingsTest, WithoutSettingsNothingIsDoneAndTracesAreOn) {
  EXPECT_FALSE(handler().hasActionDoneSound("a"));
  EXPECT_FALSE(handler().hasActionDoneAnim("a"));
  EXPECT_FALSE(handler().invButtonMode());
  EXPECT_FALSE(handler().userDefinedMouse());
  EXPECT_TRUE(handler().debugTraces());
  // Even with no settings the handler supplies a cursor object, a plain StepMouse, so this is no
  // null case.
  EXPECT_EQ(handler().setupMouse()->classInfo().qualifiedName(), "units.steps.step_settings::StepMouse");
}

// Added texts are joined as they are, with no separator, and the result is split at commas. "a"
// then "b" makes the single entry "ab", which excepts neither, while "a," then "b" makes "a,b",
// which excepts both. The blank after the comma in "perie1, dus1" does not stop "dus1" from
// matching.
TEST_F(StepSettingsTest, DoneSoundExceptions) {
  struct Case {
    std::vector<const char*> added;
    const char* id;
    bool sound;
  } cases[] = {{{"perie1, dus1"}, "perie1", false},
               {{"perie1, dus1"}, "dus1", false},
               {{"perie1, dus1"}, "x", true},
               {{"a", "b"}, "a", true},  // one entry "ab"
               {{"a,", "b"}, "a", false},
               {{"a,", "b"}, "b", false},
               {{}, "a", true}};
  for (auto& c : cases) {
    // Each case starts from a new handler, so settings and lists of the case before cannot decide
    // this one.
    SettingsHandler::resetSingleton();
    auto s = std::make_shared<StepSettings>();
    // A sound has to be named here, or the answer could be false for lack of a sound and not
    // because of the exception list.
    s->setActionDoneSound("Ding");
    for (auto* t : c.added) s->addDoneSoundException(t);
    handler().setSettings(s);
    EXPECT_EQ(handler().hasActionDoneSound(c.id), c.sound) << c.id;
  }
}

// Entries are tried from left to right. In "*perie1,all" the starred entry lets perie1 keep its
// animation before "all" is reached, while dus1 falls through to "all" and loses it. In
// "all,*perie1" the "all" decides first, so the star comes too late. An id that no entry decides
// keeps the animation, as perie1 does with "dus1" and x with an empty list.
TEST_F(StepSettingsTest, DoneAnimationExceptionsFirstDecidingEntryWins) {
  struct Case {
    const char* text;
    const char* id;
    bool anim;
  } cases[] = {{"*perie1,all", "perie1", true}, {"*perie1,all", "dus1", false}, {"all,*perie1", "perie1", false},
               {"dus1", "dus1", false},         {"dus1", "perie1", true},       {"", "x", true}};
  for (auto& c : cases) {
    SettingsHandler::resetSingleton();
    auto s = std::make_shared<StepSettings>();
    s->addDoneAnimException(c.text);
    withDoneAnim(s);
    EXPECT_EQ(handler().hasActionDoneAnim(c.id), c.anim) << c.text << " / " << c.id;
  }
}

TEST_F(StepSettingsTest, AListIsParsedOnceAndLaterTextIsNotSeen) {
  auto s = std::make_shared<StepSettings>();
  s->setActionDoneSound("Ding");
  s->addDoneSoundException("a,");
  handler().setSettings(s);
  // This first question is what makes the handler parse the list, which at this point holds only
  // "a".
  EXPECT_FALSE(handler().hasActionDoneSound("a"));
  // The text is now "a,b". Parsed again it would except b, so the true answer below shows that the
  // first parse is still in use. Exceptions therefore have to be added before the first question.
  s->addDoneSoundException("b");
  EXPECT_TRUE(handler().hasActionDoneSound("b"));
}

TEST_F(StepSettingsTest, TheDoneAnimationIsFoundLateInTheBody) {
  auto s = std::make_shared<StepSettings>();
  s->setActionDoneAnim("done");
  handler().setSettings(s);
  // A search that fails for want of a body must not be remembered, as the same handler has to find
  // the animation once the body is set.
  EXPECT_EQ(handler().actionDoneAnimation(), nullptr) << "no body yet";
  withDoneAnim(s);
  ASSERT_NE(handler().actionDoneAnimation(), nullptr);
  EXPECT_EQ(handler().actionDoneAnimation()->name(), "done");
}

/// A cursor clip: frame 1 empty, frame 2 "cursor_perie1_perie2", frame 3 "cursor_dus1", frame 4 empty.
class CursorTest : public StepTest {
 protected:
  CursorTest() {
    auto m = lib.clip("cursorClip", 4);
    put(*m, "plainClip", "cursor_perie1_perie2", 2, 2);
    put(*m, "plainClip", "cursor_dus1", 3, 3);
    // This picture gives frame 1 something to show, though its name lists no tool, so an unknown
    // id can still have a visible cursor there. Frame 4 gets no child and serves as the frame
    // without a picture.
    put(*m, "plainClip", "art", 1, 1);
    // The holder stands in the place of the unit: initializeMouse looks in it for a child called
    // "mouse".
    holder = lib.make<rt::MovieClip>("plainClip");
    auto clip = lib.make<rt::MovieClip>("cursorClip");
    clip->setName("mouse");
    holder->addChild(clip);
    runtime.stage().addChild(holder);
  }
  // The settings are handed over before the StepMouse is made and initialized, so the wanted mode
  // is already in place. A second call in one test makes another StepMouse on the same clip, which
  // is not built anew.
  std::shared_ptr<StepMouse> cursor(bool userDefined) {
    auto s = std::make_shared<StepSettings>();
    s->setUserDefinedMouse(userDefined);
    SettingsHandler::singleton().setSettings(s);
    auto m = std::make_shared<StepMouse>();
    m->initializeMouse("mouse", holder.get());
    return m;
  }
  std::shared_ptr<rt::MovieClip> holder;
};

TEST_F(CursorTest, UserDefinedFramesComeFromTheCursorClipsOfEachFrame) {
  auto m = cursor(true);
  // Every part of a name between underscores becomes a key, the leading "cursor" included. That
  // word occurs on frames 2 and 3 and the later frame replaces the earlier, hence 3.
  EXPECT_EQ(m->framesById(), (std::map<std::string, int>{{"cursor", 3}, {"perie1", 2}, {"perie2", 2}, {"dus1", 3}}));
  EXPECT_EQ(m->cursorClip()->currentFrame(), 1);
  EXPECT_FALSE(m->cursorClip()->visible());
  struct Case {
    const char* id;
    // The order number rises from case to case because a repeated one would not change the cursor.
    // An id without a frame of its own falls back to frame 1.
    int order, frame;
  } cases[] = {{"perie2", 1, 2}, {"dus1", 2, 3}, {"unknown", 3, 1}};
  for (auto& c : cases) {
    m->updateMouse(StepMouse::PRE_ACTION, c.id, c.order, false, false);
    EXPECT_EQ(m->cursorClip()->currentFrame(), c.frame) << c.id;
    EXPECT_TRUE(m->cursorClip()->visible());
    EXPECT_FALSE(runtime.mouseVisible());
  }
}

TEST_F(CursorTest, TheCursorChangesOncePerGroupAndStaysOnItsLastFrame) {
  // Without user-defined frames the id plays no part: a new order number moves the clip one frame
  // on. Order 1 leads to frame 2, b repeats order 1 and changes nothing, order 2 leads to 3 and
  // order 3 to 4.
  auto m = cursor(false);
  m->updateMouse(StepMouse::PRE_ACTION, "a", 1, false, false);
  m->updateMouse(StepMouse::PRE_ACTION, "b", 1, false, false);
  EXPECT_EQ(m->cursorClip()->currentFrame(), 2);
  m->updateMouse(StepMouse::PRE_ACTION, "c", 2, false, false);
  EXPECT_EQ(m->cursorClip()->currentFrame(), 3);
  m->updateMouse(StepMouse::PRE_ACTION, "d", 3, false, false);
  EXPECT_EQ(m->cursorClip()->currentFrame(), 4);
  EXPECT_FALSE(m->cursorClip()->visible()) << "a frame without children hides the cursor";
  EXPECT_TRUE(runtime.mouseVisible());
  m->updateMouse(StepMouse::PRE_ACTION, "e", 4, false, false);
  EXPECT_EQ(m->cursorClip()->currentFrame(), 4) << "no frame past the last";
  // Order 4 is used again after the step change, and the clip, already on its last frame, stays
  // there.
  m->nextStep();
  m->updateMouse(StepMouse::PRE_ACTION, "f", 4, false, false);
  EXPECT_EQ(m->cursorClip()->currentFrame(), 4) << "a new step forgets the order number";
}

TEST_F(CursorTest, ShowingTheCursorOnAnEmptyFrameKeepsTheSystemPointer) {
  // A later use of a tool shows the cursor on the frame it is on; when an earlier change left it
  // on a frame without a picture, showing it would leave no pointer at all.
  auto m = cursor(true);
  // Frames 1 to 3 all hold a picture, so in user-defined mode the cursor is shown in each case.
  // The frame without one is reached below by counting.
  struct Case {
    const char* id;  // the change that puts the cursor on its frame
    int frame;
    bool shown;
  } cases[] = {{"perie1", 2, true}, {"unknown", 1, true}, {"dus1", 3, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case uses order 1, which would be ignored as a repeat if the step did not change first.
    m->nextStep();
    m->updateMouse(StepMouse::PRE_ACTION, c.id, 1, false, false);
    m->setMouse(false);
    m->setMouse(true);
    EXPECT_EQ(m->cursorClip()->currentFrame(), c.frame);
    EXPECT_EQ(m->cursorClip()->visible(), c.shown);
    // Exactly one of the two pointers is visible: the cursor clip or the system's.
    EXPECT_EQ(runtime.mouseVisible(), !c.shown);
  }
  auto plain = cursor(false);
  // Three different order numbers are enough to bring the clip to frame 4, where it stays.
  for (int i = 0; i < 3; ++i) plain->updateMouse(StepMouse::PRE_ACTION, "a", i, false, false);
  ASSERT_EQ(plain->cursorClip()->currentFrame(), 4) << "the empty last frame";
  plain->setMouse(true);
  EXPECT_FALSE(plain->cursorClip()->visible());
  EXPECT_TRUE(runtime.mouseVisible()) << "the system pointer stays";
}

TEST_F(CursorTest, HideRequestsHideOnlyForTheLastRegisteredId) {
  auto m = cursor(true);
  m->updateMouse(StepMouse::PRE_ACTION, "dus1", 1, false, false);
  // The two clicks register a and b. The first hide request finds more than one id, so it uses up
  // one of them and leaves the cursor visible; by the last request a is the registered id and the
  // cursor goes.
  m->updateMouse(StepMouse::PRE_BUTTON_CLICK, "a", 1, false, true);
  m->updateMouse(StepMouse::PRE_BUTTON_CLICK, "b", 1, false, true);
  m->updateMouse(StepMouse::ON_ACTION, "a", 1, true, false);
  EXPECT_TRUE(m->cursorClip()->visible()) << "another id was registered: one of them goes instead";
  EXPECT_EQ(m->registeredIds().size(), 1u);
  m->updateMouse(StepMouse::ON_ACTION, "a", 1, true, false);
  EXPECT_TRUE(m->registeredIds().count("a"));
  m->updateMouse(StepMouse::ON_ACTION, "a", 1, true, false);
  EXPECT_FALSE(m->cursorClip()->visible());
  EXPECT_TRUE(runtime.mouseVisible());
}

TEST_F(CursorTest, TheCursorFollowsThePointerUntilShutDown) {
  auto m = cursor(false);
  runtime.pointerMove(123, 45);
  ticks(1);
  EXPECT_DOUBLE_EQ(m->cursorClip()->x(), 123);
  EXPECT_DOUBLE_EQ(m->cursorClip()->y(), 45);
  m->shutdown();
  runtime.pointerMove(300, 300);
  // The tick after the move gives a cursor that still listens the chance to follow, so an
  // unchanged x means that shutdown has cut it off.
  ticks(1);
  EXPECT_DOUBLE_EQ(m->cursorClip()->x(), 123);
}

TEST_F(CursorTest, WithoutAMouseChildEveryCursorOperationDoesNothing) {
  auto empty = lib.make<rt::MovieClip>("plainClip");
  StepMouse m;
  m.initializeMouse("mouse", empty.get());
  // Hiding a cursor normally brings the system pointer back. It is hidden beforehand so that its
  // staying hidden shows that setMouse(false) did nothing.
  runtime.hideMouse();
  m.setMouse(false);
  m.updateMouse(StepMouse::PRE_ACTION, "a", 1, false, false);
  EXPECT_EQ(m.cursorClip(), nullptr);
  EXPECT_FALSE(runtime.mouseVisible());
}

/// Tool buttons outside a unit.
class ButtonSTest : public StepTest {
 protected:
  // "dus_pre" holds the same words as the real companion but in another order, and it is a tool
  // button, as only names that begin with "pre", "post" or "decor" become plain clips.
  ButtonSTest() {
    auto g = group({"pre_x_dus", "dus_pre", "dus_dus1_dus2", "post_dus", "next_button"});
    groupClip = lib.make<rt::MovieClip>(g->symbol);
    runtime.stage().addChild(groupClip);
    // getChildByName gives no ownership, so the child is fetched again by its index as a shared
    // pointer, which the wrappers need.
    button = std::dynamic_pointer_cast<game_engine::buttons::MovieButton>(
        groupClip->sharedChildAt(groupClip->getChildIndex(groupClip->getChildByName("dus_dus1_dus2"))));
    ticks(1);
  }
  std::shared_ptr<rt::MovieClip> groupClip;
  std::shared_ptr<game_engine::buttons::MovieButton> button;
};

TEST_F(ButtonSTest, NamesCompanionsAndIds) {
  auto w = std::make_shared<ButtonS>(button, groupClip.get());
  // The first part of the button's name is its name id and links it to its pre and post clips. The
  // parts after it are the action ids, so "dus" itself is not one.
  EXPECT_EQ(w->nameId(), "dus");
  EXPECT_TRUE(w->hasId("dus1"));
  EXPECT_TRUE(w->hasId("dus2"));
  EXPECT_FALSE(w->hasId("dus"));
  ASSERT_NE(w->preAction(), nullptr);
  EXPECT_EQ(w->preAction()->name(), "pre_x_dus");
  EXPECT_FALSE(w->preAction()->visible());
  EXPECT_FALSE(w->preAction()->mouseEnabled());
  EXPECT_EQ(w->postAction()->name(), "post_dus");
  EXPECT_FALSE(ButtonS::validButton("next_button"));
  EXPECT_FALSE(ButtonS::validButton("more_games_button"));
  // Navigation buttons are ruled out by their exact names, so a longer name that merely begins
  // like one still counts as a tool.
  EXPECT_TRUE(ButtonS::validButton("next_button2"));
}

TEST_F(ButtonSTest, ArmingReinstallsTheWrapperAfterAnotherTookTheButtonOver) {
  auto outer = std::make_shared<ButtonS>(button, groupClip.get());
  int calls = 0;
  outer->addClickFunction(rt::Listener::bound(outer.get(), [&calls](rt::Event&) { ++calls; }));
  // Making a second wrapper is enough to redirect the button's clicks, so outer's listener stays
  // silent although it was never removed.
  auto nested = std::make_shared<ButtonS>(button, groupClip.get());  // as nested steps wrap it again
  nested->setArmed(true);
  click(*button);
  EXPECT_EQ(calls, 0) << "the later wrapper has taken the button over";
  // Arming alone would not do: the dispatcher has to be put back first, or the click would still
  // go to the nested wrapper.
  outer->installDispatcher();
  outer->setArmed(true);
  click(*button);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace steps_test
