/*
 * Finds display objects by a textual path. Parsing cuts the text into segments and an optional
 * match number; a search then walks the tree below a root and tests each object by climbing its
 * parents, last segment first. Selection picks one object from that ordered list.
 */
#include "platform/automation/ObjectPath.h"
#include <cctype>

namespace platform {

ObjectPath ObjectPath::parse(const std::string& text, std::string* error) {
  ObjectPath p;
  p._text = text;
  std::string body = text;
  auto hash = text.rfind('#');
  if (hash != std::string::npos) {
    std::string n = text.substr(hash + 1);
    body = text.substr(0, hash);
    // Eight digits at most keep std::stoi within int, and the || below skips the conversion when
    // this check has failed.
    bool digits = !n.empty() && n.size() < 9;
    for (char c : n) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits || std::stoi(n) < 1) {
      if (error) *error = "\"" + text + "\": the number after # must be a whole number from 1";
      return {};
    }
    p._index = std::stoi(n);
  }
  size_t start = 0;
  // The <= gives a trailing slash its empty segment: for "a/" start becomes 2, equal to the size,
  // and the path is refused, as empty text is.
  while (start <= body.size()) {
    size_t slash = body.find('/', start);
    std::string seg = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty() || seg == "@") {
      if (error) *error = "\"" + text + "\": empty path segment";
      return {};
    }
    Segment s;
    s.isClass = seg[0] == '@';
    s.name = s.isClass ? seg.substr(1) : seg;
    p._segments.push_back(s);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return p;
}

bool ObjectPath::segmentMatches(const Segment& s, const rt::DisplayObject& o) {
  if (!s.isClass) return o.name() == s.name;
  for (const rt::ClassInfo* c = &o.classInfo(); c; c = c->base())
    if (c->name() == s.name) return true;
  return false;
}

bool ObjectPath::matchesObject(const rt::DisplayObject& o) const {
  const rt::DisplayObject* cur = &o;
  // Segments must fit consecutive ancestors without gaps: "a/b" takes a b whose direct parent is
  // a, whatever stands above a.
  for (auto it = _segments.rbegin(); it != _segments.rend(); ++it) {
    if (!cur || !segmentMatches(*it, *cur)) return false;
    cur = cur->parent();
  }
  return true;
}

bool ObjectPath::visibleOnStage(const rt::DisplayObject& o) {
  for (const rt::DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible()) return false;
  return true;
}

namespace {
void walk(rt::DisplayObjectContainer& c, const std::function<void(rt::DisplayObject&)>& f) {
  for (auto& ch : c.children()) {
    f(*ch);
    if (auto* cc = dynamic_cast<rt::DisplayObjectContainer*>(ch.get())) walk(*cc, f);
  }
}
}  // namespace

std::vector<rt::DisplayObject*> ObjectPath::matches(rt::DisplayObjectContainer& root, bool visibleOnly) const {
  std::vector<rt::DisplayObject*> out;
  // Without segments matchesObject() is true for every object, so a failed parse would select the
  // whole tree.
  if (_segments.empty()) return out;
  walk(root, [&](rt::DisplayObject& o) {
    if (matchesObject(o) && (!visibleOnly || visibleOnStage(o))) out.push_back(&o);
  });
  return out;
}

rt::DisplayObject* ObjectPath::select(rt::DisplayObjectContainer& root, bool visibleOnly) const {
  auto all = matches(root, visibleOnly);
  if (all.empty()) return nullptr;
  // Index 0 means no number was given. With three matches, #3 gives all[2] and #4 gives null.
  if (_index == 0) return all.back();
  return _index <= static_cast<int>(all.size()) ? all[_index - 1] : nullptr;
}

}  // namespace platform
