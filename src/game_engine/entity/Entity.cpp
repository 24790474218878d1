/*
 * Runs an entity's life from frame ticks and stage events, and tracks the listeners it attaches
 * for others. Construction arms a creation check and a one-tick countdown; the check either
 * creates the entity or waits for it to reach the stage, and leaving the stage undoes creation and
 * arms the check again. Tracked listeners are recorded as four-key paths, which the detaching
 * methods use to clear dispatcher and register together. The entity's own tick and stage listeners
 * bypass the register, so clearing it leaves the lifecycle running.
 */
#include "game_engine/entity/Entity.h"
#include "game_engine/events/EntityEvent.h"
#include "runtime/display/LifeBound.h"

namespace game_engine::entity {

/// The listener behind listenOnceWhileVisible and listenNTimesWhileVisible. Its identity is its
/// own method, so it can detach itself; the entity owns it while it is attached.
class Entity::ListenerWrapper : public rt::Object {
 public:
  ListenerWrapper(Entity& owner, rt::EventDispatcher* dispatcher, std::string type, bool useCapture)
      : _owner(&owner),
        _ownerLife(owner.lifeToken()),
        _dispatcher(dispatcher),
        _type(std::move(type)),
        _capture(useCapture) {}

  rt::Listener listener() { return rt::Listener(this, &ListenerWrapper::onEvent); }

  void onEvent(rt::Event& e) {
    // The flag is set before the last call goes out, so an event raised again from inside the
    // listener is not passed on once more.
    if (_done) return;
    auto keep = self<ListenerWrapper>();  // stopListening drops the owner's reference
    bool last = true;
    if (_counting) {
      unsigned call = _calls++;
      // With a limit of 3 the listener receives 0, 1 and 2; on the third event _calls becomes 3
      // and the wrapper is finished.
      last = _calls >= _limit;
      _done = last;
      _counting(e, call);
    } else {
      _done = true;
      _once(e);
    }
    // The listener may have destroyed the owner, so its life token is tested before _owner is
    // used.
    if (last && !_ownerLife.expired()) _owner->stopListening(_dispatcher, _type, listener(), _capture);
  }

  rt::Listener _once;
  CountingListener _counting;
  unsigned _limit = 1;

 private:
  Entity* _owner;
  std::weak_ptr<const void> _ownerLife;
  rt::EventDispatcher* _dispatcher;
  std::string _type;
  bool _capture;
  unsigned _calls = 0;
  bool _done = false;
};

Entity::Entity() : container(*this) {
  armCreationCheck();
  _slotFn = rt::lifeBound(this, &Entity::runChildrenCreated);
  _slotCount = 1;
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onCountdown));
}

Entity::~Entity() = default;

// --- lifecycle ------------------------------------------------------------------------------------

void Entity::armCreationCheck() {
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onCreationCheck));
}

void Entity::onCreationCheck(rt::Event&) {
  removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onCreationCheck));
  if (stage())
    creationStep();
  else
    addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &Entity::onAddedToStage));
}

void Entity::onAddedToStage(rt::Event&) {
  removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &Entity::onAddedToStage));
  creationStep();
}

void Entity::creationStep() {
  if (_created || !_toCreate) return;
  _created = true;
  create();
  events::EntityEvent info;
  dispatchEvent(info);
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Entity::onRemovedFromStage));
}

void Entity::onRemovedFromStage(rt::Event&) {
  if (!_created) return;
  _created = false;
  removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Entity::onRemovedFromStage));
  // Listeners registered during create() go here, so the next creation can attach them afresh
  // without doubling them.
  removeAllListeners();
  destroy();
  // At its next tick the check creates the entity if it is already back on the stage; otherwise it
  // waits for ADDED_TO_STAGE.
  armCreationCheck();
}

void Entity::runChildrenCreated() {
  childrenCreated();
  // Taken now: a child that leaves during its call does not make the next one miss its call.
  std::vector<std::shared_ptr<Entity>> kids;
  for (auto& c : children())
    if (auto e = std::dynamic_pointer_cast<Entity>(c)) kids.push_back(std::move(e));
  for (auto& k : kids) k->siblingsCreated();
}

void Entity::toCreate(bool value) {
  _toCreate = value;
  for (auto& c : children())
    if (auto* e = dynamic_cast<Entity*>(c.get())) e->toCreate(value);
}

// --- delayed calls ----------------------------------------------------------------------------------

void Entity::execAfterCreate(std::function<void()> fn) {
  _afterCreate.push_back(std::move(fn));
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onQueueCheck));
}

void Entity::onQueueCheck(rt::Event&) {
  // The tick listener stays attached until creation. Leaving the stage does not clear the queue,
  // so functions queued while away wait for the next creation.
  if (!_created) return;
  removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onQueueCheck));
  // Taken out first because a queued function may call execAfterCreate: its addition then goes
  // into the emptied member and arms the tick listener again, instead of growing the vector being
  // looped over.
  auto queue = std::move(_afterCreate);
  _afterCreate.clear();
  for (auto& f : queue)
    if (f) f();
}

