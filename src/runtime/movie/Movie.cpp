/*
 * Answers lookups in a loaded movie's symbol library and turns symbols into display objects. The
 * lookups and both ways of making objects go through the same name-to-symbol map, and sounds have
 * a second map from class name to symbol name. instantiate() builds a real instance, running the
 * clip's class, while instantiateLook() builds a clip's picture from its definition without
 * creating that class. Clips receive this movie as their library in both cases.
 */
#include "runtime/movie/Movie.h"
#include <algorithm>
#include "runtime/display/Bitmap.h"
#include "runtime/display/Shape.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Trace.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/movie/MovieLoader.h"

namespace rt {

const char* symbolKindName(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::Clip:
      return "clip";
    case SymbolKind::Shape:
      return "shape";
    case SymbolKind::Image:
      return "image";
    case SymbolKind::Text:
      return "text";
    case SymbolKind::Sound:
      return "sound";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "symbol";
}

std::string MovieLoad::errorText() const {
  std::string out;
  for (auto& e : errors) {
    out += e;
    out += '\n';
  }
  return out;
}

MovieLoad Movie::load(const std::string& folder, const MovieLimits& limits) {
  return MovieLoader::load(folder, limits);
}

const MovieSymbol* Movie::symbol(const std::string& name) const {
  auto it = _symbols.find(name);
  return it == _symbols.end() ? nullptr : &it->second;
}

std::vector<std::string> Movie::symbolNames() const {
  std::vector<std::string> out;
  out.reserve(_symbols.size());
  for (auto& [name, s] : _symbols) out.push_back(name);
  return out;
}

std::shared_ptr<const ClipDefinition> Movie::clipDefinition(const std::string& name) const {
  const MovieSymbol* s = symbol(name);
  // An unknown name and a symbol of another kind both give null, so callers cannot tell the two
  // apart.
  return s && s->kind == SymbolKind::Clip ? s->clip : nullptr;
}

std::string Movie::soundFile(const std::string& soundClass) const {
  auto it = _sounds.find(soundClass);
  // at() throws when the symbol is absent, so each entry of _sounds must name a symbol that exists
  // in _symbols.
  return it == _sounds.end() ? std::string() : _symbols.at(it->second).file;
}

std::vector<std::string> Movie::soundClasses() const {
  std::vector<std::string> out;
  for (auto& [cls, sym] : _sounds) out.push_back(cls);
  return out;
}

std::shared_ptr<DisplayObject> Movie::instantiate(const std::string& name) {
  const MovieSymbol* s = symbol(name);
  if (!s) {
    trace(_folder + ": no symbol " + "\"" + name + "\" in the movie");
    return nullptr;
  }
  switch (s->kind) {
    case SymbolKind::Clip: {
      // The clip's constructor takes the definition and builds frame 1 before its class's
      // constructor body runs.
      ClipConstruction scope(s->clip, this);
      // create() is given no arguments: the definition and this movie are handed over through
      // scope, which therefore has to stay alive until the call returns. The cast gives null when
      // the class makes something other than a display object.
      auto obj = std::dynamic_pointer_cast<DisplayObject>(s->cls->create());
      if (!obj) trace(s->where + ": class " + s->cls->qualifiedName() + " made no display object");
      return obj;
    }
    case SymbolKind::Shape: {
      auto shape = std::make_shared<Shape>();
      shape->setSharedGraphics(s->art);
      return shape;
    }
    case SymbolKind::Image:
      return std::make_shared<Bitmap>(s->bitmap);
    case SymbolKind::Text:
      return std::make_shared<StaticText>(*s->text);
    case SymbolKind::Sound:
      break;
  }
  trace(s->where + ": \"" + name + "\" is a sound, not a display object");
  return nullptr;
}

std::shared_ptr<DisplayObject> Movie::instantiateLook(const std::string& name, int played, int depth) {
  const MovieSymbol* s = symbol(name);
  // Unlike instantiate(), an unknown name is not traced here.
  if (!s) return nullptr;
  switch (s->kind) {
    case SymbolKind::Clip: {
      const ClipDefinition& def = *s->clip;
      // The empty test must come first, because actions[0], the list for frame 1, does not exist
      // in a clip without actions. A gotoAndStop counts as stopping whatever frame it names.
      bool stops = !def.actions.empty() && std::any_of(def.actions[0].begin(), def.actions[0].end(), [](auto& a) {
        return a.verb == "stop" || a.verb == "gotoAndStop";
      });
      bool plays = played > 0 && def.totalFrames > 1 && !stops && s->cls == &MovieClip::staticClass();
      // Wraps around the timeline: with 10 frames, 12 ticks show frame 3 and 10 ticks show frame 1
      // again. A clip that is not taken to play stays on frame 1.
      int frame = plays ? 1 + played % def.totalFrames : 1;
      auto look = MovieClip::lookOf(def, frame, 1, played, *this, depth);
      return look->numChildren() > 0 ? look : nullptr;
    }
    case SymbolKind::Shape:
    case SymbolKind::Image:
    case SymbolKind::Text:
      return instantiate(name);
    case SymbolKind::Sound:
      break;
  }
  return nullptr;
}

std::shared_ptr<MovieClip> Movie::instantiateRoot() {
  // Null when the document symbol cannot be instantiated, or when its object is not a MovieClip.
  return std::dynamic_pointer_cast<MovieClip>(instantiate(_document));
}

}  // namespace rt
