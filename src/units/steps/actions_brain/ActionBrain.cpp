/*
 * Runs a step's actions in groups, in rising order number. initBrain joins the objects into
 * blocks, makes an action type for each and starts the first group. All types of a group share one
 * finish counter, which onTick compares with the number of blocks; when it is reached, the next
 * flags count down and startGroup runs for the following group. The same brain can take step after
 * step, since initBrain first shuts down what the last one left.
 */
#include "units/steps/actions_brain/ActionBrain.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Trace.h"
#include "units/steps/action_types/ActionType.h"
#include "units/steps/execution_stack/ExecutionStack.h"
#include "units/steps/step_settings/SettingsHandler.h"
#include "units/steps/step_settings/StepMouse.h"

namespace units::steps::actions_brain {

namespace {
// Gives 0 without a runtime; onTick then finds the tick no later than the start tick and leaves
// the group unchecked.
uint64_t nowTick(const rt::DisplayObject& o) {
  auto* r = o.runtime();
  return r ? r->tickCount() : 0;
}
}  // namespace

// The listener stays on between steps; _checking decides whether a tick does anything.
ActionBrain::ActionBrain() { addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ActionBrain::onTick)); }

ActionBrain::~ActionBrain() = default;

void ActionBrain::initBrain(const step_objects::ActionList& actions, const step_objects::HintList& hints,
                            const step_objects::ZoneList& zones, const step_objects::PropsList& props,
                            const std::vector<std::shared_ptr<step_objects::ButtonS>>& buttons,
                            const step_objects::SoundList& sounds, const step_objects::ProgressBarList& progressBars,
                            std::shared_ptr<step_settings::StepMouse> cursor) {
  // The objects of the finished step go now, not when a later step happens to reuse a name.
  for (auto& [name, type] : _types) type->shutdown();
  _types.clear();
  if (_stack) _stack->clear();

  _cursor = std::move(cursor);
  _stack = std::make_shared<execution_stack::ExecutionStack>();
  _groups.clear();
  _nextFlags.clear();
  _brainFinished = false;
  _checking = false;
  // Stack and counter are made anew rather than reset, so an object of the old step that still
  // holds the old ones cannot change the new step's locks or count.
  _finishCounter = std::make_shared<int>(0);
  _current = 0;

  for (const auto& action : actions) {
    auto block = std::make_shared<ActionBlock>();
    block->mainAction = action;
    block->orderNumber = action->actionNumber;
    const std::string& id = action->nameId;
    for (auto& h : hints)
      if (h->hasId(id)) block->addHint(h);
    for (auto& z : zones)
      if (z->hasId(id)) block->addZone(z);
    for (auto& p : props)
      if (p->hasId(id)) block->addProps(p);
    // A block has room for one button, one sound and one bar, so the last match wins, while hints,
    // zones and props collect every match.
    for (auto& b : buttons)
      if (b->hasId(id)) block->button = b;
    for (auto& s : sounds)
      if (s->hasId(id)) block->sound = s;
    for (auto& p : progressBars)
      if (p->hasId(id)) block->progressBar = p;
    insertBlock(block);
  }

  // A pass of its own, so that the actions of later groups are prepared too before the first group
  // starts.
  for (auto& group : _groups) {
    for (auto& block : group) {
      auto made = block->mainAction->actionType ? block->mainAction->actionType->create() : nullptr;
      auto type = std::dynamic_pointer_cast<action_types::ActionType>(made);
      // A block skipped here still counts in _blockCount but has no object to report its end,
      // which is why every action needs a behaviour class.
      if (!type) continue;
      type->initAtNewStep(block);
      type->setExecStack(_stack);
      // startGroup and nextFlagCountdown find the type by this full name, so clip names must be
      // unique within a step.
      _types[block->mainAction->obj->name()] = type;
    }
  }
  // A step without actions is finished at once, without waiting for a tick.
  if (_groups.empty()) {
    _brainFinished = true;
    return;
  }
  startGroup();
  trace();
}

