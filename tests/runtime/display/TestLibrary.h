#pragma once
// A symbol library built in code, for timeline tests.
#include <map>
#include <memory>
#include <string>
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"

namespace rt::test {

class TestLibrary : public SymbolLibrary {
 public:
  /// A clip symbol of the given class with `frames` frames.
  std::shared_ptr<ClipDefinition> clip(const std::string& symbol, int frames = 1,
                                       const std::string& cls = "runtime.display::MovieClip") {
    auto d = std::make_shared<ClipDefinition>();
    d->symbol = symbol;
    d->totalFrames = frames;
    _clips[symbol] = {d, cls};
    return d;
  }
  /// A shape symbol: a filled square of the given size at the origin.
  void square(const std::string& symbol, double size) {
    auto g = std::make_shared<Graphics>();
    g->beginFill(0xff0000);
    g->drawRect(0, 0, size, size);
    g->endFill();
    _shapes[symbol] = g;
  }
  /// Places `symbol` as `name` on frames first..last of `def`.
  static TimelineSpan& place(ClipDefinition& def, const std::string& symbol, const std::string& name, int first,
                             int last, int depth = -1) {
    TimelineSpan s;
    s.symbol = symbol;
    s.name = name;
    s.firstFrame = first;
    s.lastFrame = last;
    s.depth = depth >= 0 ? depth : static_cast<int>(def.spans.size());
    s.where = "test:" + name;
    def.spans.push_back(s);
    return def.spans.back();
  }

  std::shared_ptr<DisplayObject> instantiate(const std::string& symbol) override {
    if (auto it = _shapes.find(symbol); it != _shapes.end()) {
      auto s = std::make_shared<Shape>();
      s->setSharedGraphics(it->second);
      return s;
    }
    auto it = _clips.find(symbol);
    if (it == _clips.end()) return nullptr;
    ClipConstruction scope(it->second.def, this);
    return std::dynamic_pointer_cast<DisplayObject>(createObject(it->second.cls));
  }

  template <class T = MovieClip>
  std::shared_ptr<T> make(const std::string& symbol) {
    return std::dynamic_pointer_cast<T>(instantiate(symbol));
  }

 private:
  struct ClipSym {
    std::shared_ptr<ClipDefinition> def;
    std::string cls;
  };
  std::map<std::string, ClipSym> _clips;
  std::map<std::string, std::shared_ptr<Graphics>> _shapes;
};

}  // namespace rt::test
