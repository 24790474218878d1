/*
 * Drives the button classes with simulated pointer input and checks the frames they show, the
 * handlers they call, the sounds they start and the links they open. In the pointer tests a button
 * is made from an in-code clip, put on the stage and ticked once, so that it has taken up its zone
 * and the pointer's position; after that, moves, presses and releases take effect without further
 * ticks. Switch state is read back from the SoundList singleton and opened addresses from the
 * fixture's recorder. PulseThumb has no pointer path here: its scale is sampled tick by tick.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/buttons/LogoButton.h"
#include "game_engine/buttons/MovieButton.h"
#include "game_engine/buttons/MusicButton.h"
#include "game_engine/buttons/PulseThumb.h"
#include "game_engine/buttons/SoundsButton.h"
#include "game_engine/buttons/SwitchButton.h"
#include "game_engine/buttons/Thumb.h"
#include "game_engine/buttons/ButtonFixture.h"
#include "game_engine/entity/ZonedEntity.h"
#include "game_engine/network/Network.h"

using namespace game_engine::buttons;
using game_engine::entity::ZonedEntity;
using game_engine::network::Network;
using game_engine::sound::SoundList;

namespace {

// Class names as the clip library takes them, package and class joined by a double colon. The name
// given to make has to match its template argument, since it decides which class the clip's symbol
// is built as.
constexpr const char* BASE = "game_engine.buttons::BaseButton";
constexpr const char* MOVIE = "game_engine.buttons::MovieButton";

// Takes the name of the shared fixture on purpose of the suite name and adds a zoned screen and a
// click count to it. The base must stay qualified, because the unqualified name means this class
// from here on.
class ButtonTest : public enginetest::ButtonTest {
 protected:
  // Puts an entity with the given zone on the stage, where buttons added below it can learn that
  // zone. Pass nullopt for a screen without one.
  std::shared_ptr<ZonedEntity> screen(const std::optional<std::string>& zone) {
    auto s = std::make_shared<ZonedEntity>();
    s->game_zone = zone;
    stage().addChild(s);
    return s;
  }
  int clicks = 0;
  // Each call gives a new listener, but all of them raise the same `clicks`, so a test with
  // several wired buttons gets one total. The listener holds a reference to the fixture's member
  // and must not be called after the test has ended.
  BaseButton::ClickFunction counter() {
    return rt::Listener::fn([&count = clicks](rt::Event&) { ++count; });
  }
};

// The pointer is already at rest over the square when the button arrives, so no move event will
// announce it. The button finds the pointer itself on its first tick, which is why the normal
// frame is still expected before that tick.
TEST_F(ButtonTest, MovieButtonCreatedUnderThePointerShowsHover) {
  moveTo(20, 20);
  auto b = make<MovieButton>(MOVIE, "play_button");
  stage().addChild(b);
  EXPECT_EQ(b->currentFrame(), MovieButton::NORMAL_FRAME);
  ticks(1);
  EXPECT_EQ(b->currentFrame(), MovieButton::ROLL_FRAME);
  EXPECT_TRUE(b->inside());
}

// A click needs a press and a release over the button with no leaving in between. In "idoiu" the
// pointer leaves while held and comes back: the release gives no click, yet the button ends on the
// roll frame because the pointer is over it. "odiu" fails as well, since its press began outside.
TEST_F(ButtonTest, MovieButtonLooksAndClicksAlongPointerPaths) {
  struct Case {
    const char* path;  // i: move inside, o: move outside, d: press, u: release
    int clicks;
    int frame;
  } cases[] = {
      {"idu", 1, MovieButton::ROLL_FRAME},   {"idou", 0, MovieButton::NORMAL_FRAME},
      {"idoiu", 0, MovieButton::ROLL_FRAME}, {"odiu", 0, MovieButton::ROLL_FRAME},
      {"id", 0, MovieButton::CLICK_FRAME},   {"ioi", 0, MovieButton::ROLL_FRAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts every path from outside, so that the first 'i' is a real entry and not a move within
    // the square left over from the previous case.
    moveTo(300, 300);
    auto b = make<MovieButton>(MOVIE, "next_button");
    stage().addChild(b);
    ticks(1);
    clicks = 0;
    b->setClickFunction(counter());
    for (const char* p = c.path; *p; ++p) {
      switch (*p) {
        case 'i':
          moveTo(25, 25);
          break;
        case 'o':
          moveTo(300, 300);
          break;
        case 'd':
          press();
          break;
        case 'u':
          release();
          break;
      }
    }
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(b->currentFrame(), c.frame);
    // The path "id" ends with the pointer still down. Without this release the next case would
    // begin in a pressed state.
    if (runtime.pointerIsDown()) release();
    // The next case puts its button at the same place, so the old one has to go or both would lie
    // under the pointer.
    stage().removeChild(b.get());
  }
}

// Unlike MovieButton, the base class does not ask where the press began: here it happens at 300,
// 300 and the release at 25, 25 still counts. After removeClickFunction the same gesture leaves
// the count at 1.
TEST_F(ButtonTest, BaseButtonClicksOnAnyReleaseOverIt) {
  auto b = make<BaseButton>(BASE, "toggle", 0, 0, 1);
  stage().addChild(b);
  ticks(1);
  b->setClickFunction(counter());
  EXPECT_TRUE(b->buttonMode());
  moveTo(300, 300);
  press();
  moveTo(25, 25);
  release();
  EXPECT_EQ(clicks, 1);
  b->removeClickFunction();
  press();
  release();
  EXPECT_EQ(clicks, 1);
}

// Only the click sound is registered. Rolling over the button must therefore start no channel and
// must not fail on the missing hover name, while the press brings the number of active channels
// from 0 to 1.
TEST_F(ButtonTest, PressPlaysClickAndRollOverAsksForTheUnregisteredHover) {
  auto click = SoundList::singleton().addSound(rig.tone(200), MovieButton::CLICK_SOUND_NAME, false);
  auto b = make<MovieButton>(MOVIE, "credits_button");
  stage().addChild(b);
  ticks(1);
  moveTo(25, 25);
  EXPECT_FALSE(SoundList::singleton().has(MovieButton::HOVER_SOUND_NAME));
  EXPECT_EQ(rig.mixer.activeChannels(), 0u);
  press();
  EXPECT_TRUE(click->isPlaying);
  EXPECT_EQ(rig.mixer.activeChannels(), 1u);
}

TEST_F(ButtonTest, OneTimeButtonDisablesItselfBeforeItsHandler) {
  auto b = make<MovieButton>(MOVIE, "next_button");
  stage().addChild(b);
  ticks(1);
  // Starts as true so that the later check can only pass if the handler ran and saw the button
  // already disabled.
  bool enabledInHandler = true;
  BaseButton::setButtonNameClick(&stage(), "next_button", rt::Listener::fn([&](rt::Event&) {
    ++clicks;
    enabledInHandler = b->enabled();
  }),
                                 true);
  moveTo(25, 25);
  press();
  release();
  // The click has left the button disabled: it is back on its normal frame although the pointer
  // has not moved away, and a second press and release change nothing.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(enabledInHandler);
  EXPECT_EQ(b->currentFrame(), MovieButton::NORMAL_FRAME);
  EXPECT_FALSE(b->buttonMode());
  EXPECT_FALSE(b->mouseEnabled());
  press();
  release();
  EXPECT_EQ(clicks, 1);
  // Enabled again, it clicks again (the one-time flag stays).
  b->setEnabled(true);
  // Moves by one pixel and stays on the square, which gives the enabled button a pointer event
  // before the press.
  moveTo(26, 26);
  press();
  release();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(b->enabled());
}

// The fourth argument of setButtonNameClick makes the buttons one-time, the fifth switches from
// exact to contained names. "item" matches no child exactly, so the first call wires nothing; as a
// contained name it reaches "item_2_1" and "my_item". The clip "item_plain" matches by name too,
// but is no button and has to be passed over.
TEST_F(ButtonTest, WiringByNameExactOrContainedAndByType) {
  auto parent = std::make_shared<rt::MovieClip>();
  auto item = make<BaseButton>(BASE, "item_2_1");
  auto mine = make<MovieButton>(MOVIE, "my_item");
  auto other = make<BaseButton>(BASE, "other");
  auto plain = lib.make("sym_plain");  // unknown symbol: null, not added
  EXPECT_EQ(plain, nullptr);
  auto notButton = std::make_shared<rt::MovieClip>();
  notButton->setName("item_plain");
  for (auto c : std::vector<std::shared_ptr<rt::DisplayObject>>{item, mine, other, notButton}) parent->addChild(c);

  BaseButton::setButtonNameClick(parent.get(), "item", counter());
  EXPECT_FALSE(item->clickFunction());
  BaseButton::setButtonNameClick(parent.get(), "item", counter(), true, true);
  EXPECT_TRUE(item->clickFunction());
  EXPECT_TRUE(item->oneTime());
  EXPECT_TRUE(mine->clickFunction());
  EXPECT_FALSE(other->clickFunction());
  // A name without a match and a null parent are both accepted and do nothing.
  BaseButton::setButtonNameClick(parent.get(), "missing", counter());
  BaseButton::setButtonNameClick(nullptr, "item", counter());

  // Removing by contained name clears the one-time flag along with the handler, so a button wired
  // again later does not inherit it.
  BaseButton::removeButtonNameClick(parent.get(), "item", true);
  EXPECT_FALSE(item->clickFunction());
  EXPECT_FALSE(item->oneTime());
  EXPECT_FALSE(mine->clickFunction());

  // Wiring by type reaches only buttons of the requested class: asked for MovieButton, it leaves
  // the plain BaseButton "item_2_1" without a handler. Asking for BaseButton then wires the plain
  // ones.
  BaseButton::setButtonTypeClick<MovieButton>(parent.get(), counter());
  EXPECT_TRUE(mine->clickFunction());
  EXPECT_FALSE(item->clickFunction());
  BaseButton::setButtonTypeClick<BaseButton>(parent.get(), counter());
  EXPECT_TRUE(item->clickFunction());
  EXPECT_TRUE(other->clickFunction());
}

// A handler made from an object's method ends with the object: the button then calls nothing,
// and a one-time button stays enabled since nothing was clicked.
TEST_F(ButtonTest, HandlerOfAnEndedObjectIsNotCalled) {
  struct Clicked : rt::Object {
    int* count = nullptr;
    void onClick(rt::MouseEvent&) { ++*count; }
  };
  for (bool oneTime : {false, true}) {
    SCOPED_TRACE(oneTime ? "one-time" : "repeating");
    clicks = 0;
    auto b = make<BaseButton>(BASE, "play_button");
    stage().addChild(b);
    ticks(1);
    auto owner = std::make_unique<Clicked>();
    owner->count = &clicks;
    // The listener is bound to `owner` and does not keep it alive, so the reset further down
    // really ends the handler's object while the button still holds the listener.
    BaseButton::setButtonNameClick(&stage(), "play_button", rt::Listener(owner.get(), &Clicked::onClick), oneTime);
    moveTo(25, 25);
    press();
    release();
    EXPECT_EQ(clicks, 1);
    // In the one-time round the first click has disabled the button. It must be enabled again, or
    // the second press would be ignored for that reason and prove nothing about the ended owner.
    b->setEnabled(true);
    owner.reset();
    press();
    release();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->enabled());
    stage().removeChild(b.get());
  }
}

// Uses plain TEST because the fixture would supply a runtime. The assertion comes first, as the
// expected exception means something only while no runtime is current.
TEST(ButtonWithoutRuntime, PulseThumbOutsideAnyRuntimeIsAFault) {
  ASSERT_EQ(rt::Runtime::current(), nullptr);
  EXPECT_THROW(std::make_shared<PulseThumb>(), rt::NoRuntimeError);
}

// The name is split at underscores and the part is picked by index: "item_2_1" gives "item", "2"
// and "1" for 0 to 2, and index 3, past the end, gives nullopt.
TEST_F(ButtonTest, NamePartsFromTheEventTarget) {
  auto b = make<BaseButton>(BASE, "item_2_1");
  std::vector<std::optional<std::string>> parts;
  b->addEventListener("probe", rt::Listener::fn([&](rt::Event& e) {
                        for (unsigned i = 0; i < 4; ++i) parts.push_back(BaseButton::getNamePartFromEvent(e, i));
                      }));
  b->dispatchEvent("probe");
  EXPECT_EQ(parts, (std::vector<std::optional<std::string>>{"item", "2", "1", std::nullopt}));

  auto shape = std::make_shared<rt::Shape>();
  shape->setName("item_3");
  // Holds a value other than the expected nullopt, so the check fails if the listener never runs.
  // The shape's name does have a first part, but a shape as event target gives none.
  std::optional<std::string> fromShape = "unset";
  shape->addEventListener("probe",
                          rt::Listener::fn([&](rt::Event& e) { fromShape = BaseButton::getNamePartFromEvent(e, 0); }));
  shape->dispatchEvent("probe");
  EXPECT_EQ(fromShape, std::nullopt);
}

TEST_F(ButtonTest, MusicButtonShowsTheSwitchAndResumesMusic) {
  auto music = SoundList::singleton().addSound(rig.tone(2000), "Music", true);
  SoundList::singleton().setMusic(music);
  rig.ticks(6);
  SoundList::singleton().stopMusic();
  const int paused = music->resumePosition();
  // The music has to be well past its start. Otherwise a button that restarted it from 0 could
  // pass the position check below, which allows a difference of 1.
  ASSERT_GT(paused, 100);

  auto b = make<MusicButton>("game_engine.buttons::MusicButton", "music_button", 0, 0, 2);
  stage().addChild(b);
  ticks(1);
  EXPECT_EQ(b->currentFrame(), MusicButton::MUSIC_OFF_FRAME);
  b->setClickFunction(counter());  // refused: the toggle keeps its own handler
  moveTo(25, 25);
  press();
  release();
  EXPECT_EQ(clicks, 0);
  // One click turns the music on, and playback goes on from the paused position. The next click
  // needs no move, since the pointer is still over the button.
  EXPECT_EQ(b->currentFrame(), MusicButton::MUSIC_ON_FRAME);
  EXPECT_TRUE(SoundList::singleton().isMusicPlaying);
  EXPECT_NEAR(music->position(), paused, 1.0);
  press();
  release();
  EXPECT_EQ(b->currentFrame(), MusicButton::MUSIC_OFF_FRAME);
  EXPECT_FALSE(SoundList::singleton().isMusicPlaying);
  // Wiring by name may replace the toggle's handler.
  BaseButton::setButtonNameClick(&stage(), "music_button", counter());
  press();
  release();
  EXPECT_EQ(clicks, 1);
  // The frame stays on off because the new handler took the place of the toggle: the click was
  // counted, but the music was not switched.
  EXPECT_EQ(b->currentFrame(), MusicButton::MUSIC_OFF_FRAME);
}

// The button starts on its on frame and one click turns effects off in SoundList. As the state
// lives there and not in the button, a second button made later has to read it when it is created.
TEST_F(ButtonTest, SoundsButtonTogglesEffects) {
  auto b = make<SoundsButton>("game_engine.buttons::SoundsButton", "sounds_button", 0, 0, 2);
  stage().addChild(b);
  ticks(1);
  EXPECT_EQ(b->currentFrame(), SoundsButton::SOUNDS_ON_FRAME);
  moveTo(25, 25);
  press();
  release();
  EXPECT_EQ(b->currentFrame(), SoundsButton::SOUNDS_OFF_FRAME);
  EXPECT_FALSE(SoundList::singleton().isSoundPlaying);
  // Made again while sounds are off, it shows them off.
  auto again = make<SoundsButton>("game_engine.buttons::SoundsButton", "sounds_button2", 100, 0, 2);
  stage().addChild(again);
  ticks(1);
  EXPECT_EQ(again->currentFrame(), SoundsButton::SOUNDS_OFF_FRAME);
}

// Each state of a switch shows its own art, whose frame 2 is the hover look: shown while the
// pointer is over the switch, kept across a click (the new state's art hovers too), dropped
// when the pointer leaves, shown at once when made under the pointer, never while disabled.
TEST_F(ButtonTest, SwitchesShowTheHoverLookOfTheirStateArt) {
  // Both looks carry the square on their two frames, so the area under the pointer stays the same
  // whichever state and look is shown.
  auto on = lib.clip("look_on", 2);
  rt::test::TestLibrary::place(*on, "square", "face", 1, 2);
  auto off = lib.clip("look_off", 2);
  rt::test::TestLibrary::place(*off, "square", "face", 1, 2);
  struct Case {
    const char* cls;
    bool (*isOn)();
  } cases[] = {
      {"game_engine.buttons::MusicButton", [] { return SoundList::singleton().isMusicPlaying; }},
      {"game_engine.buttons::SoundsButton", [] { return SoundList::singleton().isSoundPlaying; }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    const std::string symbol = "switch" + std::to_string(++n);
    auto def = lib.clip(symbol, 2, c.cls);
    // Both placements use the name "art", one on each frame of the switch. A change of state
    // therefore swaps the child behind the name.
    rt::test::TestLibrary::place(*def, "look_on", "art", 1, 1);
    rt::test::TestLibrary::place(*def, "look_off", "art", 2, 2);
    moveTo(300, 300);
    auto b = lib.make<SwitchButton>(symbol);
    ASSERT_NE(b, nullptr);
    stage().addChild(b);
    ticks(1);
    // Looks the art up on each call instead of keeping a pointer, because a click moves the switch
    // to its other frame and with it to other art. A missing child gives -1 and so a failed check,
    // not a null access.
    auto look = [&] {
      auto* art = dynamic_cast<rt::MovieClip*>(b->getChildByName("art"));
      return art ? art->currentFrame() : -1;
    };
    ASSERT_EQ(b->currentFrame(), SwitchButton::ON_FRAME);
    EXPECT_EQ(look(), SwitchButton::NORMAL_LOOK);
    moveTo(25, 25);
    EXPECT_EQ(look(), SwitchButton::HOVER_LOOK);
    EXPECT_TRUE(b->inside());
    press();
    release();
    EXPECT_EQ(b->currentFrame(), SwitchButton::OFF_FRAME);
    EXPECT_FALSE(c.isOn());
    EXPECT_EQ(look(), SwitchButton::HOVER_LOOK);
    moveTo(300, 300);
    EXPECT_EQ(look(), SwitchButton::NORMAL_LOOK);
    EXPECT_FALSE(b->inside());

    // Made again under the pointer: the off state's art hovers at once.
    moveTo(125, 25);
    auto again = lib.make<SwitchButton>(symbol);
    // At x = 100 the new switch covers 100 to 150, so the pointer at 125 is over it and clear of
    // the first one.
    again->setX(100);
    stage().addChild(again);
    ticks(1);
    auto* againArt = dynamic_cast<rt::MovieClip*>(again->getChildByName("art"));
    ASSERT_NE(againArt, nullptr);
    EXPECT_EQ(again->currentFrame(), SwitchButton::OFF_FRAME);
    EXPECT_EQ(againArt->currentFrame(), SwitchButton::HOVER_LOOK);

    // Disabled, it does not react to the pointer.
    b->setEnabled(false);
    moveTo(25, 25);
    EXPECT_EQ(look(), SwitchButton::NORMAL_LOOK);
    // Clears the stage for the next switch class, which is tested at the same coordinates.
    stage().removeChild(b.get());
    stage().removeChild(again.get());
  }
}

// A button below a zoned entity takes over its zone, while one placed directly on the stage has
// none. For "b3" both "inner" and "outer" answer, and "outer" is what remains.
TEST_F(ButtonTest, ButtonsLearnTheZoneOfTheirScreen) {
  auto title = screen("titlescreen");
  auto inside = make<BaseButton>(BASE, "b1");
  title->addChild(inside);
  auto outside = make<BaseButton>(BASE, "b2", 100);
  stage().addChild(outside);
  ticks(1);
  EXPECT_EQ(inside->zone(), "titlescreen");
  EXPECT_EQ(outside->zone(), std::nullopt);

  // Created again after coming back: asked again, same zone (the screen answers off the stage too).
  stage().removeChild(title.get());
  ticks(1);
  stage().addChild(title);
  ticks(1);
  EXPECT_EQ(inside->zone(), "titlescreen");

  // Zoned entities inside each other: every one answers, the outermost answer is kept.
  auto outer = screen("outer");
  auto inner = std::make_shared<ZonedEntity>();
  inner->game_zone = "inner";
  outer->addChild(inner);
  auto nested = make<BaseButton>(BASE, "b3");
  inner->addChild(nested);
  ticks(1);
  EXPECT_EQ(nested->zone(), "outer");
}

// The address comes from thumb_name and location if they are set, otherwise from the learned zone,
// and from nullopt if there is neither. The thumbs stand 100 apart, so the loop clicks each once,
// and the recorded list also checks the order.
TEST_F(ButtonTest, ThumbSendsItsNameOrTheLearnedZone) {
  auto title = screen("titlescreen");
  auto byZone = make<Thumb>("game_engine.buttons::Thumb", "thumb1");
  auto named = make<Thumb>("game_engine.buttons::Thumb", "thumb2", 100);
  named->thumb_name = "dressup_games";
  named->location = "box 2";
  title->addChild(byZone);
  title->addChild(named);
  auto lost = make<Thumb>("game_engine.buttons::Thumb", "thumb3", 200);
  stage().addChild(lost);
  ticks(1);
  for (double x : {25.0, 125.0, 225.0}) {
    moveTo(x, 25);
    press();
    release();
  }
  EXPECT_EQ(links.opened(), (std::vector<std::string>{Network::portalAddress("titlescreen"),
                                                      Network::portalAddress("dressup_games", "box 2"),
                                                      Network::portalAddress(std::nullopt)}));
}

TEST_F(ButtonTest, ThumbPropertiesComeFromContent) {
  auto def = lib.clip("thumbsym", 1, "game_engine.buttons::Thumb");
  auto parent = lib.clip("holder", 1, "runtime.display::MovieClip");
  // The values are attached to the placement inside "holder", not to the thumb's own symbol. They
  // must have reached the thumb's fields by the time the holder is made, as the test uses neither
  // stage nor tick.
  auto& span = rt::test::TestLibrary::place(*parent, "thumbsym", "thumb", 1, 1);
  span.properties = {{"thumb_name", std::string("puzzles")}, {"location", std::string("top")}};
  auto holder = lib.make("holder");
  auto* thumb = dynamic_cast<Thumb*>(holder->getChildByName("thumb"));
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->thumb_name, "puzzles");
  EXPECT_EQ(thumb->location, "top");
  (void)def;
}

TEST_F(ButtonTest, LogoButtonOpensTheLogoZone) {
  auto title = screen("titlescreen");
  auto logo = make<LogoButton>("game_engine.buttons::LogoButton", "logo");
  title->addChild(logo);
  ticks(1);
  moveTo(25, 25);
  press();
  release();
  // The logo lies on a screen with the zone "titlescreen", yet the opened address is that of
  // LOGO_ZONE: the learned zone does not count here.
  EXPECT_EQ(links.opened(), std::vector<std::string>{Network::portalAddress(LogoButton::LOGO_ZONE)});
}

TEST_F(ButtonTest, DisabledMovieButtonIgnoresThePointer) {
  auto b = make<MovieButton>(MOVIE, "b");
  stage().addChild(b);
  ticks(1);
  b->setClickFunction(counter());
  moveTo(25, 25);
  EXPECT_EQ(b->currentFrame(), MovieButton::ROLL_FRAME);
  b->setEnabled(false);
  EXPECT_EQ(b->currentFrame(), MovieButton::NORMAL_FRAME);
  // Disabling drops the hover look at once but not the knowledge that the pointer is over the
  // button. Leaving, entering and clicking afterwards change neither the frame nor the click
  // count.
  EXPECT_TRUE(b->inside());
  moveTo(300, 300);
  moveTo(25, 25);
  press();
  release();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->currentFrame(), MovieButton::NORMAL_FRAME);
}

TEST_F(ButtonTest, PulseThumbGrowsShrinksAndRestsWhenDisabled) {
  auto t = make<PulseThumb>("game_engine.buttons::PulseThumb", "pulse");
  stage().addChild(t);
  std::vector<double> scales;
  for (int i = 0; i < 80; ++i) {
    ticks(1);
    scales.push_back(t->scaleX());
    EXPECT_DOUBLE_EQ(t->scaleX(), t->scaleY());
  }
  // 0.6 s up (18 ticks at 30 per second), 0.6 s down, up again.
  auto peak = std::max_element(scales.begin(), scales.begin() + 30);
  EXPECT_NEAR(*peak, 1.2, 1e-3);
  EXPECT_NEAR(peak - scales.begin(), 17, 1);
  // Starts at 20 to skip the first samples, which are also close to 1.0. The low point is due
  // after 36 ticks, at index 35; by index 45 the second rise is ten ticks old and has passed 1.05.
  auto low = std::min_element(scales.begin() + 20, scales.begin() + 50);
  EXPECT_NEAR(*low, 1.0, 1e-3);
  EXPECT_NEAR(low - scales.begin(), 35, 2);
  EXPECT_GT(scales[45], 1.05);

  // Disabled: the running cycle ends and it rests at its base scale.
  t->setEnabled(false);
  ticks(90);
  // 90 ticks are well over one full cycle of 36, so a pulse that was running has ended. The scale
  // must then hold exactly for 30 more ticks.
  double rest = t->scaleX();
  ticks(30);
  EXPECT_DOUBLE_EQ(t->scaleX(), rest);
}

TEST_F(ButtonTest, PulseThumbPulsesFromTheScaleItIsPlacedAt) {
  // A holder whose timeline places the thumb at half size: the placement is applied after the
  // thumb's constructor has started its first pulse.
  auto thumbDef = lib.clip("placedThumb", 1, "game_engine.buttons::PulseThumb");
  rt::test::TestLibrary::place(*thumbDef, "square", "art", 1, 1);
  auto holderDef = lib.clip("holder", 1);
  auto& span = rt::test::TestLibrary::place(*holderDef, "placedThumb", "thumb", 1, 1);
  // The a and d entries of the matrix are the horizontal and vertical scale, so the thumb should
  // pulse between 0.5 and 0.6 and not between 1.0 and 1.2.
  span.state.matrix.a = span.state.matrix.d = 0.5;
  auto holder = lib.make<rt::MovieClip>("holder");
  ASSERT_NE(holder, nullptr);
  stage().addChild(holder);
  auto* t = dynamic_cast<PulseThumb*>(holder->getChildByName("thumb"));
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->scaleX(), 0.5);
  double high = 0, low = 10;
  for (int i = 0; i < 40; ++i) {
    ticks(1);
    high = std::max(high, t->scaleY());
    // Early samples lie near 0.5 anyway and would satisfy the check without any shrinking.
    // Counting from i = 21 leaves the way down from the peak, whose low point falls near i = 35.
    if (i > 20) low = std::min(low, t->scaleX());
  }
  EXPECT_NEAR(high, 0.5 * 1.2, 1e-3);
  EXPECT_NEAR(low, 0.5, 1e-3);
}

}  // namespace
