#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"
#include "runtime/display/MovieClip.h"

namespace units::steps::step_utils {
class ProgressByValue;
}

namespace units::steps::step_objects {

class Action;
class Zone;
class HintS;
class Props;
class SoundS;
class ProgressBarS;

using ActionList = std::vector<std::shared_ptr<Action>>;
using ZoneList = std::vector<std::shared_ptr<Zone>>;
using HintList = std::vector<std::shared_ptr<HintS>>;
using PropsList = std::vector<std::shared_ptr<Props>>;
using SoundList = std::vector<std::shared_ptr<SoundS>>;
using ProgressBarList = std::vector<std::shared_ptr<ProgressBarS>>;

/// One placed clip of a body frame, read by its name. Never on the display tree.
class StepObject : public game_engine::entity::Entity {
  RT_CLASS(StepObject, game_engine::entity::Entity)

  StepObject();
  ~StepObject() override;

  /// Reads the clip's name and appends at most one new step object to the list of its kind:
  /// nothing for editor names ("instance12") and the ignore tag "i".
  static void initStepObject(const std::shared_ptr<rt::MovieClip>& clip, ActionList& actions, ZoneList& zones,
                             HintList& hints, PropsList& props, SoundList& sounds, ProgressBarList& progressBars);

  /// The clip's instance name as placed.
  const std::string& clipName() const { return _clipName; }
  /// The components of the name (whitespace removed, split at "_").
  std::vector<std::string> nameArray;

  /// True when the object serves the action with that id (not for actions themselves).
  virtual bool hasId(const std::string& id) const;

 protected:
  /// hasId over the components from `first` on; with `forAll`, "all" matches any id.
  bool idFrom(const std::string& id, size_t first, bool forAll) const;
  std::string _clipName;
};

/// An action the player performs (or that plays by itself).
class Action : public StepObject {
  RT_CLASS(Action, StepObject)

  static constexpr int VISIBLE_NONE = 0;
  static constexpr int VISIBLE_START_ACTION = 1;
  static constexpr int INVISIBLE_START_ACTION = 2;
  static constexpr int VISIBLE_PRE_ACTION = 1;
  static constexpr int INVISIBLE_PRE_ACTION = 2;
  static constexpr int VISIBLE_POST_ACTION = 1;
  static constexpr int INVISIBLE_POST_ACTION = 2;
  static constexpr int VISIBLE_NEXT_ACTION = 1;
  static constexpr int INVISIBLE_NEXT_ACTION = 2;

  explicit Action(const std::shared_ptr<rt::MovieClip>& clip);
  ~Action() override;

  std::shared_ptr<rt::MovieClip> obj;
  /// The first component.
  std::string nameId;
  /// The second component read as a number, truncated; 0 when it is missing or no number.
  std::int32_t actionNumber = 0;
  /// The first action-type key among the components; empty when there is none.
  std::string actionKey;
  /// The behaviour class of that key; null when there is no key or its class is not built in.
  const rt::ClassInfo* actionType = nullptr;

  int start_visible = VISIBLE_NONE;
  int pre_visible = VISIBLE_NONE;
  int post_visible = VISIBLE_NONE;
  int next_visible = VISIBLE_NONE;
  int next_visible_ord_nr = 1;

  bool hasId(const std::string&) const override { return false; }
};

/// A clip to be clicked; belongs to the ids from its second component on ("all": every id).
class Zone : public StepObject {
  RT_CLASS(Zone, StepObject)
  explicit Zone(const std::shared_ptr<rt::MovieClip>& clip);
  ~Zone() override;
  std::shared_ptr<rt::MovieClip> obj;
  bool hasId(const std::string& id) const override { return idFrom(id, 1, true); }
};

/// A clip shown while an action waits for the player; shared by several actions it stays shown
/// until each of them has taken it back. It never takes mouse input.
class HintS : public StepObject {
  RT_CLASS(HintS, StepObject)
  explicit HintS(const std::shared_ptr<rt::MovieClip>& clip);
  ~HintS() override;
  std::shared_ptr<rt::MovieClip> obj;
  bool hasId(const std::string& id) const override { return idFrom(id, 1, true); }
  /// Shows the hint, plays it from frame 1 and adds the action clip's name to its set.
  void makeVisible(const rt::DisplayObject& actionClip);
  /// Takes the name out; with the set empty, hides the hint and stops it at frame 1.
  void makeInvisible(const rt::DisplayObject& actionClip);
  /// The action clips (by name) for which the hint shows now.
  const std::set<std::string>& shownFor() const { return _shownFor; }

 private:
  std::set<std::string> _shownFor;
};

/// A clip handed to the action type with the block; "all" is no wildcard here.
class Props : public StepObject {
  RT_CLASS(Props, StepObject)
  explicit Props(const std::shared_ptr<rt::MovieClip>& clip);
  ~Props() override;
  std::shared_ptr<rt::MovieClip> obj;
  bool hasId(const std::string& id) const override { return idFrom(id, 1, false); }
};

/// A sound for actions: "sound_Name_DelayMs_id1_id2...". The clip itself is not kept.
class SoundS : public StepObject {
  RT_CLASS(SoundS, StepObject)
  explicit SoundS(const std::shared_ptr<rt::MovieClip>& clip);
  ~SoundS() override;
  std::string soundName;
  /// Seconds (the third component in milliseconds); 0 when it is no finite number.
  double delay = 0;
  bool hasId(const std::string& id) const override { return idFrom(id, 3, false); }
};

/// A progress bar for actions; its ProgressByValue is made with the object, so every bar of a
/// frame shows empty from the step's first tick.
class ProgressBarS : public StepObject {
  RT_CLASS(ProgressBarS, StepObject)
  explicit ProgressBarS(const std::shared_ptr<rt::MovieClip>& clip);
  ~ProgressBarS() override;
  std::shared_ptr<rt::MovieClip> mc;
  std::shared_ptr<step_utils::ProgressByValue> obj;
  bool hasId(const std::string& id) const override { return idFrom(id, 1, false); }
};

}  // namespace units::steps::step_objects
