/*
 * Reads, compares and hashes a key held as a variant of five kinds. The accessors answer a key of
 * another kind with a neutral default instead of throwing, so callers may read without testing the
 * kind. Equality and hash both branch on the kind and must stay in step: keys that compare equal
 * have to hash equally, or map lookups miss entries.
 */
#include "game_engine/entity/DictKey.h"
#include <cmath>

namespace game_engine::entity {

bool DictKey::boolean() const {
  auto* b = std::get_if<bool>(&_v);
  return b && *b;
}

double DictKey::number() const {
  auto* d = std::get_if<double>(&_v);
  return d ? *d : 0.0;
}

const std::string& DictKey::text() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string empty;
  auto* s = std::get_if<std::string>(&_v);
  return s ? *s : empty;
}

const rt::Listener& DictKey::listener() const {
  static const rt::Listener none;
  auto* l = std::get_if<rt::Listener>(&_v);
  return l ? *l : none;
}

const void* DictKey::address() const {
  auto* id = std::get_if<ObjectId>(&_v);
  return id ? id->ptr : nullptr;
}

bool DictKey::operator==(const DictKey& o) const {
  // Past this check both variants hold the same alternative, so the std::get calls below cannot
  // throw.
  if (_v.index() != o._v.index()) return false;
  switch (kind()) {
    case Kind::Boolean:
      return std::get<bool>(_v) == std::get<bool>(o._v);
    case Kind::Number: {
      double a = std::get<double>(_v), b = std::get<double>(o._v);
      return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Kind::Text:
      return std::get<std::string>(_v) == std::get<std::string>(o._v);
    case Kind::Object: {
      auto& a = std::get<ObjectId>(_v);
      auto& b = std::get<ObjectId>(o._v);
      // Same address and same life token: a new object at a reused address is another key.
      return a.ptr == b.ptr && !a.life.owner_before(b.life) && !b.life.owner_before(a.life);
    }
    case Kind::Function:
      return std::get<rt::Listener>(_v) == std::get<rt::Listener>(o._v);
  }
  return false;
}

std::size_t DictKey::hash() const {
  std::size_t h = 0;
  switch (kind()) {
    case Kind::Boolean:
      h = std::hash<bool>()(std::get<bool>(_v));
      break;
    case Kind::Number: {
      double d = std::get<double>(_v);
      // NaNs can differ in their bits, so one fixed NaN is hashed for all of them.
      if (std::isnan(d)) d = std::nan("");
      if (d == 0) d = 0;  // -0 and 0 are one key
      h = std::hash<double>()(d);
      break;
    }
    case Kind::Text:
      h = std::hash<std::string>()(std::get<std::string>(_v));
      break;
    case Kind::Object:
      // Only the address is hashed; keys of a dead object and its successor there collide, and ==
      // separates them.
      h = std::hash<const void*>()(std::get<ObjectId>(_v).ptr);
      break;
    case Kind::Function:
      h = std::get<rt::Listener>(_v).hash();
      break;
  }
  return h * 31 + _v.index();
}

}  // namespace game_engine::entity
