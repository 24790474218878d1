/*
 * Turns the placed clips of a frame into step objects by reading their instance names.
 * initStepObject looks at the first name component to choose the kind, and the constructor of that
 * kind splits the name again and reads its own fields from it. From then on the name decides which
 * actions an object serves: hasId compares an action id with the components kept in nameArray.
 * Hints also carry state while a step runs, namely the set of action clips they are shown for.
 */
#include "units/steps/step_objects/StepObject.h"
#include "runtime/display/ClassInfo.h"
#include "runtime/display/Trace.h"
#include "units/steps/NameConvention.h"
#include "units/steps/step_utils/ProgressByValue.h"

namespace units::steps::step_objects {

using NC = NameConvention;

StepObject::StepObject() = default;
StepObject::~StepObject() = default;

bool StepObject::hasId(const std::string& id) const { return idFrom(id, 1, false); }

// Components are compared whole, and a name with no component at `first` matches nothing. For a
// sound named "sound_Click_500_a1_a2" the search starts at index 3, so "a2" matches while "Click"
// and "500" do not.
bool StepObject::idFrom(const std::string& id, size_t first, bool forAll) const {
  for (size_t i = first; i < nameArray.size(); ++i) {
    if (nameArray[i] == id) return true;
    if (forAll && nameArray[i] == NC::ZONE_FOR_ALL_TAG) return true;
  }
  return false;
}

void StepObject::initStepObject(const std::shared_ptr<rt::MovieClip>& clip, ActionList& actions, ZoneList& zones,
                                HintList& hints, PropsList& props, SoundList& sounds, ProgressBarList& progressBars) {
  if (!clip) return;
  auto parts = NC::split(clip->name());
  const std::string& first = parts[0];
  if (NC::isEditorName(first) || first == NC::IGNORE_TAG) return;
  // The last branch takes whatever is left: a first component that is none of the tags becomes an
  // Action, so a misspelt tag adds an action instead of being dropped.
  if (first == NC::ZONE_TAG)
    zones.push_back(std::make_shared<Zone>(clip));
  else if (first == NC::HINT_TAG)
    hints.push_back(std::make_shared<HintS>(clip));
  else if (first == NC::PROGRESS_BAR_TAG)
    progressBars.push_back(std::make_shared<ProgressBarS>(clip));
  else if (first == NC::PROP_TAG)
    props.push_back(std::make_shared<Props>(clip));
  else if (first == NC::SOUND_ACTION_TAG)
    sounds.push_back(std::make_shared<SoundS>(clip));
  else
    actions.push_back(std::make_shared<Action>(clip));
}

namespace {
// Runs first in each constructor, because the fields after it are read from nameArray. The clip is
// dereferenced here, so the constructors need a non-null one; initStepObject checks that
// beforehand.
void readName(StepObject& o, std::string& clipName, const rt::DisplayObject& clip) {
  clipName = clip.name();
  o.nameArray = NC::split(clipName);
}
}  // namespace

Action::Action(const std::shared_ptr<rt::MovieClip>& clip) : obj(clip) {
  readName(*this, _clipName, *clip);
  nameId = nameArray[0];
  if (nameArray.size() > 1) actionNumber = NC::readOrderNumber(nameArray[1], _clipName);
  if (auto key = NC::findActionKey(nameArray)) {
    actionKey = *key;
    actionType = rt::ClassRegistry::instance().find(NC::ACTION_TYPES().at(*key).className);
  }
  // Each component is tested, so flags may stand anywhere in the name. When two flags set the same
  // field, the later one wins.
  for (const auto& c : nameArray) {
    if (c == NC::START_ACTION_VISIBLE) start_visible = VISIBLE_START_ACTION;
    if (c == NC::START_ACTION_INVISIBLE) start_visible = INVISIBLE_START_ACTION;
    if (c == NC::PRE_ACTION_VISIBLE) pre_visible = VISIBLE_PRE_ACTION;
    if (c == NC::PRE_ACTION_INVISIBLE) pre_visible = INVISIBLE_PRE_ACTION;
    if (c == NC::POST_ACTION_VISIBLE) post_visible = VISIBLE_POST_ACTION;
    if (c == NC::POST_ACTION_INVISIBLE) post_visible = INVISIBLE_POST_ACTION;
    // A next flag may end in one digit: the number of group ends to wait (a letter counts 0,
    // which never acts; two digits make no flag).
    int flag = 0, count = 1;
    if (c == NC::NEXT_ACTION_VISIBLE) flag = VISIBLE_NEXT_ACTION;
    if (c == NC::NEXT_ACTION_INVISIBLE) flag = INVISIBLE_NEXT_ACTION;
    // A bare next flag was matched above and keeps its count of 1. Otherwise the last character is
    // cut off and the rest compared: the visible flag followed by "3" gives VISIBLE_NEXT_ACTION
    // with a count of 3. The empty check keeps size() - 1 from wrapping around.
    if (!flag && !c.empty()) {
      std::string head = c.substr(0, c.size() - 1);
      char last = c.back();
      if (head == NC::NEXT_ACTION_VISIBLE) flag = VISIBLE_NEXT_ACTION;
      if (head == NC::NEXT_ACTION_INVISIBLE) flag = INVISIBLE_NEXT_ACTION;
      count = (last >= '0' && last <= '9') ? last - '0' : 0;
    }
    if (flag) {
      next_visible = flag;
      next_visible_ord_nr = count;
    }
  }
}
Action::~Action() = default;

Zone::Zone(const std::shared_ptr<rt::MovieClip>& clip) : obj(clip) { readName(*this, _clipName, *clip); }
Zone::~Zone() = default;

HintS::HintS(const std::shared_ptr<rt::MovieClip>& clip) : obj(clip) {
  readName(*this, _clipName, *clip);
  // Hints never hide a zone or an action from clicks.
  obj->setMouseEnabled(false);
  obj->setMouseChildren(false);
}
HintS::~HintS() = default;

void HintS::makeVisible(const rt::DisplayObject& actionClip) {
  obj->setVisible(true);
  obj->gotoAndPlay(1);
  // The set holds names, so showing the hint twice for one action needs only one makeInvisible to
  // undo.
  _shownFor.insert(actionClip.name());
}

// Shown for clips "a" and "b", the hint stays after "a" is taken back and hides after "b". A name
// that was never added changes nothing in the set, but with an empty set the hint is still hidden
// and rewound.
void HintS::makeInvisible(const rt::DisplayObject& actionClip) {
  _shownFor.erase(actionClip.name());
  if (_shownFor.empty()) {
    obj->setVisible(false);
    obj->gotoAndStop(1);
  }
}

Props::Props(const std::shared_ptr<rt::MovieClip>& clip) : obj(clip) { readName(*this, _clipName, *clip); }
Props::~Props() = default;

SoundS::SoundS(const std::shared_ptr<rt::MovieClip>& clip) {
  readName(*this, _clipName, *clip);
  if (nameArray.size() > 1) soundName = nameArray[1];
  if (nameArray.size() > 2)
    delay = NC::readDelay(nameArray[2], _clipName);
  else
    rt::trace("Step name \"" + _clipName + "\": the sound has no delay; 0 is used");
}
SoundS::~SoundS() = default;

ProgressBarS::ProgressBarS(const std::shared_ptr<rt::MovieClip>& clip) : mc(clip) {
  readName(*this, _clipName, *clip);
  obj = std::make_shared<step_utils::ProgressByValue>(clip);
}
ProgressBarS::~ProgressBarS() = default;

}  // namespace units::steps::step_objects

RT_DEFINE_CLASS(units::steps::step_objects::StepObject, "units.steps.step_objects::StepObject")
RT_DEFINE_CLASS(units::steps::step_objects::Action, "units.steps.step_objects::Action")
RT_DEFINE_CLASS(units::steps::step_objects::Zone, "units.steps.step_objects::Zone")
RT_DEFINE_CLASS(units::steps::step_objects::HintS, "units.steps.step_objects::HintS")
RT_DEFINE_CLASS(units::steps::step_objects::Props, "units.steps.step_objects::Props")
RT_DEFINE_CLASS(units::steps::step_objects::SoundS, "units.steps.step_objects::SoundS")
RT_DEFINE_CLASS(units::steps::step_objects::ProgressBarS, "units.steps.step_objects::ProgressBarS")