// Keeps the groups sorted by rising order number and blocks of equal number in the order they
// came. Numbers 2, 1, 2 give a group for 1 with one block, then a group for 2 with two. A group is
// created with its first block, so front() is valid.
void ActionBrain::insertBlock(std::shared_ptr<ActionBlock> block) {
  for (auto it = _groups.begin(); it != _groups.end(); ++it) {
    int32_t n = it->front()->orderNumber;
    if (n == block->orderNumber) {
      it->push_back(block);
      return;
    }
    if (n > block->orderNumber) {
      _groups.insert(it, Group{block});
      return;
    }
  }
  _groups.push_back(Group{block});
}

void ActionBrain::startGroup() {
  *_finishCounter = 0;
  // The counter is set to zero before any initType call, so an action that finishes inside that
  // call is still counted.
  auto& group = _groups[_current];
  for (auto& block : group) {
    auto it = _types.find(block->mainAction->obj->name());
    if (it != _types.end()) it->second->initType(block, _finishCounter, _cursor);
    // The list grows from group to group, so a flag filed by an early group goes on counting down
    // as later ones end.
    if (block->mainAction->next_visible != 0) _nextFlags.push_back(block);
  }
  _blockCount = group.size();
  _groupStartTick = nowTick(*this);
  _checking = true;
}

void ActionBrain::onTick(rt::Event&) {
  // A group is checked from the tick after it started.
  if (!_checking || nowTick(*this) <= _groupStartTick) return;
  if (static_cast<size_t>(*_finishCounter) < _blockCount) return;
  // Keeps the brain alive to the end of the call, in case an action called below drops the last
  // outside reference.
  auto keep = self<ActionBrain>();
  _checking = false;
  // Comes before the next group starts, so the finished group's own flags take part and those of
  // the coming group do not.
  nextFlagCountdown();
  ++_current;
  if (_current >= _groups.size()) {
    _brainFinished = true;
    if (step_settings::SettingsHandler::singleton().debugTraces()) rt::trace("All Actions Done");
    return;
  }
  startGroup();
}

// A flag of 2 filed with the first group drops to 1 when that group ends, and its type decides the
// visibility when the second ends. Values below 1 do nothing.
void ActionBrain::nextFlagCountdown() {
  for (auto& block : _nextFlags) {
    auto& action = *block->mainAction;
    if (action.next_visible_ord_nr == 1) {
      auto it = _types.find(action.obj->name());
      if (it != _types.end()) it->second->decideNextVisibility();
    } else if (action.next_visible_ord_nr > 1) {
      --action.next_visible_ord_nr;
    }
  }
}

// _checking goes off first because the groups that onTick relies on are emptied here.
// _brainFinished is left as it was, so a stopped step is not reported as a completed one.
void ActionBrain::shutdown() {
  _checking = false;
  for (auto& [name, type] : _types) type->shutdown();
  _types.clear();
  if (_stack) _stack->clear();
  _nextFlags.clear();
  _groups.clear();
}

void ActionBrain::trace() const {
  if (!step_settings::SettingsHandler::singleton().debugTraces()) return;
  const std::string item = " \u263A ";
  for (const auto& group : _groups) {
    for (const auto& b : group) {
      rt::trace("----------");
      rt::trace("Nr: " + std::to_string(b->orderNumber));
      rt::trace("Name: ");
      rt::trace(item + b->mainAction->obj->name());
      if (b->button) {
        rt::trace("Button:");
        rt::trace(item + b->button->obj()->name());
      }
      if (b->sound) {
        rt::trace("Sound:");
        rt::trace(item + b->sound->soundName);
      }
      if (b->zones) {
        rt::trace("Zones:");
        for (auto& z : *b->zones) rt::trace(item + z->obj->name());
      }
      if (b->hints) {
        rt::trace("Hints:");
        for (auto& h : *b->hints) rt::trace(item + h->obj->name());
      }
      if (b->progressBar) {
        rt::trace("ProgressBar: ");
        rt::trace(item + b->progressBar->mc->name());
      }
      if (b->props) {
        rt::trace("Props:");
        for (auto& p : *b->props) rt::trace(item + p->obj->name());
      }
      rt::trace("----------");
    }
  }
}

}  // namespace units::steps::actions_brain

RT_DEFINE_CLASS(units::steps::actions_brain::ActionBrain, "units.steps.actions_brain::ActionBrain")
