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
    static_assert(sizeof(method) <= sizeof(method_), "member pointer too large");
    C* owner = object;
    owner_ = owner;
    std::memcpy(method_.data(), &method, sizeof(method));
    methodType_ = &typeid(method);
    call_ = [owner, method](Event& e) {
      if constexpr (std::is_same_v<E, Event>) {
        (owner->*method)(e);
      } else if (auto* typed = dynamic_cast<E*>(&e)) {
        (owner->*method)(*typed);
      }
    };
    if constexpr (std::is_base_of_v<Object, O>) {
      life_ = static_cast<const Object*>(object)->lifeToken();
      tracked_ = true;
    }
  }

  /// A free callable with a fresh identity.
  template <class F>
  static Listener fn(F&& f) {
    Listener l;
    l.call_ = std::function<void(Event&)>(std::forward<F>(f));
    l.id_ = nextId();
    return l;
  }

  /// A free callable that lives only as long as `owner` (its identity is fresh, as for fn).
  template <class F>
  static Listener bound(const Object* owner, F&& f) {
    Listener l = fn(std::forward<F>(f));
    l.owner_ = owner;
    l.life_ = owner->lifeToken();
    l.tracked_ = true;
    return l;
  }

  /// Calls the listener (nothing when empty or dead).
  void operator()(Event& e) const {
    if (call_ && alive()) call_(e);
  }
  /// False once the owner of a method listener has been destroyed.
  bool alive() const { return !tracked_ || !life_.expired(); }
  bool empty() const { return !call_; }
  /// The object whose method this is, or the owner given to `bound`; null for free callables.
  const void* owner() const { return owner_; }

  bool operator==(const Listener& o) const {
    if (id_ || o.id_) return id_ == o.id_;
    return owner_ == o.owner_ && methodType_ == o.methodType_ && method_ == o.method_;
  }
  /// A hash consistent with ==.
  std::size_t hash() const {
    if (id_) return std::hash<uint64_t>()(id_);
    std::size_t h = std::hash<const void*>()(owner_);
    for (unsigned char c : method_) h = h * 131 + c;
    return h;
  }

 private:
  static uint64_t nextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
  }

  std::function<void(Event&)> call_;
  const void* owner_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  const std::type_info* methodType_ = nullptr;
  uint64_t id_ = 0;
  std::weak_ptr<const void> life_;
  bool tracked_ = false;
};

}  // namespace rt

template <>
struct std::hash<rt::Listener> {
  std::size_t operator()(const rt::Listener& l) const { return l.hash(); }
};
