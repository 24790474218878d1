#pragma once
#include <string>
#include <vector>
#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace platform {

/// A path naming display objects on the stage, as automation scripts write it:
/// segments joined by "/" match the end of an object's chain of ancestors; a segment is an
/// instance name or "@Class" (the object's class or one of its bases has that bare name);
/// "PATH#n" takes the n-th match (from 1) in depth-first child order, PATH alone the topmost.
class ObjectPath {
 public:
  /// Parses a path; `error` is set (and the path is empty) when it is malformed.
  static ObjectPath parse(const std::string& text, std::string* error);

  /// Every match under `root` (the root itself excluded), in depth-first child order.
  std::vector<rt::DisplayObject*> matches(rt::DisplayObjectContainer& root, bool visibleOnly) const;
  /// The selected match: the n-th, or the topmost (last in depth-first order); null when none.
  rt::DisplayObject* select(rt::DisplayObjectContainer& root, bool visibleOnly) const;
  /// True when the object and all its ancestors are visible.
  static bool visibleOnStage(const rt::DisplayObject& o);
  const std::string& text() const { return _text; }

 private:
  struct Segment {
    std::string name;
    bool isClass = false;
  };
  bool matchesObject(const rt::DisplayObject& o) const;
  static bool segmentMatches(const Segment& s, const rt::DisplayObject& o);

  std::string _text;
  std::vector<Segment> _segments;
  int _index = 0;  ///< 0: topmost
};

}  // namespace platform
