/*
 * Sets up the treatment unit and ties sounds to its progress. The constructor registers the cursor
 * class, button effects and action manager in one settings object; the manager then starts and
 * stops tool sounds by action id. Finished steps chime, and the last one schedules a delayed
 * goNext(), which the unit cancels when it is destroyed.
 */
#include "game/fclass/MyStepUnit.h"
#include "game/fclass/MyStepMouse.h"
#include "game_engine/sound/SoundList.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"

namespace fclass {

namespace {
bool has(const std::string& id, const char* word) { return id.find(word) != std::string::npos; }

// Leaves a sound that is already running alone, so a second action using the same sound does not
// start it again. An unavailable track is skipped.
void playUnlessPlaying(const char* name) {
  auto track = game_engine::sound::SoundList::singleton().getSound(name);
  if (track && !track->isPlaying) track->play();
}

void stopIfPlaying(const char* name) {
  auto track = game_engine::sound::SoundList::singleton().getSound(name);
  if (track && track->isPlaying) track->stop();
}
}  // namespace

void MyActionManajer::onActionStarted(rt::MovieClip* actionClip, const std::string& id) {
  if (has(id, "dus") || has(id, "stersb") || has(id, "stersgreen")) {
    playUnlessPlaying("shower");
  } else if (has(id, "sampon") || has(id, "bule") || has(id, "brush")) {
    playUnlessPlaying("cream");
  } else if (has(id, "foarfeca")) {
    if (auto track = game_engine::sound::SoundList::singleton().getSound("Foarfece")) track->play();
  } else if (has(id, "bigback") && actionClip) {
    // The clock follows the clip's frames, not the action's start and end: it starts at frame 22
    // and stops at frame 95, and onActionEnded leaves it alone.
    actionClip->addFrameScript(22, [] { playUnlessPlaying("Clocksound"); });
    actionClip->addFrameScript(95, [] { stopIfPlaying("Clocksound"); });
  }
}

void MyActionManajer::onActionEnded(rt::MovieClip*, const std::string&) {
  stopIfPlaying("shower");
  stopIfPlaying("Foarfece");
  stopIfPlaying("cream");
}

MyStepUnit::MyStepUnit() {
  game_zone = ZONE;
  auto settings = std::make_shared<units::steps::step_settings::StepSettings>();
  settings->setUserDefinedMouse(true);
  settings->overrideStepMouse(MyStepMouse::staticClass());
  settings->setInvButtonMode(true, true);
  settings->setButtonEffects(std::make_shared<ButtonEffects>());
  settings->setActionManager(std::make_shared<MyActionManajer>());
  addSettings(settings);
}

MyStepUnit::~MyStepUnit() { _moveOn.kill(); }

void MyStepUnit::onStepDoneTrigger(int stepNumber) {
  // Step 1 ends silently; step 2 is the first to chime.
  if (stepNumber > 1) {
    if (auto track = game_engine::sound::SoundList::singleton().getSound(STEP_SOUND)) track->play();
  }
  StepUnit::onStepDoneTrigger(stepNumber);
}

void MyStepUnit::onStepsFinishedTrigger() {
  // The handle is kept so that the wait can be cancelled and movingOn() can report it.
  _moveOn = requireRuntime().tweens().delayedCall(*this, MOVE_ON_DELAY,
                                                  rt::lifeBound(this, [](MyStepUnit& u) { u.goNext(); }));
}

void MyStepUnit::destroy() {
  // Cancelled before the base tears the unit down, so a unit removed during the wait does not call
  // goNext() afterwards.
  _moveOn.kill();
  StepUnit::destroy();
}

}  // namespace fclass

RT_DEFINE_CLASS(fclass::MyStepUnit, "fclass::MyStepUnit", {
  b.note(
      "The game's treatment. Each frame of \"mouse\" holds a clip \"cursor_id1_id2...\" naming the actions whose "
      "tool it shows. Sounds: \"shower\", \"cream\", \"Foarfece\" and \"Clocksound\" while the tools work, "
      "\"Cling\" after every step but the first; the unit moves on to `next_frame` 3 s after its last step.");
})