void Entity::execAfterNoFrames(std::function<void()> fn, unsigned n) {
  if (n == 0) {
    if (fn) fn();
    return;
  }
  // An empty function with n > 0 cancels the pending call, as the countdown then ends with nothing
  // to run.
  _slotFn = std::move(fn);
  _slotCount = n;
  addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onCountdown));
}

void Entity::onCountdown(rt::Event&) {
  // For n = 3 the ticks take the count to 2, 1 and 0, and the call runs on the third.
  if (_slotCount > 0) --_slotCount;
  if (_slotCount > 0) return;
  removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Entity::onCountdown));
  auto fn = std::move(_slotFn);
  _slotFn = nullptr;
  if (fn) fn();  // may schedule the next call, which then waits its own count
}

// --- listeners -------------------------------------------------------------------------------------

void Entity::listenWhileVisible(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                                bool useCapture, int priority, bool weakReference) {
  if (!dispatcher) return;
  dispatcher->addEventListener(type, listener, useCapture, priority, weakReference);
  _register.store({DictKey(dispatcher), type, listener, useCapture}, 1);
}

void Entity::attachWrapper(std::shared_ptr<ListenerWrapper> w, rt::EventDispatcher* dispatcher, const std::string& type,
                           bool useCapture, int priority) {
  // Built before w is moved into the map, which leaves w empty. The map key is the wrapper's
  // address, which stopListening looks up through listener.owner() to release the wrapper.
  rt::Listener l = w->listener();
  _wrappers[w.get()] = std::move(w);
  listenWhileVisible(dispatcher, type, l, useCapture, priority);
}

void Entity::listenOnceWhileVisible(rt::EventDispatcher* dispatcher, const std::string& type,
                                    const rt::Listener& listener, bool useCapture, int priority) {
  if (!dispatcher) return;
  auto w = std::make_shared<ListenerWrapper>(*this, dispatcher, type, useCapture);
  // The register names the wrapper's listener, not this one, so passing the original to
  // stopListening does not detach the wrapper.
  w->_once = listener;
  attachWrapper(std::move(w), dispatcher, type, useCapture, priority);
}

void Entity::listenWhileVisibleEx(rt::EventDispatcher* dispatcher, const std::string& type,
                                  const rt::Listener& listener, bool useCapture, int priority) {
  if (!dispatcher || dispatcher->hasEventListener(type)) return;
  listenWhileVisible(dispatcher, type, listener, useCapture, priority);
}

void Entity::listenNTimesWhileVisible(unsigned n, rt::EventDispatcher* dispatcher, const std::string& type,
                                      CountingListener listener, bool useCapture, int priority) {
  if (n == 0 || !dispatcher || !listener) return;
  auto w = std::make_shared<ListenerWrapper>(*this, dispatcher, type, useCapture);
  w->_counting = std::move(listener);
  w->_limit = n;
  attachWrapper(std::move(w), dispatcher, type, useCapture, priority);
}

void Entity::stopListening(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                           bool useCapture) {
  if (dispatcher) dispatcher->removeEventListener(type, listener, useCapture);
  _register.remove({DictKey(dispatcher), type, listener, useCapture});
  _wrappers.erase(listener.owner());
}

void Entity::stopListeningPath(const DictionaryTree::Path& path) {
  if (path.size() != 4) {  // not a listener path: nothing is attached for it
    _register.remove(path);
    return;
  }
  // This reference points into path, so path must be a copy and not live inside the register entry
  // removed below.
  const rt::Listener& l = path[2].listener();
  // A dispatcher that has died has no listener left to detach; its path still goes.
  if (auto* d = path[0].object<rt::EventDispatcher>()) d->removeEventListener(path[1].text(), l, path[3].boolean());
  _register.remove(path);
  _wrappers.erase(l.owner());
}

void Entity::removeAllListeners() {
  // paths() returns copies, so entries can be removed during the loop.
  for (auto& p : _register.paths()) stopListeningPath(p);
}

void Entity::removeListenersFrom(rt::EventDispatcher* dispatcher, std::optional<std::string> type) {
  if (!dispatcher) return;
  DictionaryTree::Path prefix{DictKey(dispatcher)};
  if (type) prefix.emplace_back(*type);
  const DictionaryTree* sub = _register.retrieveTree(prefix);
  if (!sub) return;
  std::vector<DictionaryTree::Path> paths;
  // Paths from a subtree are relative: below {dispatcher, type} they are {listener, capture}, so
  // the prefix is put back to give the four keys stopListeningPath expects.
  for (auto& rest : sub->paths()) {
    DictionaryTree::Path full = prefix;
    full.insert(full.end(), rest.begin(), rest.end());
    paths.push_back(std::move(full));
  }
  // Detaching starts only now, because removing the last entry prunes the very subtree that sub
  // points to.
  for (auto& p : paths) stopListeningPath(p);
}

void Entity::remove() {
  if (parent()) parent()->removeChild(this);
}

}  // namespace game_engine::entity

RT_DEFINE_CLASS(game_engine::entity::Entity, "game_engine.entity::Entity")
