#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include "runtime/display/Object.h"

namespace rt {

class Event;

/// An event listener with an identity.
///
/// Identity is what makes "the same listener" in add, remove and has-listener:
/// - `Listener(obj, &Class::method)`: the same method of the same object is the same listener,
///   wherever and however often the value is made.
/// - `Listener::fn(callable)`: a free callable gets a fresh identity; copies of that Listener
///   value are the same listener, a second Listener::fn of the same lambda is not.
///
/// A listener made from a method of an rt::Object remembers the object's life token: once the
/// object is gone the listener is dead and dispatchers drop it instead of calling it.
class Listener {
 public:
  Listener() = default;

  /// A method of an object. The method may take any Event subclass by reference; an event of
  /// another class is not passed to it. The object may be of a class derived from the method's.
  template <class O, class C, class E, class = std::enable_if_t<std::is_base_of_v<C, O>>>
  Listener(O* object, void (C::*method)(E&)) {
    static_assert(std::is_base_of_v<Event, E>, "listener methods take an Event (or subclass) reference");
    static_assert(sizeof(method) <= sizeof(_method), "member pointer too large");
    C* owner = object;
    _owner = owner;
    std::memcpy(_method.data(), &method, sizeof(method));
    _methodType = &typeid(method);
    _call = [owner, method](Event& e) {
      if constexpr (std::is_same_v<E, Event>) {
        (owner->*method)(e);
      } else if (auto* typed = dynamic_cast<E*>(&e)) {
        (owner->*method)(*typed);
      }
    };
    if constexpr (std::is_base_of_v<Object, O>) {
      _life = static_cast<const Object*>(object)->lifeToken();
      _tracked = true;
    }
  }

  /// A free callable with a fresh identity.
  template <class F>
  static Listener fn(F&& f) {
    Listener l;
    l._call = std::function<void(Event&)>(std::forward<F>(f));
    l._id = nextId();
    return l;
  }

  /// A free callable that lives only as long as `owner` (its identity is fresh, as for fn).
  /// It takes the event, or the owner and the event, so that it need not capture `this`:
  ///   Listener::bound(this, [](Screen& s, rt::Event&) { s.save(); })
  template <class O, class F>
  static Listener bound(O* owner, F&& f) {
    static_assert(std::is_base_of_v<Object, O>, "the owner of a listener must be an rt::Object");
    Listener l;
    if constexpr (std::is_invocable_v<F&, O&, Event&>)
      l = fn([owner, call = std::forward<F>(f)](Event& e) mutable { call(*owner, e); });
    else
      l = fn(std::forward<F>(f));
    l._owner = owner;
    l._life = static_cast<const Object*>(owner)->lifeToken();
    l._tracked = true;
    return l;
  }

  /// Calls the listener (nothing when empty or dead).
  void operator()(Event& e) const {
    if (_call && alive()) _call(e);
  }
  /// False once the owner of a method listener has been destroyed.
  bool alive() const { return !_tracked || !_life.expired(); }
  bool empty() const { return !_call; }
  /// True when there is something to call.
  explicit operator bool() const { return !empty(); }
  /// The object whose method this is, or the owner given to `bound`; null for free callables.
  const void* owner() const { return _owner; }

  bool operator==(const Listener& o) const {
    if (_id || o._id) return _id == o._id;
    return _owner == o._owner && _methodType == o._methodType && _method == o._method;
  }
  /// A hash consistent with ==.
  std::size_t hash() const {
    if (_id) return std::hash<uint64_t>()(_id);
    std::size_t h = std::hash<const void*>()(_owner);
    for (unsigned char c : _method) h = h * 131 + c;
    return h;
  }

 private:
  static uint64_t nextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
  }

  std::function<void(Event&)> _call;
  const void* _owner = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> _method{};
  const std::type_info* _methodType = nullptr;
  uint64_t _id = 0;
  std::weak_ptr<const void> _life;
  bool _tracked = false;
};

}  // namespace rt

template <>
struct std::hash<rt::Listener> {
  std::size_t operator()(const rt::Listener& l) const { return l.hash(); }
};
