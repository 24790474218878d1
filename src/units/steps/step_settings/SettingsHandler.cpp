/*
 * Gives the step engine one place to ask about the running unit's settings, and builds the circles
 * of a circle area. Questions about an action's done sound or done animation are answered from the
 * settings' exception lists; other calls are passed on to the helper objects that the settings
 * supply, and do nothing when there are none. The parsed lists and the found animation clip are
 * kept as long as the handler lives, so new settings call for a fresh handler through
 * resetSingleton. Circle set-up runs in three stages, prepare, run and populate, which may be
 * spread over later ticks.
 */
#include "units/steps/step_settings/SettingsHandler.h"
#include <cctype>
#include <random>
#include "funcs/drawing/CirclePlacer.h"
#include "funcs/drawing/ColoringCount.h"
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/util/Util.h"
#include "runtime/display/ClassInfo.h"
#include "runtime/display/LifeBound.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/render/OffscreenDrawer.h"
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::step_settings {

StepSettings::StepSettings() = default;
StepSettings::~StepSettings() = default;

void StepSettings::setupCirclePlacer(const std::shared_ptr<rt::MovieClip>& clip, rt::Point radiusLimits, double density,
                                     unsigned initValuesDelay, unsigned runDelay, unsigned populateDelay) {
  // The state of the set-up lives in the shared handler, not in the settings, so a later set-up
  // through another settings object replaces this one while the handler is the same.
  SettingsHandler::singleton().setupCirclesPlacer(clip, radiusLimits, density, initValuesDelay, runDelay,
                                                  populateDelay);
}

SettingsHandler& SettingsHandler::singleton() { return instanceOf<SettingsHandler>(); }

void SettingsHandler::resetSingleton() { forget<SettingsHandler>(); }

// Settings without a body leave the present body in place, but the button group is always
// replaced: null settings keep the body and clear the group.
void SettingsHandler::setSettings(std::shared_ptr<StepSettings> settings) {
  _settings = std::move(settings);
  if (_settings && _settings->body()) _body = _settings->body();
  _buttGroup = _settings ? _settings->buttGroup() : nullptr;
}

// Whitespace goes first, also inside an entry, so "a1, a 2" gives "a1" and "a2". Empty entries are
// kept: "a1,,a2" has three, and an empty text gives one empty entry.
std::vector<std::string> SettingsHandler::parseList(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t sep = clean.find(',', start);
    out.push_back(clean.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) return out;
    start = sep + 1;
  }
}

// Listed ids are the ones without the sound: with "a1,a3", a1 gets none and a2 does. Entries are
// compared literally, so "all" and "*" have no special meaning here, unlike in hasActionDoneAnim.
bool SettingsHandler::hasActionDoneSound(const std::string& actionId) {
  if (!_settings || _settings->actionDoneSound().empty()) return false;
  if (!_soundExceptions) {
    if (_settings->actSoundExceptions().empty()) return true;
    _soundExceptions = parseList(_settings->actSoundExceptions());
  }
  for (const auto& e : *_soundExceptions)
    if (e == actionId) return false;
  return true;
}

std::shared_ptr<rt::MovieClip> SettingsHandler::actionDoneAnimation() {
  if (_doneAnim) return _doneAnim;
  if (!_settings || !_body || _settings->actionDoneAnimationName().empty()) return nullptr;
  // Only a clip that was found is kept; a failed lookup is tried again at the next call, so the
  // body may be set later. The child is fetched a second time by index to get a shared pointer to
  // it.
  if (auto* child = _body->getChildByName(_settings->actionDoneAnimationName()); child && child->asMovieClip())
    _doneAnim = std::static_pointer_cast<rt::MovieClip>(_body->sharedChildAt(_body->getChildIndex(child)));
  return _doneAnim;
}

