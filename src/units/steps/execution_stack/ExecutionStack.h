#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"

namespace units::steps::execution_stack {

/// One lock listener: a registration that its action's stack can switch off and on again.
class StackObject : public game_engine::entity::Entity {
  RT_CLASS(StackObject, game_engine::entity::Entity)

  StackObject(std::string key, rt::EventDispatcher* dispatcher, std::string type, rt::Listener listener,
              bool useCapture = false, int priority = 0, bool weakReference = false);
  ~StackObject() override;

  /// Registers the listener (unregistering it first, so it is never registered twice).
  void startLockListening();
  void stopLockListening();
  bool equals(const rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
              bool useCapture = false) const;
  bool isListening() const { return _listening; }
  /// The action key of its owner.
  const std::string& object() const { return _key; }

 private:
  bool dispatcherAlive() const { return !_dispatcherLife.expired(); }
  std::string _key;
  rt::EventDispatcher* _dispatcher;
  std::weak_ptr<const void> _dispatcherLife;
  std::string _type;
  rt::Listener _listener;
  bool _capture;
  int _priority;
  bool _weak;
  bool _listening = false;
};

/// The lock listeners of one step, by action key: an action switches off the input listeners
/// of the other started actions while its own work plays.
class ExecutionStack : public game_engine::entity::Entity {
  RT_CLASS(ExecutionStack, game_engine::entity::Entity)

  ExecutionStack();
  ~ExecutionStack() override;

  void addAction(const std::string& key);
  /// Files the entry under its key and registers its listener at once.
  void addStackObject(std::shared_ptr<StackObject> entry);
  /// Unregisters and drops the key's entries that match.
  void removeStackObject(const std::string& key, const rt::EventDispatcher* dispatcher, const std::string& type,
                         const rt::Listener& listener, bool useCapture = false);
  /// Unregisters the entries of every started action but the given one (they stay filed).
  void lockExceptCurrent(const std::string& key);
  /// Registers the entries of every started action again.
  void unlockAll();
  /// Unregisters and drops everything (the step is over or its unit left the stage).
  void clear();

  const std::vector<std::string>& startedActions() const { return _started; }
  const std::map<std::string, std::vector<std::shared_ptr<StackObject>>>& lockListeners() const { return _locks; }

 private:
  std::vector<std::string> _started;
  std::map<std::string, std::vector<std::shared_ptr<StackObject>>> _locks;
};

}  // namespace units::steps::execution_stack
