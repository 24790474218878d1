/*
 * Answers run-time questions about classes: what they derive from, which settings they have, how
 * to make one by name. Class definitions add their ClassInfo to one registry as static
 * initializers run, and lookups return pointers to those same entries. The registry does not own
 * them, so they must outlive it.
 */
#include "runtime/display/ClassInfo.h"
#include <algorithm>
#include "runtime/display/Object.h"

namespace rt {

std::string describeValueKind(const PropertyValue& v) {
  // The cases follow the order of PropertyValue's alternatives: bool, double, string.
  switch (v.index()) {
    case 0:
      return "a boolean";
    case 1:
      return "a number";
    default:
      return "a text";
  }
}

ClassInfo::ClassInfo(std::string qualifiedName, const ClassInfo* base, Factory factory, bool isInterface)
    : _qualifiedName(std::move(qualifiedName)), _base(base), _factory(std::move(factory)), _isInterface(isInterface) {
  // The last separator splits the name: "a.b::C" gives package "a.b" and name "C"; without one the
  // package stays empty.
  auto sep = _qualifiedName.rfind("::");
  if (sep == std::string::npos) {
    _name = _qualifiedName;
  } else {
    _package = _qualifiedName.substr(0, sep);
    _name = _qualifiedName.substr(sep + 2);
  }
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->_base) {
    if (c == &other) return true;
    // Recursion covers an interface's own interfaces, and the outer loop those of base classes.
    for (const ClassInfo* i : c->_interfaces)
      if (i->isSubclassOf(other)) return true;
  }
  return false;
}

std::shared_ptr<Object> ClassInfo::create() const { return _factory ? _factory() : nullptr; }

const PropertyDef* ClassInfo::findProperty(const std::string& name) const {
  for (const ClassInfo* c = this; c; c = c->_base) {
    auto it = c->_properties.find(name);
    if (it != c->_properties.end()) return &it->second;
  }
  return nullptr;
}

std::vector<const PropertyDef*> ClassInfo::allProperties() const {
  std::vector<const PropertyDef*> out;
  // A name defined again in a derived class is listed twice, the derived entry first.
  for (const ClassInfo* c = this; c; c = c->_base)
    for (auto& [n, p] : c->_properties) out.push_back(&p);
  return out;
}

ClassRegistry& ClassRegistry::instance() {
  // Built on first use, so static initializers can register classes in whatever order they run.
  static ClassRegistry registry;
  return registry;
}

// A later class with the same qualified name replaces the earlier one.
void ClassRegistry::add(const ClassInfo& info) { _byName[info.qualifiedName()] = &info; }

const ClassInfo* ClassRegistry::find(const std::string& qualifiedName) const {
  auto it = _byName.find(qualifiedName);
  return it == _byName.end() ? nullptr : it->second;
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& qualifiedName) const {
  const ClassInfo* c = find(qualifiedName);
  return c ? c->create() : nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::vector<const ClassInfo*> out;
  out.reserve(_byName.size());
  for (auto& [q, c] : _byName) out.push_back(c);
  // The hash map's order is unspecified; sorting makes the list repeatable.
  std::sort(out.begin(), out.end(),
            [](const ClassInfo* a, const ClassInfo* b) { return a->qualifiedName() < b->qualifiedName(); });
  return out;
}

std::vector<const ClassInfo*> ClassRegistry::findByBareName(const std::string& name) const {
  std::vector<const ClassInfo*> out;
  for (auto& [q, c] : _byName)
    if (c->name() == name) out.push_back(c);
  return out;
}

namespace detail {
const ClassInfo& defineInterface(const char* qualifiedName) {
  auto* info = new ClassInfo(qualifiedName, nullptr, nullptr, true);
  ClassRegistry::instance().add(*info);
  return *info;
}
}  // namespace detail

}  // namespace rt
