#include "game_engine/entity/DictKey.h"
#include <cmath>

namespace game_engine::entity {

bool DictKey::boolean() const {
  auto* b = std::get_if<bool>(&v_);
  return b && *b;
}

double DictKey::number() const {
  auto* d = std::get_if<double>(&v_);
  return d ? *d : 0.0;
}

const std::string& DictKey::text() const {
  static const std::string empty;
  auto* s = std::get_if<std::string>(&v_);
  return s ? *s : empty;
}

const rt::Listener& DictKey::listener() const {
  static const rt::Listener none;
  auto* l = std::get_if<rt::Listener>(&v_);
  return l ? *l : none;
}

const void* DictKey::address() const {
  auto* id = std::get_if<ObjectId>(&v_);
  return id ? id->ptr : nullptr;
}

bool DictKey::operator==(const DictKey& o) const {
  if (v_.index() != o.v_.index()) return false;
  switch (kind()) {
    case Kind::Boolean: return std::get<bool>(v_) == std::get<bool>(o.v_);
    case Kind::Number: {
      double a = std::get<double>(v_), b = std::get<double>(o.v_);
      return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Kind::Text: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case Kind::Object: {
      auto& a = std::get<ObjectId>(v_);
      auto& b = std::get<ObjectId>(o.v_);
      // Same address and same life token: a new object at a reused address is another key.
      return a.ptr == b.ptr && !a.life.owner_before(b.life) && !b.life.owner_before(a.life);
    }
    case Kind::Function: return std::get<rt::Listener>(v_) == std::get<rt::Listener>(o.v_);
  }
  return false;
}

std::size_t DictKey::hash() const {
  std::size_t h = 0;
  switch (kind()) {
    case Kind::Boolean: h = std::hash<bool>()(std::get<bool>(v_)); break;
    case Kind::Number: {
      double d = std::get<double>(v_);
      if (std::isnan(d)) d = std::nan("");
      if (d == 0) d = 0;  // -0 and 0 are one key
      h = std::hash<double>()(d);
      break;
    }
    case Kind::Text: h = std::hash<std::string>()(std::get<std::string>(v_)); break;
    case Kind::Object: h = std::hash<const void*>()(std::get<ObjectId>(v_).ptr); break;
    case Kind::Function: h = std::get<rt::Listener>(v_).hash(); break;
  }
  return h * 31 + v_.index();
}

}  // namespace game_engine::entity
