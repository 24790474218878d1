#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include "runtime/display/Object.h"

namespace rt {

/// A callable bound to an object's life: while `owner` lives it calls `f` with the owner first
/// and then its own arguments; once the owner is destroyed it does nothing (and gives a
/// value-initialised result when `f` returns one). `f` is a method of
/// the owner's class or a callable that takes the owner by reference, so no stored callback has
/// to capture a raw `this`:
///
///     o.onComplete = rt::lifeBound(this, &PulseThumb::scaleDown);
///     transition->start_anim(n, rt::lifeBound(this, [frame](Game& g) { g.firstHalfDone(frame); }));
///
/// Event listeners use rt::Listener instead, which carries the same life token.
template <class O, class F>
auto lifeBound(O* owner, F f) {
  static_assert(std::is_base_of_v<Object, O>, "the owner of a bound call must be an rt::Object");
  return [owner, life = static_cast<const Object*>(owner)->lifeToken(), f = std::move(f)](auto&&... args) {
    using Result = std::invoke_result_t<const F&, O&, decltype(args)...>;
    if (life.expired()) return Result();
    return std::invoke(f, *owner, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace rt
