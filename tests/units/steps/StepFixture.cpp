/*
 * Builds small step units from clip definitions made in code, or loads a whole movie, and records
 * what the units report. The logging unit, mouse and action manager write strings to one shared
 * log, which tests read by prefix with logOf(). StepTest swaps in its own mixer and sound library,
 * resets the global state before and after each test, and supplies the common clips. A test
 * composes a body and perhaps a button group, calls makeUnit(), then drives the unit with ticks
 * and pointer strokes. Settings must be in nextSettings() before the unit is made.
 */
#include "units/steps/StepFixture.h"
#include <filesystem>
#include "game_engine/global/Globals.h"

namespace steps_test {

// Outlives each fixture, so the StepTest constructor empties it; a test that builds several units
// has to clear it between them.
std::vector<std::string>& eventLog() {
  static std::vector<std::string> log;
  return log;
}

// The way to give settings to a LogStepUnit, whose constructor takes no arguments. While it is
// empty the unit is made without any added settings.
std::shared_ptr<units::steps::step_settings::StepSettings>& nextSettings() {
  static std::shared_ptr<units::steps::step_settings::StepSettings> s;
  return s;
}

LogStepUnit::LogStepUnit() {
  if (nextSettings()) addSettings(nextSettings());
}

void LogStepUnit::onStepDoneTrigger(int n) { eventLog().push_back("step:" + std::to_string(n)); }

void LogStepUnit::onStepsFinishedTrigger() {
  eventLog().push_back("finished");
  StepUnit::onStepsFinishedTrigger();
}

// Writes the call as one string before passing it on, so type 1, identifier "a", order 2 and hide
// give "mouse:1:a:2:hide".
void LogMouse::updateMouse(int type, const std::string& id, int order, bool hide, bool doNothing) {
  std::string e = "mouse:" + std::to_string(type) + ":" + id + ":" + std::to_string(order);
  if (hide) e += ":hide";
  if (doNothing) e += ":nothing";
  eventLog().push_back(e);
  StepMouse::updateMouse(type, id, order, hide, doNothing);
}

void LogManager::onActionStarted(rt::MovieClip*, const std::string& id) { eventLog().push_back("start:" + id); }
void LogManager::onActionEnded(rt::MovieClip*, const std::string& id) { eventLog().push_back("end:" + id); }

// The services are copied in the initialiser, before the mixer and sound library are replaced, so
// that the destructor can put the old ones back.
StepTest::StepTest() : _saved(platform::services()) {
  eventLog().clear();
  nextSettings().reset();
  game_engine::global::Globals::reset();
  rt::setTraceSink([this](const std::string& l) { traces.push_back(l); });
  platform::services().mixer = &mixer;
  platform::services().sounds = &library;
  game_engine::sound::SoundList::reset();
  lib.square("sq", 40);
  // Animations of 1, 3 and 24 frames, a zone (a plain shape first), a hint, a plain clip.
  for (int n : {1, 3, 24}) {
    auto a = lib.clip("anim" + std::to_string(n), n);
    rt::test::TestLibrary::place(*a, "sq", "", 1, n);
  }
  auto zone = lib.clip("zoneClip", 1);
  rt::test::TestLibrary::place(*zone, "sq", "", 1, 1);
  auto hint = lib.clip("hintClip", 4);
  rt::test::TestLibrary::place(*hint, "sq", "", 1, 4);
  auto tool = lib.clip("toolButton", 3, "game_engine.buttons::MovieButton");
  rt::test::TestLibrary::place(*tool, "sq", "", 1, 3);
  lib.clip("companion", 5);
  auto plain = lib.clip("plainClip", 1);
  rt::test::TestLibrary::place(*plain, "sq", "", 1, 1);
}

// The unit goes before the singletons are reset, and the services return only after the sound list
// has been emptied. The trace sink is cleared because it points to this fixture.
StepTest::~StepTest() {
  if (unit && unit->parent()) unit->parent()->removeChild(unit.get());
  unit.reset();
  units::steps::step_settings::SettingsHandler::resetSingleton();
  nextSettings().reset();
  game_engine::sound::SoundList::reset();
  game_engine::global::Globals::reset();
  platform::services() = _saved;
  rt::setTraceSink({});
}

// The running number keeps symbols unique, so one test can build several bodies, groups and units
// in the same library.
std::shared_ptr<rt::ClipDefinition> StepTest::body(int frames) {
  return lib.clip("body" + std::to_string(++_symbols), frames);
}

void StepTest::put(rt::ClipDefinition& def, const std::string& symbol, const std::string& name, int first, int last,
                   double x, double y) {
  auto& s = rt::test::TestLibrary::place(def, symbol, name, first, last);
  s.state.matrix = rt::Matrix::translation(x, y);
}

std::shared_ptr<rt::ClipDefinition> StepTest::group(const std::vector<std::string>& names) {
  auto g = lib.clip("group" + std::to_string(++_symbols), 1);
  double x = 0;
  for (const auto& n : names) {
    // Names starting with "pre", "post" or "decor" get the five-frame companion clip, others
    // become tool buttons. Both kinds take a place in the row, 60 pixels apart at y 500, leaving
    // 20 pixels between the 40-pixel squares.
    bool companion = n.rfind("pre", 0) == 0 || n.rfind("post", 0) == 0 || n.rfind("decor", 0) == 0;
    put(*g, companion ? "companion" : "toolButton", n, 1, 1, x, 500);
    x += 60;
  }
  return g;
}

std::shared_ptr<units::steps::StepUnit> StepTest::makeUnit(const std::shared_ptr<rt::ClipDefinition>& bodyDef,
                                                           const std::shared_ptr<rt::ClipDefinition>& groupDef,
                                                           const std::shared_ptr<rt::ClipDefinition>& mouseDef,
                                                           const std::string& cls) {
  auto u = lib.clip("unit" + std::to_string(++_symbols), 1, cls);
  put(*u, bodyDef->symbol, "body", 1, 1);
  if (groupDef) put(*u, groupDef->symbol, "buttonGroup", 1, 1);
  if (mouseDef) put(*u, mouseDef->symbol, "mouse", 1, 1);
  unit = lib.make<units::steps::StepUnit>(u->symbol);
  // A non-fatal check, since the function returns a value and ASSERT_NE would not compile here;
  // hence the test for null before the unit goes on the stage.
  EXPECT_NE(unit, nullptr);
  if (unit) runtime.stage().addChild(unit);
  return unit;
}

// Sound moves on together with the frames, one audio tick after each runtime tick.
void StepTest::ticks(int n) {
  for (int i = 0; i < n; ++i) {
    runtime.tick();
    audio.tick();
  }
}

void StepTest::clickAt(double x, double y) {
  runtime.pointerMove(x, y);
  runtime.pointerDown();
  runtime.pointerUp();
}

// The point (20, 20) is the middle of the 40-pixel square that the common clips show.
void StepTest::click(const rt::DisplayObject& o) {
  auto p = o.localToGlobal({20, 20});
  clickAt(p.x, p.y);
}

rt::MovieClip* StepTest::inBody(const std::string& name) const {
  auto* c = unit->body()->getChildByName(name);
  return c ? c->asMovieClip() : nullptr;
}

rt::MovieClip* StepTest::tool(const std::string& name) const {
  auto* c = unit->buttonGroup()->getChildByName(name);
  return c ? c->asMovieClip() : nullptr;
}

// Makes a constant tone-free signal of 2 * 44100 values a second, so 0.5 s gives 44100 values, and
// registers it under the name.
std::shared_ptr<game_engine::sound::SoundTrack> StepTest::sound(const std::string& name, double seconds) {
  std::vector<float> frames(static_cast<size_t>(2 * 44100 * seconds), 0.1f);
  return game_engine::sound::SoundList::singleton().addSound(platform::SoundData::fromFrames(frames, name), name, false,
                                                             1);
}

// Matches by prefix, so "end:a" would also find "end:ab"; the order of events is kept.
std::vector<std::string> StepTest::logOf(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto& e : eventLog())
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

// When loading fails this returns early with `unit` still null, which is why the tests assert on
// it first. Otherwise the root clip needs a child named "treatment", and one tick runs before the
// test begins.
MovieStepTest::MovieStepTest(const std::string& folder) {
  auto l = rt::Movie::load((std::filesystem::path(ZEN_TEST_DATA_DIR) / "movies" / folder).string());
  EXPECT_TRUE(l.ok()) << l.errorText();
  movie = l.movie;
  if (!movie) return;
  root = std::dynamic_pointer_cast<rt::MovieClip>(movie->instantiateRoot());
  runtime.stage().addChild(root);
  unit = std::dynamic_pointer_cast<units::steps::StepUnit>(root->getChildByName("treatment")->self<rt::Object>());
  ticks(1);
}

// Runs before the base destructor, which then finds no unit left to remove.
MovieStepTest::~MovieStepTest() {
  if (root) runtime.stage().removeChild(root.get());
  unit.reset();
  root.reset();
}

}  // namespace steps_test

// Clip definitions name their class as a string, so these registered names must match the ones
// given to the library.
RT_DEFINE_CLASS(steps_test::LogStepUnit, "tests.steps::LogStepUnit")
RT_DEFINE_CLASS(steps_test::LogMouse, "tests.steps::LogMouse")
