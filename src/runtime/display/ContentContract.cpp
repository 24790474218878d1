#include "runtime/display/ContentContract.h"
#include <set>
#include "runtime/display/MovieClip.h"

namespace rt {

namespace {

/// Clip classes that content binds, outside the runtime (whose classes movie-format.md covers).
std::vector<const ClassInfo*> contentClasses(const ClassRegistry& registry) {
  std::vector<const ClassInfo*> out;
  for (const ClassInfo* c : registry.all())
    if (!c->isInterface() && c->isSubclassOf(MovieClip::staticClass()) && c->packageName().rfind("runtime.", 0) != 0)
      out.push_back(c);
  return out;
}

bool ownsContent(const ClassInfo& c) {
  return !c.children().empty() || !c.notes().empty() || !c.propertyNotes().empty();
}

/// A table cell: no line breaks, and '|' escaped.
std::string cell(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '|')
      out += "\\|";
    else if (ch == '\n')
      out += ' ';
    else
      out += ch;
  }
  return out;
}

std::string code(const std::string& s) { return "`" + s + "`"; }

/// The description of a property for class `c`: its own, else the nearest base's.
std::string propertyNote(const ClassInfo& c, const std::string& name) {
  for (const ClassInfo* k = &c; k; k = k->base()) {
    auto it = k->propertyNotes().find(name);
    if (it != k->propertyNotes().end()) return it->second;
  }
  return "";
}

}  // namespace

std::string ContentContract::markdown(const ClassRegistry& registry) {
  std::string out =
      "# Content contract\n\n"
      "Generated from the class registry by `zenthra --contract`; do not edit it by hand (the CTest test\n"
      "`content_contract_is_current` fails when it differs from what the program writes). Classes state\n"
      "their part where they are registered, with `requiresChild`, `requiresChildOfClass`, `mayHaveChild`,\n"
      "`describe` and `note` of `rt::ClassBuilder` (`src/runtime/display/ClassInfo.h`).\n\n"
      "For every clip class that content can bind (`\"class\"` of a clip symbol): its base, whether content\n"
      "can make it, the children it looks for (by instance name, or by class when no name is given) and\n"
      "what happens without them, and its instance properties. Children and properties of a base apply\n"
      "to its subclasses too; the display object's own properties (`x`, `alpha`, `mouseEnabled`, ...) are\n"
      "in `docs/movie-format.md`. A fault ends the program with the engine's error message (status 1 in\n"
      "headless runs).\n";
  for (const ClassInfo* c : contentClasses(registry)) {
    out += "\n## " + code(c->qualifiedName()) + "\n\n";
    std::string chain;
    for (const ClassInfo* b = c->base(); b; b = b->base()) {
      chain += (chain.empty() ? "" : " < ") + code(b->qualifiedName());
      if (b == &MovieClip::staticClass()) break;
    }
    out += "Base: " + chain + ". " + (c->canCreate() ? "Content can make it." : "Content cannot make it (abstract).") +
           "\n";
    for (const std::string& n : c->notes()) out += "\n" + n + "\n";

    struct Row {
      const ClassInfo* owner;
      const ChildRequirement* child;
    };
    std::vector<Row> rows;
    for (const ClassInfo* k = c; k && k != &MovieClip::staticClass(); k = k->base())
      for (const ChildRequirement& r : k->children()) rows.push_back({k, &r});
    if (!rows.empty()) {
      out += "\n| child | class | needed | without it / what for | from |\n| --- | --- | --- | --- | --- |\n";
      for (const Row& r : rows)
        out += "| " + (r.child->name.empty() ? std::string("(by class)") : code(r.child->name)) + " | " +
               (r.child->cls ? code(r.child->cls->qualifiedName()) : std::string("any")) + " | " +
               (r.child->required ? "required" : "optional") + " | " + cell(r.child->whenMissing) + " | " +
               (r.owner == c ? std::string() : code(r.owner->name())) + " |\n";
    }

    std::vector<std::pair<const ClassInfo*, const PropertyDef*>> props;
    std::set<std::string> seen;
    for (const PropertyDef* p : c->allProperties()) {
      if (!seen.insert(p->name).second) continue;  // a subclass's own comes first
      const ClassInfo* owner = c;
      while (owner->base() && owner->base()->findProperty(p->name) == p) owner = owner->base();
      if (owner->packageName().rfind("runtime.", 0) == 0) continue;
      props.emplace_back(owner, p);
    }
    if (!props.empty()) {
      out += "\n| instance property | kind | meaning | from |\n| --- | --- | --- | --- |\n";
      for (auto& [owner, p] : props)
        out += "| " + code(p->name) + " | " + p->kind + " | " + cell(propertyNote(*c, p->name)) + " | " +
               (owner == c ? std::string() : code(owner->name())) + " |\n";
    }
    if (rows.empty() && props.empty() && !ownsContent(*c)) out += "\nNo children or instance properties of its own.\n";
  }
  return out;
}

std::vector<std::string> ContentContract::problems(const ClassRegistry& registry) {
  std::vector<std::string> out;
  for (const ClassInfo* c : registry.all())
    for (auto& [name, text] : c->propertyNotes())
      if (!c->findProperty(name))
        out.push_back(c->qualifiedName() + " describes the instance property \"" + name + "\", which it does not have");
  return out;
}

}  // namespace rt
