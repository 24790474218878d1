#pragma once
// A step unit built in code: a body with one frame per step, a button group of tool buttons and
// a cursor clip; an event log shared by the unit's hooks, the action manager and the cursor.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/sound/SoundList.h"
#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundLibrary.h"
#include "runtime/display/Runtime.h"
#include "runtime/movie/Movie.h"
#include "runtime/display/TestLibrary.h"
#include "runtime/display/Trace.h"
#include "units/steps/StepUnit.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepMouse.h"
#include "units/steps/step_settings/StepSettings.h"

namespace steps_test {

/// Everything that happened, in order: "step:N", "finished", "start:id", "end:id",
/// "mouse:TYPE:id:order[:hide][:nothing]".
std::vector<std::string>& eventLog();
/// The settings the next LogStepUnit hands over (none: no settings).
std::shared_ptr<units::steps::step_settings::StepSettings>& nextSettings();

/// A step unit that logs its two hooks.
class LogStepUnit : public units::steps::StepUnit {
  RT_CLASS(LogStepUnit, units::steps::StepUnit)
  LogStepUnit();

 protected:
  void onStepDoneTrigger(int stepNumber) override;
  void onStepsFinishedTrigger() override;
};

/// A cursor that logs every report before reacting as StepMouse does.
class LogMouse : public units::steps::step_settings::StepMouse {
  RT_CLASS(LogMouse, units::steps::step_settings::StepMouse)
  void updateMouse(int type, const std::string& id, int order, bool hide, bool doNothing) override;
};

/// An action manager that logs.
class LogManager : public units::steps::step_settings::IActionManager {
 public:
  void onActionStarted(rt::MovieClip*, const std::string& id) override;
  void onActionEnded(rt::MovieClip*, const std::string& id) override;
};

inline constexpr const char* UNIT_CLASS = "tests.steps::LogStepUnit";

class StepTest : public ::testing::Test {
 protected:
  StepTest();
  ~StepTest() override;

  /// A body clip symbol of `frames` frames; place children with put().
  std::shared_ptr<rt::ClipDefinition> body(int frames);
  /// Places a symbol on frames first..last of a definition, at (x, y).
  static void put(rt::ClipDefinition& def, const std::string& symbol, const std::string& name, int first, int last,
                  double x = 0, double y = 0);
  /// A unit symbol with the body and, when given, a button group and a cursor; made and put on
  /// the stage (its first tick creates it).
  std::shared_ptr<units::steps::StepUnit> makeUnit(const std::shared_ptr<rt::ClipDefinition>& bodyDef,
                                                   const std::shared_ptr<rt::ClipDefinition>& group = nullptr,
                                                   const std::shared_ptr<rt::ClipDefinition>& mouse = nullptr,
                                                   const std::string& cls = UNIT_CLASS);
  /// A button group with tool buttons named as given, side by side at y = 500; names that begin
  /// with "pre", "post" or "decor" are plain clips.
  std::shared_ptr<rt::ClipDefinition> group(const std::vector<std::string>& names);

  void ticks(int n);
  /// Presses and releases the pointer at a stage point.
  void clickAt(double x, double y);
  /// Clicks the middle of a 40 x 40 object.
  void click(const rt::DisplayObject& o);
  /// The child of the body with that name on the current frame.
  rt::MovieClip* inBody(const std::string& name) const;
  /// The tool button with that name.
  rt::MovieClip* tool(const std::string& name) const;
  /// Registers an audible sound of that name, `seconds` long.
  std::shared_ptr<game_engine::sound::SoundTrack> sound(const std::string& name, double seconds = 2);
  /// Log entries that begin with the prefix.
  std::vector<std::string> logOf(const std::string& prefix) const;

  rt::Runtime runtime{800, 600, 30};
  rt::test::TestLibrary lib;
  platform::Mixer mixer;
  platform::NullAudioOutput audio{mixer, 30};
  platform::SoundLibrary library{{}, [](const std::string& l) { rt::trace(l); }};
  std::vector<std::string> traces;
  std::shared_ptr<units::steps::StepUnit> unit;

 private:
  platform::Services _saved;
  int _symbols = 0;
};

/// A test movie of tests/data/movies, loaded by the real loader, whose "treatment" clip is the
/// step unit; its root is on the stage and its first tick made.
class MovieStepTest : public StepTest {
 protected:
  explicit MovieStepTest(const std::string& folder);
  ~MovieStepTest() override;

  std::shared_ptr<rt::Movie> movie;
  std::shared_ptr<rt::MovieClip> root;
};

}  // namespace steps_test
