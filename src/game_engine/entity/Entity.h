#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "game_engine/entity/Container.h"
#include "game_engine/entity/DictionaryTree.h"
#include "game_engine/util/Util.h"
#include "runtime/display/MovieClip.h"

namespace game_engine::entity {

/// The base of every engine clip. Turns construction into four hooks at well-defined frame
/// ticks, keeps a register of the listeners attached while visible (all removed when the entity
/// leaves the stage), offers delayed calls counted in frames, and owns its Container.
///
/// Lifecycle, driven by the entity's own frame-tick listeners (armed at construction: first the
/// creation check, then the delayed-call countdown, so within a tick they run in that order):
/// - create(): each time the entity becomes created: at the first tick at which it is on the
///   stage, and again each time it comes back to the stage (not while toCreate is false).
/// - childrenCreated(): once, at the first tick after construction (the first firing of the
///   delayed-call slot). Then the entity calls siblingsCreated() on each direct child entity.
/// - siblingsCreated(): once, called by the parent entity right after its childrenCreated().
/// - destroy(): each time a created entity leaves the stage, after its registered listeners
///   have been removed.
/// Children placed on a clip's first frame are constructed before their parent and so get
/// every tick before it: what a child publishes in its create() is there for the parent's
/// childrenCreated(). An entity off the stage at its first tick runs childrenCreated() first.
///
/// The delayed-call slot holds one call: a second execAfterNoFrames replaces the pending one,
/// the construction-time children-created call included.
class Entity : public rt::MovieClip {
  RT_CLASS(Entity, rt::MovieClip)

  Entity();
  ~Entity() override;

  /// The child lookup bound to this entity.
  Container container;

  // --- listeners attached while visible ------------------------------------------------------
  /// Attaches the listener and records (dispatcher, type, listener, capture) in the register;
  /// the same path twice gives one listener and one entry. Nothing for a null dispatcher.
  void listenWhileVisible(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                          bool useCapture = false, int priority = 0, bool weakReference = false);
  /// Attaches a wrapper (through listenWhileVisible) that passes the first event to the
  /// listener and then detaches itself.
  void listenOnceWhileVisible(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                              bool useCapture = false, int priority = 0);
  /// listenWhileVisible, only when the dispatcher has no listener at all for the type.
  void listenWhileVisibleEx(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                            bool useCapture = false, int priority = 0);
  /// A listener that is also told how many times it was called before (0, 1, 2, ...).
  using CountingListener = std::function<void(rt::Event& event, unsigned calls)>;
  /// For n > 0: attaches a wrapper that passes the event and the count of earlier calls, and
  /// detaches itself after the n-th call. Nothing for n = 0.
  void listenNTimesWhileVisible(unsigned n, rt::EventDispatcher* dispatcher, const std::string& type,
                                CountingListener listener, bool useCapture = false, int priority = 0);
  /// Detaches the listener and deletes its path from the register.
  void stopListening(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                     bool useCapture = false);
  /// stopListening for every path in the register.
  void removeAllListeners();
  /// stopListening for every registered path of the dispatcher (of that type, when given).
  void removeListenersFrom(rt::EventDispatcher* dispatcher, std::optional<std::string> type = std::nullopt);
  /// The register: (dispatcher, type, listener, capture flag) -> 1.
  const DictionaryTree& listenerRegister() const { return _register; }

  // --- delayed calls ------------------------------------------------------------------------------
  /// Queues the function until the entity is created; the queue is run (in order) at the first
  /// tick at which the entity is created.
  void execAfterCreate(std::function<void()> fn);
  /// n = 0: calls the function now. Otherwise puts it into the delayed-call slot, replacing what
  /// was pending there, to be called at the n-th tick from now.
  void execAfterNoFrames(std::function<void()> fn, unsigned n);
  /// True while the delayed-call slot holds a call.
  bool hasDelayedCall() const { return static_cast<bool>(_slotFn); }

  // --- small helpers --------------------------------------------------------------------------------
  /// Takes the entity out of its parent, if it has one. The event form lets it serve directly
  /// as a listener: rt::Listener(entity, &Entity::remove).
  void remove();
  void remove(rt::Event&) { remove(); }
  /// remove() as a listener, for subclasses (whose `this` does not match &Entity::remove).
  rt::Listener removeHandler() { return rt::Listener(this, &Entity::remove); }
  /// Copies x and y from any object (or point) that has them.
  template <class P>
  void setPos(const P& p) {
    util::Util::setPos(*this, p);
  }
  template <class P>
  void setPos(P* p) {
    if (p) util::Util::setPos(*this, *p);
  }
  /// Sets the rotation to r reduced into [0, 360).
  void setRot(double r) { setRotation(util::Util::reduceAngle(r)); }

  /// True from the start of create() until the entity leaves the stage.
  bool created() const { return _created; }
  /// Sets the to-create flag of this entity and, recursively, of its child entities (a child
  /// that is not an entity ends the descent). While false, the creation step does nothing, so
  /// create() does not run; the check is armed again only when a created entity leaves the
  /// stage, so an entity put back with the flag false stays as it was (remembered bodies).
  void toCreate(bool value);

 protected:
  /// Each time the entity becomes created (see the class comment).
  virtual void create() {}
  /// Once, at the first tick after construction.
  virtual void childrenCreated() {}
  /// Once, called by the parent entity after the parent's childrenCreated().
  virtual void siblingsCreated() {}
  /// Each time a created entity leaves the stage, after its listeners were removed.
  virtual void destroy() {}

  /// execAfterNoFrames(fn, 1).
  void delayCallOneFrame(std::function<void()> fn) { execAfterNoFrames(std::move(fn), 1); }

 private:
  class ListenerWrapper;

  void onCreationCheck(rt::Event&);
  void onAddedToStage(rt::Event&);
  void onRemovedFromStage(rt::Event&);
  void onQueueCheck(rt::Event&);
  void onCountdown(rt::Event&);
  void armCreationCheck();
  void creationStep();
  void runChildrenCreated();
  void stopListeningPath(const DictionaryTree::Path& path);
  void attachWrapper(std::shared_ptr<ListenerWrapper> w, rt::EventDispatcher* dispatcher, const std::string& type,
                     bool useCapture, int priority);

  bool _created = false;
  bool _toCreate = true;
  std::vector<std::function<void()>> _afterCreate;
  std::function<void()> _slotFn;
  unsigned _slotCount = 0;
  DictionaryTree _register;
  std::unordered_map<const void*, std::shared_ptr<ListenerWrapper>> _wrappers;
};

}  // namespace game_engine::entity