bool SettingsHandler::hasActionDoneAnim(const std::string& actionId) {
  if (!_settings || !actionDoneAnimation()) return false;
  if (!_animExceptions) {
    if (_settings->actAnimExceptions().empty()) return true;
    _animExceptions = parseList(_settings->actAnimExceptions());
  }
  // Order decides. With "*a1,all" only a1 is animated; with "all,*a1" none is, because "all"
  // answers before "*a1" is reached. An id that no entry decides is animated.
  for (const auto& e : *_animExceptions) {
    if (e == "*" + actionId) return true;
    if (e == "all") return false;
    if (e == actionId) return false;
  }
  return true;
}

void SettingsHandler::callActionManager(bool start, rt::MovieClip* actionClip, const std::string& actionId) {
  if (!_settings || !_settings->ActionManager()) return;
  auto manager = _settings->ActionManager();
  if (start)
    manager->onActionStarted(actionClip, actionId);
  else
    manager->onActionEnded(actionClip, actionId);
}

bool SettingsHandler::callEndAnimPositioner(rt::MovieClip* animation, const std::string& actionId,
                                            rt::MovieClip* actionClip) {
  // False is also the answer when there is no positioner, so the caller cannot tell that from a
  // positioner that returned false.
  if (!_settings || !_settings->endAnimPos()) return false;
  return _settings->endAnimPos()->modifyPosition(animation, actionId, actionClip);
}

void SettingsHandler::callButtonEffects(const std::string& buttonId, game_engine::buttons::MovieButton* button,
                                        bool onClick) {
  if (!hasButtonEffects()) return;
  auto effects = _settings->buttonEffects();
  if (onClick)
    effects->OnButtonClick(buttonId, button);
  else
    effects->OnButtonMadeVisible(buttonId, button);
}

bool SettingsHandler::hasButtonEffects() const { return _settings && _settings->buttonEffects(); }

std::shared_ptr<StepMouse> SettingsHandler::setupMouse() const {
  // An object of the settings' class that is no StepMouse is dropped for a plain one, so the
  // result is never null. It is not stored here; setMouse does that.
  if (_settings && _settings->overrMouse()) {
    if (auto made = std::dynamic_pointer_cast<StepMouse>(_settings->overrMouse()->create())) return made;
  }
  return std::make_shared<StepMouse>();
}

}  // namespace units::steps::step_settings

