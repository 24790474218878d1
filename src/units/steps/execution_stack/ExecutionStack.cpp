/*
 * Holds the lock listeners of a step under their action keys, so that one action can silence the
 * others and later bring them back. addStackObject files an entry and starts it, while addAction
 * records a key as started. lockExceptCurrent and unlockAll walk only the started keys, so entries
 * under a key that was not recorded are left alone. Each entry keeps what it needs to register
 * itself again.
 */
#include "units/steps/execution_stack/ExecutionStack.h"
#include <algorithm>

namespace units::steps::execution_stack {

// The dispatcher is a plain pointer and is not owned; the life token tells whether it still
// exists. A null dispatcher gets an empty token, so it counts as gone and is not touched.
StackObject::StackObject(std::string key, rt::EventDispatcher* dispatcher, std::string type, rt::Listener listener,
                         bool useCapture, int priority, bool weakReference)
    : _key(std::move(key)),
      _dispatcher(dispatcher),
      _dispatcherLife(dispatcher ? dispatcher->lifeToken() : std::weak_ptr<const void>()),
      _type(std::move(type)),
      _listener(std::move(listener)),
      _capture(useCapture),
      _priority(priority),
      _weak(weakReference) {}

StackObject::~StackObject() = default;

void StackObject::startLockListening() {
  if (!dispatcherAlive()) return;
  if (_listening) stopListening(_dispatcher, _type, _listener, _capture);
  listenWhileVisible(_dispatcher, _type, _listener, _capture, _priority, _weak);
  _listening = true;
}

void StackObject::stopLockListening() {
  // Cleared before the life check, so the entry reads as off even when its dispatcher is gone.
  _listening = false;
  if (dispatcherAlive()) stopListening(_dispatcher, _type, _listener, _capture);
}

// Priority and weakness are not compared, so an entry is matched whatever values it was registered
// with.
bool StackObject::equals(const rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                         bool useCapture) const {
  return dispatcher == _dispatcher && type == _type && listener == _listener && useCapture == _capture;
}

ExecutionStack::ExecutionStack() = default;
// Entries are shared and may outlive the stack, so their listeners are taken off explicitly.
ExecutionStack::~ExecutionStack() { clear(); }

void ExecutionStack::addAction(const std::string& key) { _started.push_back(key); }

void ExecutionStack::addStackObject(std::shared_ptr<StackObject> entry) {
  auto& list = _locks[entry->object()];
  list.push_back(entry);
  entry->startLockListening();
}

void ExecutionStack::removeStackObject(const std::string& key, const rt::EventDispatcher* dispatcher,
                                       const std::string& type, const rt::Listener& listener, bool useCapture) {
  auto it = _locks.find(key);
  if (it == _locks.end()) return;
  auto& list = it->second;
  std::erase_if(list, [&](const std::shared_ptr<StackObject>& e) {
    if (!e->equals(dispatcher, type, listener, useCapture)) return false;
    // Stopped before it is dropped, since another holder could keep the entry and its registration
    // alive.
    e->stopLockListening();
    return true;
  });
}

// With a, b and c started and b given, the entries of a and c stop and those of b go on. An entry
// filed afterwards listens at once, even under a silenced key.
void ExecutionStack::lockExceptCurrent(const std::string& key) {
  for (const auto& started : _started) {
    if (started == key) continue;
    auto it = _locks.find(started);
    if (it == _locks.end()) continue;
    for (auto& e : it->second) e->stopLockListening();
  }
}

void ExecutionStack::unlockAll() {
  for (const auto& started : _started) {
    auto it = _locks.find(started);
    if (it == _locks.end()) continue;
    // A copy: a listener may file or drop entries of its own.
    auto list = it->second;
    for (auto& e : list) e->startLockListening();
  }
}

void ExecutionStack::clear() {
  for (auto& [key, list] : _locks)
    for (auto& e : list) e->stopLockListening();
  _locks.clear();
  _started.clear();
}

}  // namespace units::steps::execution_stack

RT_DEFINE_CLASS(units::steps::execution_stack::StackObject, "units.steps.execution_stack::StackObject")
RT_DEFINE_CLASS(units::steps::execution_stack::ExecutionStack, "units.steps.execution_stack::ExecutionStack")