namespace units::steps::step_settings {

SettingsHandler::SettingsHandler() = default;

// Pending set-up calls refer to this handler: they go with it.
SettingsHandler::~SettingsHandler() { cancelCircleSetup(); }

void SettingsHandler::cancelCircleSetup() {
  for (auto& c : _circleCalls) c.kill();
  _circleCalls.clear();
}

void SettingsHandler::setupCirclesPlacer(const std::shared_ptr<rt::MovieClip>& clip, rt::Point radiusLimits,
                                         double density, unsigned firstDelay, unsigned secondDelay,
                                         unsigned thirdDelay) {
  using funcs::drawing::drawingFault;
  if (!clip) return;
  std::shared_ptr<rt::DisplayObject> area;
  std::shared_ptr<rt::MovieClip> model;
  // When several children fit, the last shape and the last clip are taken.
  for (int i = 0; i < clip->numChildren(); ++i) {
    auto child = clip->sharedChildAt(i);
    if (std::dynamic_pointer_cast<rt::Shape>(child)) area = child;
    if (auto c = std::dynamic_pointer_cast<rt::MovieClip>(child)) model = c;
  }
  if (!area) drawingFault(clip.get(), "boundary", "the circle area needs a plain shape among its children");
  if (!model) drawingFault(clip.get(), "circle", "the circle area needs a circle model clip among its children");
  // Written as a negated comparison so that NaN is refused too; the size check below works the
  // same way.
  if (!(density > 0)) drawingFault(clip.get(), "density", "the circle density must be above 0");
  rt::Rectangle own = game_engine::util::Util::bounds(area.get());
  if (!(own.width >= 1 && own.height >= 1)) drawingFault(clip.get(), "boundary", "the circle area shape has no size");
  auto bitmap = funcs::drawing::transparentBitmap(own.width, own.height);
  // The shift puts the top left of the shape's bounds on pixel (0, 0): with bounds starting at
  // (-50, -20) the content moves by (50, 20).
  rt::OffscreenDrawer::shared().drawContent(*bitmap, *area, rt::Matrix::translation(-own.x, -own.y));
  area->setAlpha(0);
  area->setCacheAsBitmap(true);
  model->setVisible(false);
  // Stages still pending from an earlier set-up must go before the placer and clips are replaced.
  cancelCircleSetup();
  // A given seed stays set, so later set-ups on this handler use the same one again.
  uint32_t seed = _circleSeed ? *_circleSeed : game_engine::util::Util::randomSeed();
  _circlePlacer = std::make_shared<funcs::drawing::CirclePlacer>(bitmap, radiusLimits, 1000, density, seed);
  _circleModel = model;
  _circleArea = area;
  // Circle centres are pixels of the area's bitmap; in the circles clip they sit where the area does.
  _areaCorner = area->matrix().transform(own.topLeft());
  _circlesMc = clip;
  clip->setVisible(false);
  _circlesReady = false;

  // Prepare, run and populate in that order, whatever the delays: each waits for the one before.
  auto placer = _circlePlacer;
  // Pending calls hold the clip and model weakly and so do not keep them alive; the placer is held
  // strongly, since the stages work on it.
  std::weak_ptr<rt::MovieClip> weakClip = clip, weakModel = model;
  rt::Point corner = _areaCorner;
  auto populate = rt::lifeBound(this, [placer, weakClip, weakModel, corner](SettingsHandler& self) {
    auto target = weakClip.lock();
    auto m = weakModel.lock();
    // If a clip has gone or a newer set-up has replaced the placer, nothing is added and
    // circlesReady is left as it is.
    if (!target || !m || placer != self._circlePlacer) return;
    for (const auto& c : placer->result()) {
      std::shared_ptr<rt::DisplayObject> made;
      // The model's library symbol is preferred; without one, a new object of the model's class is
      // made. A circle for which neither works is left out, and the set-up still counts as ready.
      if (m->library() && m->definition()) made = m->library()->instantiate(m->definition()->symbol);
      if (!made) made = std::dynamic_pointer_cast<rt::DisplayObject>(m->classInfo().create());
      if (!made) continue;
      // With the area's corner at (150, 80), a centre at pixel (10, 5) is placed at (160, 85).
      made->setX(corner.x + c.centre.x);
      made->setY(corner.y + c.centre.y);
      made->setWidth(c.radius);
      made->setHeight(c.radius);
      made->setVisible(false);
      target->addChild(made);
    }
    self._circlesReady = true;
  });
  auto& tweens = clip->requireRuntime().tweens();
  // Each delay is raised to at least the one before: 10, 4, 12 becomes 10, 10, 12, so prepare and
  // run share tick 10 and populate follows at 12.
  unsigned t1 = firstDelay, t2 = std::max(firstDelay, secondDelay), t3 = std::max(t2, thirdDelay);
  auto at = [this, &tweens](unsigned delay, std::function<void()> fn) {
    // A delay of 0 runs at once, before setupCirclesPlacer returns. Other calls are stored so that
    // cancelCircleSetup can stop them.
    if (delay == 0)
      fn();
    else
      _circleCalls.push_back(tweens.delayedCall(*this, delay, std::move(fn), true));
  };
  // Calls due on the same tick run in the order they were asked for, so one call per distinct
  // tick keeps the order: each stage runs the later ones that share its tick.
  auto run = [placer] { placer->run(); };
  auto prepare = [placer] { placer->initValues(); };
  if (t1 == t2 && t2 == t3) {
    at(t1, [prepare, run, populate] {
      prepare();
      run();
      populate();
    });
  } else if (t1 == t2) {
    at(t1, [prepare, run] {
      prepare();
      run();
    });
    at(t3, populate);
  } else if (t2 == t3) {
    at(t1, prepare);
    at(t2, [run, populate] {
      run();
      populate();
    });
  } else {
    at(t1, prepare);
    at(t2, run);
    at(t3, populate);
  }
}

}  // namespace units::steps::step_settings

RT_DEFINE_CLASS(units::steps::step_settings::SettingsHandler, "units.steps.step_settings::SettingsHandler")
