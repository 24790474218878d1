/*
 * Turns a movie folder into a Movie, or into error lines that name the file and line at fault.
 * load() runs a Loader, which reads the main JSON description and, depth first, the files it
 * includes, gathering symbol definitions as pointers into the parsed documents. Symbols are then
 * declared (kind and class) and defined in two passes; clips become timelines of spans, which a
 * last step checks for endless nesting. The readers share the Loader's state: _cur selects the
 * file whose lines messages refer to, and running totals hold the movie to its MovieLimits.
 * Mistakes are collected and reading goes on, so one load can report many, but a single one
 * withholds the movie.
 */
#include "runtime/movie/MovieLoader.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <sstream>
#include <tuple>
#include "runtime/display/Bitmap.h"
#include "runtime/display/Shape.h"
#include "runtime/display/StaticText.h"
#include "runtime/display/Tween.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/SvgImporter.h"
#include "runtime/graphics/TextBlock.h"
#include "runtime/movie/ActionVerbs.h"
#include "runtime/movie/JsonDocument.h"
#include "runtime/movie/MovieFolder.h"
#include "runtime/movie/PlacementLook.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

using json = nlohmann::json;

constexpr const char* kFile = Movie::DESCRIPTION;
constexpr int kFormatVersion = 1;
// Bounds positions, text width, the art's origin and all six numbers of a "matrix", its a, b, c
// and d included.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxScale = 1e4;
constexpr double kMaxAngle = 36000;
// Compared with std::string::size(), so it counts bytes: a UTF-8 name with two bytes per letter
// reaches it after 128 letters. It holds for symbol names and instance names.
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxTextLength = 65536;
constexpr size_t kMaxFilters = 8;

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string number(double d) {
  // A stream prints six significant digits by default and drops trailing zeros, so 0.5 reads "0.5"
  // and 1000000 reads "1e+06". The result goes into messages, not back into data.
  std::ostringstream s;
  s << d;
  return s.str();
}

const char* jsonKind(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "a list";
    case json::value_t::string:
      return "a text";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::binary:
      return "binary data";
    // The JSON library keeps signed, unsigned and floating numbers as three separate types; they
    // all land here.
    default:
      return "a number";
  }
}

/// Edit distance, for "did you mean" hints on misspelt keys.
size_t distance(const std::string& a, const std::string& b) {
  // Two rows stand in for the full table: prev[j] is the distance from the first i-1 characters of
  // a to the first j of b, and cur is the row being filled. "widht" against "width" ends at 2,
  // since two swapped letters count as two substitutions.
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Case is ignored, so "framerate" has distance 0 from "frameRate" and is still offered as a
      // hint. The casts matter because std::tolower is undefined for negative char values.
      size_t sub = prev[j - 1] + (std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                          std::tolower(static_cast<unsigned char>(b[j - 1]))
                                      ? 0
                                      : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
    }
    std::swap(prev, cur);
  }
  // The swap has put the last finished row in prev. If a is empty the loop did not run and this is
  // b.size(), the number of insertions.
  return prev[b.size()];
}

/// A copy of art moved by (dx, dy), gradients with it.
std::shared_ptr<Graphics> moved(const Graphics& g, double dx, double dy) {
  auto out = std::make_shared<Graphics>();
  Matrix shift = Matrix::translation(dx, dy);
  // Copying a PathItem copies just the pointer to its gradient, so the gradient is cloned before
  // its matrix changes. Without the clone the source art's gradient would move too.
  auto moveGradient = [&](Paint& p) {
    if (p.kind == Paint::Kind::Gradient && p.gradient) {
      auto copy = std::make_shared<Gradient>(*p.gradient);
      copy->matrix = copy->matrix.concat(shift);
      p.gradient = copy;
    }
  };
  // Taken by value on purpose: the points are shifted in the copy and the source art, which is
  // const, stays as it was.
  for (PathItem item : g.items()) {
    for (Point& p : item.pts) p = {p.x + dx, p.y + dy};
    moveGradient(item.fill);
    moveGradient(item.line.paint);
    out->addItem(std::move(item));
  }
  return out;
}

// Takes the line back out of a "file:line" text: "screens/title.json:12" gives 12. It searches
// from the right, so a colon in the file name does no harm; without a colon the result is 0,
// meaning no line.
int lineOfWhere(const std::string& where) {
  auto colon = where.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(where.c_str() + colon + 1);
}

// Messages stay in this raw form until the end, so that formatMessages() can sort them by file and
// line before the file index becomes a name.
struct Message {
  size_t file;  // index into the description files, in the order they were read
  int line;     // 0: no line
  std::string text;
};

/// One file of the movie description: movie.json, or a file it includes.
struct DescriptionFile {
  std::string name;  ///< relative to the movie folder, as messages show it
  fs::path path;     ///< canonical
  JsonDocument doc;
};

/// A symbol definition found in one of the description files.
struct SymbolSource {
  std::string name;
  // Points into the parsed document of _files[file]. It stays valid because that document is kept,
  // unchanged, in the deque for as long as the Loader lives.
  const json* value;
  size_t file;
  std::string pointer;
};

/// A placement as read, before it joins a span.
struct Placed {
  // The mask is the instance name of another placement in the same clip, or empty for none.
  std::string symbol, name, mask;
  PlacementLook look;
  std::vector<std::pair<std::string, PropertyValue>> properties;
  int line = 0;
  std::string pointer;
};

/// A span being built: its keyframes and how each one moves on to the next.
struct SpanBuild {
  TimelineSpan span;
  // Keys are appended in keyframe order, so their frames strictly increase and the first key's
  // frame equals the span's firstFrame. finishSpans() relies on both.
  struct Key {
    int frame;
    PlacementLook look;
    Ease ease;  // null: hold the look until the next key
  };
  std::vector<Key> keys;
};

/// A symbol that a clip places, on which frame and where, for the nesting checks.
struct NestingEdge {
  std::string symbol;
  int frame;
  std::string where;
};

class Loader;

/// A JSON object being read, with the keys it may have; reports keys it does not know.
class Obj {
 public:
  Obj(Loader& loader, const json* value, std::string pointer, std::string what,
      std::initializer_list<const char*> keys);

  /// False when the value was not an object (already reported).
  bool valid() const { return _valid; }
  // Null when the key is absent or the value was not an object. A key written as null does count
  // as present, so the typed readers then report "got null".
  const json* get(const char* key) const;
  bool has(const char* key) const { return get(key) != nullptr; }
  std::string at(const char* key) const { return JsonDocument::child(_pointer, key); }
  const std::string& pointer() const { return _pointer; }
  const std::string& what() const { return _what; }
  const json& value() const { return *_value; }

  // The typed readers return nothing both for an absent key and for a bad value, but report just
  // the bad value. Callers can fall back to a default without telling the two apart, because the
  // recorded error already makes the load fail.
  std::optional<double> number(const char* key, double lo, double hi);
  std::optional<int> whole(const char* key, int lo, int hi);
  std::optional<std::string> text(const char* key, bool allowEmpty = false);
  std::optional<bool> flag(const char* key);
  std::optional<uint32_t> color(const char* key);
  /// Reports that a key is required.
  void require(const char* key);

 private:
  // An Obj borrows the loader and the JSON value, so it must not outlive either. The readers use
  // it as a local variable.
  Loader& _loader;
  const json* _value;
  std::string _pointer, _what;
  bool _valid = false;
};

class Loader {
 public:
  // The limits are held by reference, so the caller's object must live as long as the Loader.
  Loader(const std::string& folder, const MovieLimits& limits) : _limits(limits), _folder(folder) {}

  void run();

  // The pointer is looked up in the file that _cur selects. Code that switches between files must
  // set _cur first, or the message gets a line of the wrong file.
  void error(const std::string& pointer, const std::string& text) { errorAt(lineOf(pointer), text); }
  /// A message on a line of the file being read.
  void errorAt(int line, const std::string& text) { errorIn(_cur, line, text); }
  void errorIn(size_t file, int line, const std::string& text) {
    // Past the limit errors are counted but not stored. The ones kept are the first to be
    // reported, which need not be the first in file order, as sorting comes later.
    if (_errors.size() < _limits.maxErrors)
      _errors.push_back({file, line, text});
    else
      ++_droppedErrors;
  }
  /// A message at a "file:line" that an earlier step recorded.
  void errorWhere(const std::string& where, const std::string& text);
  void warning(const std::string& pointer, const std::string& text) {
    // Shares the limit for errors, but warnings beyond it are dropped without being counted.
    if (_warnings.size() < _limits.maxErrors) _warnings.push_back({_cur, lineOf(pointer), text});
  }
  // Needs at least one entry in _files, so it cannot be used before run() has added the main
  // description.
  int lineOf(const std::string& pointer) const { return _files[_cur].doc.lineOf(pointer); }
  std::string where(const std::string& pointer) const {
    return _files[_cur].name + ":" + std::to_string(lineOf(pointer));
  }
  const std::string& fileName() const { return _files[_cur].name; }

  std::vector<std::string> errorLines() const;
  std::vector<std::string> warningLines() const;
  // Dropped errors count as well, so the load fails even with a limit of zero stored errors.
  bool failed() const { return !_errors.empty() || _droppedErrors > 0 || !_folderError.empty(); }

  // results
  std::string canonicalFolder;
  // These defaults stand when the description has no "stage" or leaves out one of its keys.
  int stageWidth = 800, stageHeight = 600;
  double frameRate = 30;
  uint32_t background = 0xFFFFFF;
  std::string document;
  std::map<std::string, MovieSymbol> symbols;
  std::map<std::string, std::string> sounds;

 private:
  void readStage(const json* v, const std::string& ptr);
  /// Reads a description file and, depth first, the files it includes; collects its symbols.
  /// `chain` holds the files being read (for include cycles). False when the file was unusable.
  bool readDescription(size_t file, std::vector<size_t>& chain);
  void readIncludes(const json& list, const std::string& ptr, std::vector<size_t>& chain);
  void collectSymbols(const json* syms, const std::string& ptr);
  void declareSymbol(const std::string& name, const json& v, const std::string& ptr);
  void defineSymbol(const std::string& name, const json& v, const std::string& ptr);
  void defineClip(MovieSymbol& sym, Obj& o);
  void defineShape(MovieSymbol& sym, Obj& o);
  void defineImage(MovieSymbol& sym, Obj& o);
  void defineText(MovieSymbol& sym, Obj& o);
  void defineSound(MovieSymbol& sym, Obj& o);

  std::shared_ptr<const Graphics> readArt(Obj& o, const char* artKey);
  std::optional<fs::path> asset(const std::string& relative, const std::string& ptr);
  std::string relativeMessage(std::string message, const fs::path& canonical, const std::string& relative) const;

  int framesOf(Obj& o);
  void readLabels(ClipDefinition& def, Obj& o);
  void readActions(ClipDefinition& def, Obj& o);
  void readLayers(ClipDefinition& def, Obj& o);
  void readLayer(ClipDefinition& def, const json& layer, const std::string& ptr, int& depthBase,
                 std::vector<SpanBuild>& spans);
  std::vector<Placed> readPlacements(const json& v, const std::string& ptr);
  std::optional<Placed> readPlacement(const json& v, const std::string& ptr);
  bool readTransform(Obj& o, PlacementLook& look);
  void readTint(const json& v, const std::string& ptr, ColorTransform& out);
  void readFilters(const json& v, const std::string& ptr, FilterList& out);
  void readProperties(const json& v, const std::string& ptr, const std::string& symbol, Placed& out);
  std::optional<PropertyValue> readValue(const json& v, const std::string& ptr, const std::string& what);
  void finishSpans(ClipDefinition& def, std::vector<SpanBuild>& spans);
  void checkMasks(const ClipDefinition& def);
  void checkClipNesting();
  /// Reserves per-frame entries from the movie's budget; false (reported once) when it is spent.
  bool reserveFrames(size_t n, int line);

  const MovieLimits& _limits;
  std::string _folder;
  std::string _folderError;
  // Set at the start of run(). asset() and readIncludes() use it without checking, so neither may
  // be called before that.
  std::optional<MovieFolder> _folderAccess;
  std::deque<DescriptionFile> _files;  // a deque: readers keep references while files are added
  size_t _cur = 0;                     // the description file being read
  // Sum over all description files read so far. Each further file gets just what is left of
  // maxFileBytes, so splitting a description does not raise its limit.
  size_t _descriptionBytes = 0;
  std::map<std::string, std::shared_ptr<BitmapData>> _images;  // decoded PNGs by canonical path
  size_t _imageBytes = 0;                                      // their pixels, 4 bytes each
  bool _symbolsOverflow = false;
  std::vector<SymbolSource> _sources;
  // Keeps pointing to the first definition of a name after a duplicate turns up, so that a third
  // one is also reported against the first.
  std::map<std::string, size_t> _sourceOf;  // symbol name -> index in _sources
  std::vector<Message> _errors, _warnings;
  size_t _droppedErrors = 0;
  std::set<std::string> _broken;  // symbols that failed; references to them are not reported again
  // Counted over the whole movie, not per clip, and including placements that are dropped later
  // for an error.
  size_t _placements = 0;
  size_t _frameEntries = 0;
  size_t _brokenPlacements = 0;  // placements dropped for errors; checks that need them keep quiet
  bool _framesReported = false, _placementsReported = false;
};

// --- Obj --------------------------------------------------------------------------------------

Obj::Obj(Loader& loader, const json* value, std::string pointer, std::string what,
         std::initializer_list<const char*> keys)
    : _loader(loader), _value(value), _pointer(std::move(pointer)), _what(std::move(what)) {
  // A null value is allowed and reported as "nothing". After this return _valid stays false, and
  // the readers then find no keys and add no further messages.
  if (!_value || !_value->is_object()) {
    _loader.error(_pointer, _what + " must be an object, got " + (_value ? jsonKind(*_value) : "nothing"));
    return;
  }
  _valid = true;
  for (auto& [k, v] : _value->items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (known) continue;
    std::string hint;
    // Starting at 3 means that a key is suggested at distance 2 or less: "colour" is one edit from
    // "color" and gets the hint. On a tie the key listed first wins, because the comparison is
    // strict.
    size_t best = 3;
    for (const char* key : keys) {
      size_t d = distance(k, key);
      if (d < best) {
        best = d;
        hint = key;
      }
    }
    _loader.error(JsonDocument::child(_pointer, k), "unknown key " + quote(k) + " in " + _what +
                                                        (hint.empty() ? "" : " (did you mean " + quote(hint) + "?)"));
  }
}

const json* Obj::get(const char* key) const {
  // Makes an invalid Obj harmless to query. Without it find() would be called on a value that may
  // be null or not an object.
  if (!_valid) return nullptr;
  auto it = _value->find(key);
  return it == _value->end() ? nullptr : &*it;
}

void Obj::require(const char* key) {
  // Reported on the object itself, because a missing key has no line of its own. An invalid object
  // is passed over, as the constructor has already reported it.
  if (_valid && !has(key)) _loader.error(_pointer, _what + " needs " + quote(key));
}

std::optional<double> Obj::number(const char* key, double lo, double hi) {
  const json* v = get(key);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    _loader.error(at(key), quote(key) + " must be a number, got " + jsonKind(*v));
    return std::nullopt;
  }
  double d = v->get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    // The rt:: prefix is needed here: inside the class, the plain name number means the member
    // function and hides the formatting function.
    _loader.error(at(key), quote(key) + " is " + rt::number(d) + ", outside " + rt::number(lo) + ".." + rt::number(hi));
    return std::nullopt;
  }
  return d;
}

std::optional<int> Obj::whole(const char* key, int lo, int hi) {
  const json* v = get(key);
  if (!v) return std::nullopt;
  // Judged by value, not by how it is written: 3.0 and 1e3 pass as whole numbers, 3.5 does not.
  if (!v->is_number() || v->get<double>() != std::floor(v->get<double>())) {
    _loader.error(at(key), quote(key) + " must be a whole number, got " +
                               (v->is_number() ? rt::number(v->get<double>()) : jsonKind(*v)));
    return std::nullopt;
  }
  double d = v->get<double>();
  // The range must be checked while the value is still a double, since converting one that does
  // not fit into an int is undefined behaviour.
  if (d < lo || d > hi) {
    _loader.error(at(key),
                  quote(key) + " is " + rt::number(d) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return std::nullopt;
  }
  return static_cast<int>(d);
}

std::optional<std::string> Obj::text(const char* key, bool allowEmpty) {
  const json* v = get(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    _loader.error(at(key), quote(key) + " must be a text, got " + jsonKind(*v));
    return std::nullopt;
  }
  const std::string& s = v->get_ref<const std::string&>();
  // Keys where an empty text makes sense, such as the content of a text symbol, pass allowEmpty;
  // for the rest an empty text is an error like a wrong type.
  if (s.empty() && !allowEmpty) {
    _loader.error(at(key), quote(key) + " must not be empty");
    return std::nullopt;
  }
  return s;
}

std::optional<bool> Obj::flag(const char* key) {
  const json* v = get(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    _loader.error(at(key), quote(key) + " must be true or false, got " + jsonKind(*v));
    return std::nullopt;
  }
  return v->get<bool>();
}

/// "#rrggbb", "#rgb" or a whole number 0xRRGGBB.
std::optional<uint32_t> parseColor(const json& v) {
  // A number must be written as an integer: 255 gives 0x0000FF, while 255.0 is stored as floating
  // point, falls through and is refused as not a text.
  if (v.is_number_unsigned() || v.is_number_integer()) {
    auto n = v.get<long long>();
    if (n < 0 || n > 0xFFFFFF) return std::nullopt;
    return static_cast<uint32_t>(n);
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 4 && s.size() != 7) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  uint32_t out = 0;
  // Each hex digit shifts the result by four bits, and in the short form each digit is added
  // twice. "#f80" therefore goes through 0xFF and 0xFF88 to 0xFF8800, the same as "#ff8800".
  for (size_t i = 1; i < s.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    out = out * 16 + static_cast<uint32_t>(d);
    if (s.size() == 4) out = out * 16 + static_cast<uint32_t>(d);
  }
  return out;
}

std::optional<uint32_t> Obj::color(const char* key) {
  const json* v = get(key);
  if (!v) return std::nullopt;
  auto c = parseColor(*v);
  if (!c)
    _loader.error(at(key), quote(key) + " must be a colour such as \"#ff8800\", got " +
                               (v->is_string() ? quote(v->get<std::string>()) : std::string(jsonKind(*v))));
  return c;
}

// --- messages ------------------------------------------------------------------------------------

std::vector<std::string> formatMessages(std::vector<Message> msgs, size_t dropped,
                                        const std::deque<DescriptionFile>& files) {
  // The sort must be stable, so that several messages on one line keep the order in which they
  // were found. It works on a copy, as msgs is passed by value.
  std::stable_sort(msgs.begin(), msgs.end(), [](const Message& a, const Message& b) {
    return std::tie(a.file, a.line) < std::tie(b.file, b.line);
  });
  // The fallback serves a failure that happens before the main description has been added, when
  // _files is still empty but a message already refers to file 0.
  auto nameOf = [&](size_t file) { return file < files.size() ? files[file].name : std::string(kFile); };
  std::vector<std::string> out;
  out.reserve(msgs.size() + 1);
  for (auto& m : msgs)
    out.push_back(m.line > 0 ? nameOf(m.file) + ":" + std::to_string(m.line) + ": " + m.text : m.text);
  if (dropped > 0) out.push_back(std::string(kFile) + ": " + std::to_string(dropped) + " more errors not shown");
  return out;
}

std::vector<std::string> Loader::errorLines() const {
  // A folder error means that nothing could be read, so it stands alone and the other messages are
  // left out.
  if (!_folderError.empty()) return {_folderError};
  return formatMessages(_errors, _droppedErrors, _files);
}

std::vector<std::string> Loader::warningLines() const { return formatMessages(_warnings, 0, _files); }

void Loader::errorWhere(const std::string& where, const std::string& text) {
  auto colon = where.rfind(':');
  std::string name = colon == std::string::npos ? where : where.substr(0, colon);
  // A name that matches no file falls back to file 0, the main description.
  size_t file = 0;
  for (size_t i = 0; i < _files.size(); ++i)
    if (_files[i].name == name) file = i;
  errorIn(file, lineOfWhere(where), text);
}

// --- the description files ---------------------------------------------------------------------

void Loader::run() {
  // The order below matters: read all files, declare all symbols, define them, then check the
  // document and the nesting. Each step uses what the one before it has stored.
  _folderAccess.emplace(_folder);
  if (!_folderAccess->ok()) {
    _folderError = _folderAccess->error();
    return;
  }
  canonicalFolder = _folderAccess->root().string();
  std::string why;
  auto description = _folderAccess->resolve(kFile, why);
  if (!description) {
    _folderError = _folder + ": " + why;
    return;
  }
  _files.push_back({kFile, *description, {}});
  std::vector<size_t> chain;
  // Failing here means the main file could not be read or parsed, and that has been reported.
  // Errors inside included files do not stop the run.
  if (!readDescription(0, chain)) return;
  _cur = 0;
  const json& top = _files[0].doc.root();
  Obj root(*this, &top, "", "the movie description", {"version", "stage", "document", "symbols", "include"});
  if (!root.valid()) return;
  // The version may be left out. A newer one is reported, yet reading goes on, so other mistakes
  // show up in the same run.
  if (auto v = root.whole("version", 1, 1000000); v && *v > kFormatVersion)
    error(root.at("version"), "format version " + std::to_string(*v) + " is newer than this program reads (" +
                                  std::to_string(kFormatVersion) + ")");
  readStage(root.get("stage"), root.at("stage"));
  // With includes the main file may do without symbols of its own, since the included files can
  // supply them.
  if (!root.has("include")) root.require("symbols");

  // With the symbol list cut short, references to the ones left out would be reported as unknown,
  // so the run stops at the one message.
  if (_symbolsOverflow) return;
  for (const SymbolSource& src : _sources) {
    _cur = src.file;
    declareSymbol(src.name, *src.value, src.pointer);
  }
  // The second pass leaves out names that are broken or were not declared. It defines from the
  // same sources, and _cur has to follow src.file so that lines come from the right document.
  for (const SymbolSource& src : _sources) {
    if (_broken.count(src.name) || !symbols.count(src.name)) continue;
    _cur = src.file;
    defineSymbol(src.name, *src.value, src.pointer);
  }
  // The passes leave _cur on the file of the last symbol; root belongs to file 0, so its messages
  // need this reset.
  _cur = 0;

  root.require("document");
  if (auto doc = root.text("document")) {
    auto it = symbols.find(*doc);
    if (_sources.empty() && !root.has("symbols")) {
      // already reported
    } else if (it == symbols.end() && !_broken.count(*doc))
      error(root.at("document"), "the document symbol " + quote(*doc) + " is not in \"symbols\"");
    else if (it != symbols.end() && it->second.kind != SymbolKind::Clip)
      error(root.at("document"),
            "the document symbol " + quote(*doc) + " is a " + symbolKindName(it->second.kind) + ", not a clip");
    // Stored even when it was just reported as wrong; load() does not use the loader's results
    // after an error.
    document = *doc;
  }
  checkClipNesting();
}

bool Loader::readDescription(size_t file, std::vector<size_t>& chain) {
  _cur = file;
  std::string text, why;
  // The comparison guards the subtraction, which would wrap round to a huge number if the total
  // ever passed the limit. With limit 1000 and 400 bytes read, 600 remain.
  size_t room = _descriptionBytes < _limits.maxFileBytes ? _limits.maxFileBytes - _descriptionBytes : 0;
  if (!MovieFolder::readFile(_files[file].path, room, text, why)) {
    // Without the main file there is no movie, so its failure becomes the folder error. An
    // included file gives an ordinary error, and the others are still read.
    if (file == 0) {
      _folderError = std::string(kFile) + ": " + why;
    } else {
      // A file that would have fitted on its own can fail because of those read before it; the
      // added words say so.
      if (room < _limits.maxFileBytes)
        why += " (the description files together may have " + std::to_string(_limits.maxFileBytes) + " bytes)";
      errorIn(file, 0, _files[file].name + ": " + why);
    }
    return false;
  }
  _descriptionBytes += text.size();
  // Parsed straight into its place in _files, because SymbolSource entries will point into this
  // document.
  _files[file].doc = JsonDocument::parse(text, _limits.maxJsonDepth);
  const JsonDocument& doc = _files[file].doc;
  if (!doc.ok()) {
    errorAt(doc.errorLine(), "bad JSON: " + doc.error());
    return false;
  }
  // A parsed object holds one value per key, so a repeated key would lose a definition without a
  // word. Here it becomes an error.
  for (auto& [line, ptr] : doc.duplicateKeys()) {
    std::string key = json::json_pointer(ptr).back();
    errorAt(line, "the key " + quote(key) + " appears twice in one object");
  }
  const json& top = doc.root();
  if (file > 0) {
    // An included file holds symbols and may include more; the stage and document are the main file's.
    Obj o(*this, &top, "", "an included description", {"symbols", "include"});
    if (!o.valid()) return false;
  }
  // Can be reached just for the main file, because the Obj above has already turned back an
  // included one. run() then builds its own Obj on the value and reports it.
  if (!top.is_object()) return true;  // reported by the caller
  // The file joins the chain before its includes are read, so a file that includes itself is
  // recognised as a cycle.
  chain.push_back(file);
  // Own symbols are collected before those of the includes. When both define a name, the one in
  // the including file counts as the first and the error falls on the included file.
  if (auto syms = top.find("symbols"); syms != top.end()) collectSymbols(&*syms, "/symbols");
  if (auto inc = top.find("include"); inc != top.end()) readIncludes(*inc, "/include", chain);
  chain.pop_back();
  return true;
}

void Loader::readIncludes(const json& list, const std::string& ptr, std::vector<size_t>& chain) {
  // readDescription() moves _cur to the included file. The saved index is put back for each list
  // entry and after the loop, so that errors about this list get lines of this file.
  const size_t self = _cur;
  if (!list.is_array()) {
    error(ptr, "\"include\" must be a list of description files, such as [\"screens/title.json\"]");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    _cur = self;
    std::string iptr = JsonDocument::child(ptr, i);
    if (!list[i].is_string()) {
      error(iptr, "an included file must be named by a text, got " + std::string(jsonKind(list[i])));
      continue;
    }
    const std::string& relative = list[i].get_ref<const std::string&>();
    std::string why;
    auto path = _folderAccess->resolve(relative, why);
    if (!path) {
      // Rewords the resolver's phrase, which speaks of an asset; 18 is the length of the text
      // being replaced. Both have to change if the resolver's wording does.
      if (auto at = why.find("missing asset file"); at != std::string::npos) why.replace(at, 18, "no such file");
      error(iptr, "cannot include " + (why.rfind('"', 0) == 0 ? why : quote(relative) + ": " + why));
      continue;
    }
    // known ends up as the index of a file already read, or as _files.size() for a new one.
    // Resolved paths are compared, not the text as written, so two spellings of one path count as
    // the same file.
    size_t known = _files.size();
    for (size_t f = 0; f < _files.size(); ++f)
      if (_files[f].path == *path) known = f;
    // Tested before the "already included" case, because a file in the chain is also a known file
    // and would otherwise get the less helpful message. If b.json includes movie.json again, the
    // text shows "movie.json > b.json > movie.json".
    if (std::find(chain.begin(), chain.end(), known) != chain.end()) {
      std::string cycle;
      bool in = false;
      for (size_t f : chain) {
        in = in || f == known;
        if (in) cycle += _files[f].name + " > ";
      }
      error(iptr, "including " + quote(relative) + " makes a cycle (" + cycle + _files[known].name + ")");
      continue;
    }
    if (known < _files.size()) {
      error(iptr, quote(relative) + " is already included; each description file is read once");
      continue;
    }
    if (_files.size() >= _limits.maxDescriptionFiles) {
      error(iptr, "more than " + std::to_string(_limits.maxDescriptionFiles) + " description files");
      return;
    }
    // Bounds the recursion between readIncludes() and readDescription(). The limit for JSON depth
    // is reused here to count nested files.
    if (static_cast<int>(chain.size()) >= _limits.maxJsonDepth) {
      error(iptr, "includes are nested deeper than " + std::to_string(_limits.maxJsonDepth) + " files");
      return;
    }
    // Relative to the folder and with forward slashes on every platform, so messages read the same
    // everywhere.
    std::string name = fs::relative(*path, _folderAccess->root()).generic_string();
    _files.push_back({name, *path, {}});
    // The result is not needed: a failure has been reported by then, and the next entry is read
    // either way. The file stays in _files, so including it again is still caught.
    readDescription(_files.size() - 1, chain);
  }
  _cur = self;
}

void Loader::collectSymbols(const json* syms, const std::string& ptr) {
  if (!syms->is_object()) {
    error(ptr, "\"symbols\" must be an object of symbol name: definition");
    return;
  }
  for (auto& [name, v] : syms->items()) {
    std::string sptr = JsonDocument::child(ptr, name);
    auto prev = _sourceOf.find(name);
    if (prev != _sourceOf.end()) {
      const SymbolSource& first = _sources[prev->second];
      error(sptr, "symbol " + quote(name) + " is defined twice: first at " + _files[first.file].name + ":" +
                      std::to_string(_files[first.file].doc.lineOf(first.pointer)));
      _broken.insert(name);  // neither definition is used
      continue;
    }
    if (_sources.size() >= _limits.maxSymbols) {
      // More than one file can run into the limit, but the flag lets just the first of them report
      // it.
      if (!_symbolsOverflow) error(ptr, "more than " + std::to_string(_limits.maxSymbols) + " symbols");
      _symbolsOverflow = true;
      return;
    }
    _sourceOf[name] = _sources.size();
    // Stores the address of the value, not a copy. This works because documents do not move or
    // change once they are read.
    _sources.push_back({name, &v, _cur, sptr});
  }
}

void Loader::readStage(const json* v, const std::string& ptr) {
  if (!v) return;  // defaults
  Obj o(*this, v, ptr, "\"stage\"", {"width", "height", "frameRate", "color"});
  if (!o.valid()) return;
  // A bad value leaves its default in place, and the other keys are still checked; the error
  // itself makes the load fail.
  if (auto w = o.whole("width", 1, _limits.maxStageSize)) stageWidth = *w;
  if (auto h = o.whole("height", 1, _limits.maxStageSize)) stageHeight = *h;
  if (auto f = o.number("frameRate", 0.01, 1000)) frameRate = *f;
  if (auto c = o.color("color")) background = *c;
}

// --- symbols -------------------------------------------------------------------------------------

std::optional<SymbolKind> kindOfName(const std::string& s) {
  if (s == "clip") return SymbolKind::Clip;
  if (s == "shape") return SymbolKind::Shape;
  if (s == "image") return SymbolKind::Image;
  if (s == "text") return SymbolKind::Text;
  if (s == "sound") return SymbolKind::Sound;
  return std::nullopt;
}

bool validName(const std::string& name, std::string& why) {
  if (name.empty()) {
    why = "a symbol needs a name";
    return false;
  }
  if (name.size() > kMaxNameLength) {
    why = "the symbol name is longer than " + std::to_string(kMaxNameLength) + " characters";
    return false;
  }
  // unsigned char matters: as plain char, the bytes of non-ASCII UTF-8 letters can be negative and
  // would count as control characters.
  for (unsigned char c : name)
    if (c < 0x20) {
      why = "the symbol name " + quote(name) + " has a control character";
      return false;
    }
  return true;
}

// The first pass: the kind and class of every symbol, so that definitions may refer to
// symbols written after them.
void Loader::declareSymbol(const std::string& name, const json& v, const std::string& ptr) {
  std::string why;
  if (!validName(name, why)) {
    error(ptr, why);
    // Each way out with an error marks the name as broken, so that placements of this symbol do
    // not add an "unknown symbol" error for the same mistake.
    _broken.insert(name);
    return;
  }
  MovieSymbol sym;
  sym.name = name;
  // Recorded as "file:line" because checkClipNesting() reports on the symbol later, when _cur no
  // longer points to its file.
  sym.where = where(ptr);
  if (!v.is_object()) {
    error(ptr, "symbol " + quote(name) + " must be an object, got " + jsonKind(v));
    _broken.insert(name);
    return;
  }
  auto t = v.find("type");
  if (t == v.end()) {
    error(ptr, "symbol " + quote(name) + " needs a \"type\": clip, shape, image, text or sound");
    _broken.insert(name);
    return;
  }
  std::optional<SymbolKind> kind = t->is_string() ? kindOfName(t->get<std::string>()) : std::nullopt;
  if (!kind) {
    error(JsonDocument::child(ptr, "type"), "symbol " + quote(name) + ": unknown type " +
                                                (t->is_string() ? quote(t->get<std::string>()) : jsonKind(*t)) +
                                                " (clip, shape, image, text or sound)");
    _broken.insert(name);
    return;
  }
  sym.kind = *kind;
  switch (sym.kind) {
    case SymbolKind::Clip: {
      std::string clsName = Movie::DEFAULT_CLIP_CLASS;
      auto c = v.find("class");
      std::string cptr = JsonDocument::child(ptr, "class");
      if (c != v.end()) {
        if (!c->is_string() || c->get_ref<const std::string&>().empty()) {
          error(cptr, "\"class\" must be a qualified class name such as \"game_engine.units::Unit\"");
          _broken.insert(name);
          return;
        }
        clsName = c->get<std::string>();
      }
      const ClassInfo* cls = ClassRegistry::instance().find(clsName);
      if (!cls) {
        std::string hint;
        // Looks for the last part of the name in other packages: "game_engine.units::Unit" is
        // searched as "Unit". Without a colon rfind() gives npos, and npos + 1 wraps to 0, so the
        // whole name is used.
        auto bare = ClassRegistry::instance().findByBareName(clsName.substr(clsName.rfind(':') + 1));
        if (!bare.empty()) hint = " (did you mean " + quote(bare.front()->qualifiedName()) + "?)";
        error(cptr, "unknown class " + quote(clsName) + hint);
      } else if (!cls->isSubclassOf(MovieClip::staticClass())) {
        error(cptr, "class " + quote(clsName) + " is not a clip (it does not derive from " +
                        MovieClip::staticClass().qualifiedName() + ")");
        // Clearing cls sends both refusals to the shared exit below, which marks the symbol as
        // broken.
        cls = nullptr;
      } else if (!cls->canCreate()) {
        error(cptr, "class " + quote(clsName) + " cannot be made from content (abstract, or needs arguments)");
        cls = nullptr;
      }
      if (!cls) {
        _broken.insert(name);
        return;
      }
      sym.cls = cls;
      break;
    }
    case SymbolKind::Shape:
      sym.cls = &Shape::staticClass();
      break;
    case SymbolKind::Image:
      sym.cls = &Bitmap::staticClass();
      break;
    case SymbolKind::Text:
      sym.cls = &StaticText::staticClass();
      break;
    case SymbolKind::Sound:
      break;
  }
  // At this point the symbol has a name, a kind and a class but no content. Placements need no
  // more than that to be checked, so clips can refer to each other in either order.
  symbols.emplace(name, std::move(sym));
}

void Loader::defineSymbol(const std::string& name, const json& v, const std::string& ptr) {
  // at() throws if the name was not declared; run() has checked for that. The reference stays
  // valid because the definitions add nothing to the map.
  MovieSymbol& sym = symbols.at(name);
  std::string what = "symbol " + quote(name);
  switch (sym.kind) {
    case SymbolKind::Clip: {
      Obj o(*this, &v, ptr, what, {"type", "class", "frames", "art", "origin", "labels", "actions", "layers"});
      defineClip(sym, o);
      break;
    }
    case SymbolKind::Shape: {
      Obj o(*this, &v, ptr, what, {"type", "art", "origin"});
      defineShape(sym, o);
      break;
    }
    case SymbolKind::Image: {
      Obj o(*this, &v, ptr, what, {"type", "file"});
      defineImage(sym, o);
      break;
    }
    case SymbolKind::Text: {
      Obj o(*this, &v, ptr, what,
            {"type", "text", "font", "size", "color", "alpha", "bold", "italic", "align", "width", "wrap",
             "lineSpacing"});
      defineText(sym, o);
      break;
    }
    case SymbolKind::Sound: {
      Obj o(*this, &v, ptr, what, {"type", "file", "class"});
      defineSound(sym, o);
      break;
    }
  }
}

std::optional<fs::path> Loader::asset(const std::string& relative, const std::string& ptr) {
  std::string why;
  auto p = _folderAccess->resolve(relative, why);
  if (!p) {
    error(ptr, why);
    return std::nullopt;
  }
  // The size is checked before the file is opened, so an oversized asset costs no memory. The
  // error_code form is used to get a message with a line instead of an exception.
  std::error_code ec;
  auto size = fs::file_size(*p, ec);
  if (ec || size > _limits.maxAssetBytes) {
    error(ptr, quote(relative) + ": " +
                   (ec ? "cannot read the file" : "larger than " + std::to_string(_limits.maxAssetBytes) + " bytes"));
    return std::nullopt;
  }
  return p;
}

std::string Loader::relativeMessage(std::string message, const fs::path& canonical, const std::string& relative) const {
  // Importer messages quote the full path. Swapping its first occurrence for the path as written
  // in the description makes them match what the user typed.
  const std::string full = canonical.string();
  size_t at = message.find(full);
  if (at != std::string::npos) message.replace(at, full.size(), relative);
  return message;
}

// Returns null when the key is missing or anything failed; a failure has been reported by then.
// defineShape() puts empty art in its place, while defineClip() leaves the clip without art.
std::shared_ptr<const Graphics> Loader::readArt(Obj& o, const char* artKey) {
  auto art = o.text(artKey);
  if (!art) return nullptr;
  std::string file = *art, id;
  // The last '#' divides file from element: "ui.svg#icon" imports the element "icon" from
  // "ui.svg". Without one the whole file is imported.
  if (auto hash = art->rfind('#'); hash != std::string::npos) {
    file = art->substr(0, hash);
    id = art->substr(hash + 1);
    if (id.empty()) {
      error(o.at(artKey), quote(*art) + ": an empty element id after '#'");
      return nullptr;
    }
  }
  auto path = asset(file, o.at(artKey));
  if (!path) return nullptr;
  SvgImport imp = id.empty() ? SvgImporter::importFile(path->string()) : SvgImporter::importElement(path->string(), id);
  // Warnings are passed on before the result is looked at, so they also appear when the import
  // fails.
  for (auto& w : imp.warnings) warning(o.at(artKey), relativeMessage(w, *path, file));
  if (!imp.ok()) {
    error(o.at(artKey), relativeMessage(imp.error, *path, file));
    return nullptr;
  }
  std::shared_ptr<const Graphics> g = imp.graphics;
  if (const json* origin = o.get("origin")) {
    double ox = 0, oy = 0;
    bool ok = true;
    if (origin->is_string() && origin->get<std::string>() == "center") {
      // The centre of the bounding box becomes the origin. With x = 10 and width = 40 the centre
      // is at 30; moving the art by -30 puts it at 0.
      Rectangle b = g->bounds(false);
      ox = b.x + b.width / 2;
      oy = b.y + b.height / 2;
    } else if (origin->is_array() && origin->size() == 2 && (*origin)[0].is_number() && (*origin)[1].is_number()) {
      ox = (*origin)[0].get<double>();
      oy = (*origin)[1].get<double>();
      ok = std::abs(ox) <= kMaxCoordinate && std::abs(oy) <= kMaxCoordinate;
    } else {
      ok = false;
    }
    if (!ok) {
      error(o.at("origin"), "\"origin\" must be \"center\" or [x, y] (the point of the art that becomes the origin)");
      return nullptr;
    }
    // Makes a moved copy, so the art that the importer handed out stays as it was. With no offset
    // that art is used directly.
    if (ox != 0 || oy != 0) g = moved(*g, -ox, -oy);
  }
  return g;
}

void Loader::defineShape(MovieSymbol& sym, Obj& o) {
  if (!o.valid()) return;
  o.require("art");
  sym.art = readArt(o, "art");
  // Gives the shape empty art after an error, so the pointer of a defined shape is not null.
  if (!sym.art) sym.art = std::make_shared<Graphics>();
}

void Loader::defineImage(MovieSymbol& sym, Obj& o) {
  if (!o.valid()) return;
  o.require("file");
  auto file = o.text("file");
  if (!file) return;
  auto path = asset(*file, o.at("file"));
  if (!path) return;
  // Symbols of one file share its pixels: it is decoded once.
  if (auto known = _images.find(path->string()); known != _images.end()) {
    // The key is the resolved path, so two spellings of one file find the same entry, and its
    // pixels are charged to the image budget once.
    sym.bitmap = known->second;
    sym.file = path->string();
    return;
  }
  std::string bytes, why;
  if (!MovieFolder::readFile(*path, _limits.maxAssetBytes, bytes, why)) {
    error(o.at("file"), quote(*file) + ": " + why);
    return;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The size is read from the header before decoding: the budget is checked before it is spent.
  if (uint32_t w = 0, h = 0;
      BitmapData::pngSize(data, bytes.size(), w, h) && uint64_t(w) * h <= _limits.maxImagePixels) {
    // Four bytes per pixel: 1000 x 500 needs 2000000 bytes. The pixel limit was checked in 64 bits
    // just before, which keeps this product within bounds. Images with an unreadable header or too
    // many pixels skip the budget and go to loadPng(), which gets the same pixel limit.
    size_t need = size_t(w) * h * 4;
    if (_imageBytes + need > _limits.maxImageBytes) {
      error(o.at("file"), quote(*file) + ": decoding its " + std::to_string(w) + " x " + std::to_string(h) +
                              " pixels would take the movie's images past " +
                              std::to_string(_limits.maxImageBytes >> 20) + " MB");
      return;
    }
    _imageBytes += need;
  }
  std::string err;
  sym.bitmap = BitmapData::loadPng(data, bytes.size(), quote(*file), &err, _limits.maxImagePixels);
  // The decoder's own message is preferred; the general one fills in when it left none.
  if (!sym.bitmap) {
    error(o.at("file"), err.empty() ? quote(*file) + ": not a PNG image" : err);
    return;
  }
  _images[path->string()] = sym.bitmap;
  sym.file = path->string();
}

void Loader::defineText(MovieSymbol& sym, Obj& o) {
  if (!o.valid()) return;
  o.require("text");
  // The block starts with TextBlock's own defaults, and most settings below touch it just when
  // their key is present and valid. The colour is the exception: it is set either way, to opaque
  // black by default.
  auto block = std::make_shared<TextBlock>();
  if (auto t = o.text("text", true)) {
    if (t->size() > kMaxTextLength)
      error(o.at("text"), "the text is longer than " + std::to_string(kMaxTextLength) + " bytes");
    else
      block->setText(*t);
  }
  if (auto f = o.text("font")) {
    block->setFont(*f);
    // The block is asked which font it really uses. A substitute gives a warning and not an error,
    // so the movie still loads on a machine without the font.
    std::string used = block->resolvedFont();
    if (used != *f) warning(o.at("font"), "the font " + quote(*f) + " is not installed; " + quote(used) + " is used");
  }
  if (auto s = o.number("size", 1, 1000)) block->setSize(*s);
  uint32_t rgb = 0;
  double alpha = 1;
  if (auto c = o.color("color")) rgb = *c;
  if (auto a = o.number("alpha", 0, 1)) alpha = *a;
  block->setColor(rgb, alpha);
  if (auto b = o.flag("bold")) block->setBold(*b);
  if (auto i = o.flag("italic")) block->setItalic(*i);
  if (auto a = o.text("align")) {
    if (*a == "left")
      block->setAlign(TextAlign::Left);
    else if (*a == "center")
      block->setAlign(TextAlign::Center);
    else if (*a == "right")
      block->setAlign(TextAlign::Right);
    else
      error(o.at("align"), "\"align\" must be \"left\", \"center\" or \"right\", got " + quote(*a));
  }
  if (auto w = o.number("width", 0, kMaxCoordinate)) block->setWidth(*w);
  if (auto s = o.number("lineSpacing", -1000, 1000)) block->setLineSpacing(*s);
  if (auto w = o.flag("wrap")) {
    // The width must have been set before this test, so "wrap" is read after "width".
    if (*w && block->width() <= 0) error(o.at("wrap"), "\"wrap\" needs a \"width\" to wrap at");
    block->setWordWrap(*w);
  }
  sym.text = block;
}

void Loader::defineSound(MovieSymbol& sym, Obj& o) {
  if (!o.valid()) return;
  o.require("file");
  // A sound is played by class name; without a "class" key the symbol's own name serves as one.
  sym.soundClass = sym.name;
  if (auto c = o.text("class")) sym.soundClass = *c;
  auto prev = sounds.find(sym.soundClass);
  // The map holds one symbol per class name. The first symbol keeps the name, and a second one is
  // an error instead of replacing it.
  if (prev != sounds.end() && prev->second != sym.name) {
    error(o.has("class") ? o.at("class") : o.pointer(),
          "the sound class " + quote(sym.soundClass) + " is already used by symbol " + quote(prev->second));
  } else {
    sounds[sym.soundClass] = sym.name;
  }
  auto file = o.text("file");
  if (!file) return;
  // Compared in lower case, so "HIT.WAV" counts as a .wav file.
  std::string ext = fs::path(*file).extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".wav" && ext != ".ogg") {
    error(o.at("file"), quote(*file) + ": a sound must be a WAV (.wav) or OGG (.ogg) file");
    return;
  }
  auto path = asset(*file, o.at("file"));
  if (!path) return;
  // Decoding is the platform's business; a look at the header catches files of the wrong kind.
  std::string head, why;
  if (!MovieFolder::readHead(*path, 12, head, why)) {
    error(o.at("file"), quote(*file) + ": " + why);
    return;
  }
  // A WAV file starts with "RIFF", a four-byte size and then "WAVE", hence the 12 bytes; an OGG
  // file needs just its first four. A shorter file fails the length test before compare() can step
  // past the end.
  bool wav = head.size() == 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0;
  bool ogg = head.size() >= 4 && head.compare(0, 4, "OggS") == 0;
  if ((ext == ".wav" && !wav) || (ext == ".ogg" && !ogg)) {
    error(o.at("file"), quote(*file) + ": not a " + (ext == ".wav" ? "WAV" : "OGG") + " file");
    return;
  }
  sym.file = path->string();
}

// --- clips ---------------------------------------------------------------------------------------

/// A whole number in 1..max from a JSON value, or 0.
int frameNumber(const json& v, int max) {
  if (!v.is_number()) return 0;
  // All tests are made on the double, before the cast, so a huge number is refused instead of
  // overflowing the int. 0 can mean "not a frame" because frames count from 1.
  double d = v.get<double>();
  if (d != std::floor(d) || d < 1 || d > max) return 0;
  return static_cast<int>(d);
}

int frameKey(const std::string& key, int max) {
  // JSON keys are texts, so frame numbers are parsed here. Nine digits at most keep std::stoi
  // within an int (999999999 fits). A sign, space or point is refused, while leading zeros pass:
  // "07" is frame 7.
  if (key.empty() || key.size() > 9) return 0;
  for (char c : key)
    if (c < '0' || c > '9') return 0;
  int f = std::stoi(key);
  return f >= 1 && f <= max ? f : 0;
}

// The clip's length: as written, else the last frame that anything in it names.
int Loader::framesOf(Obj& o) {
  // A written length that is invalid gives 0, which tells defineClip() to stop. It is not replaced
  // by a guess, since then keyframes past the end would be reported too.
  if (o.has("frames")) return o.whole("frames", 1, _limits.maxFrames).value_or(0);
  // Without "frames" the largest frame number counts: keyframes on 1 and 20, a label on 24 and an
  // action on 30 make 30 frames. An empty clip has one.
  int last = 1;
  const int max = _limits.maxFrames;
  if (const json* layers = o.get("layers"); layers && layers->is_array()) {
    for (auto& layer : *layers) {
      if (!layer.is_object()) continue;
      auto kfs = layer.find("keyframes");
      if (kfs == layer.end() || !kfs->is_array()) continue;
      // This scan runs before the layers are checked, so it has to test the shape of everything it
      // touches. Malformed entries are passed over, or count as 0, and the real readers report
      // them later.
      for (auto& kf : *kfs)
        if (kf.is_object() && kf.contains("frame")) last = std::max(last, frameNumber(kf["frame"], max));
    }
  }
  if (const json* labels = o.get("labels"); labels && labels->is_object())
    for (auto& [k, v] : labels->items()) last = std::max(last, frameNumber(v, max));
  if (const json* actions = o.get("actions"); actions && actions->is_object())
    for (auto& [k, v] : actions->items()) last = std::max(last, frameKey(k, max));
  return last;
}

void Loader::defineClip(MovieSymbol& sym, Obj& o) {
  auto def = std::make_shared<ClipDefinition>();
  def->symbol = sym.name;
  // Attached before anything is read, so a clip with errors still has a definition for
  // checkClipNesting() to walk.
  sym.clip = def;
  if (!o.valid()) return;
  int frames = framesOf(o);
  if (frames == 0) return;  // reported
  def->totalFrames = frames;
  if (o.has("art"))
    def->art = readArt(o, "art");
  else if (o.has("origin"))
    error(o.at("origin"), "\"origin\" moves the clip's \"art\", which it does not have");
  // Labels must come before actions, because an action such as gotoAndPlay can name a label and is
  // checked against def as filled so far. All three readers need totalFrames to be set.
  readLabels(*def, o);
  readActions(*def, o);
  readLayers(*def, o);
}

void Loader::readLabels(ClipDefinition& def, Obj& o) {
  const json* labels = o.get("labels");
  if (!labels) return;
  if (!labels->is_object()) {
    error(o.at("labels"), "\"labels\" must be an object of label: frame");
    return;
  }
  for (auto& [label, v] : labels->items()) {
    std::string ptr = JsonDocument::child(o.at("labels"), label);
    if (label.empty()) {
      error(ptr, "a frame label must not be empty");
      continue;
    }
    int f = frameNumber(v, def.totalFrames);
    if (f == 0) {
      error(ptr, "label " + quote(label) + ": " + (v.is_number() ? rt::number(v.get<double>()) : jsonKind(v)) +
                     " is not a frame of 1.." + std::to_string(def.totalFrames));
      continue;
    }
    // Several labels may share a frame; the map goes from label to frame.
    def.labels[label] = f;
  }
}

std::optional<PropertyValue> Loader::readValue(const json& v, const std::string& ptr, const std::string& what) {
  if (v.is_boolean()) return PropertyValue(v.get<bool>());
  if (v.is_number()) return PropertyValue(v.get<double>());
  if (v.is_string()) return PropertyValue(v.get<std::string>());
  error(ptr, what + " must be a boolean, a number or a text, got " + jsonKind(v));
  return std::nullopt;
}

void Loader::readActions(ClipDefinition& def, Obj& o) {
  const json* actions = o.get("actions");
  if (!actions) return;
  if (!actions->is_object()) {
    error(o.at("actions"), "\"actions\" must be an object of frame: [actions]");
    return;
  }
  for (auto& [key, list] : actions->items()) {
    std::string ptr = JsonDocument::child(o.at("actions"), key);
    int frame = frameKey(key, def.totalFrames);
    if (frame == 0) {
      error(ptr, "actions: " + quote(key) + " is not a frame of 1.." + std::to_string(def.totalFrames));
      continue;
    }
    if (!list.is_array()) {
      error(ptr,
            "the actions of frame " + key + " must be a list, such as [\"stop\"] or [[\"gotoAndPlay\", \"loop\"]]");
      continue;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const json& a = list[i];
      std::string aptr = JsonDocument::child(ptr, i);
      FrameAction action;
      // Keeps the "file:line" with the action, so that it can still be traced back once the JSON
      // is gone.
      action.where = where(aptr);
      bool ok = true;
      if (a.is_string()) {
        action.verb = a.get<std::string>();
      } else if (a.is_array() && !a.empty() && a[0].is_string()) {
        action.verb = a[0].get<std::string>();
        for (size_t j = 1; j < a.size(); ++j) {
          auto v = readValue(a[j], aptr, "an argument of " + quote(action.verb));
          // One bad argument drops the action, but the loop goes on so that further bad arguments
          // are reported as well.
          if (!v)
            ok = false;
          else
            action.args.push_back(*v);
        }
      } else {
        error(aptr,
              "a frame action must be a verb (\"stop\") or a list of a verb and its arguments ([\"gotoAndStop\", 5])");
        continue;
      }
      if (!ok) continue;
      if (auto problem = ActionVerbs::instance().check(action, def)) {
        error(aptr, *problem);
        continue;
      }
      // The list grows just to the last frame that has an action, so it can be shorter than
      // totalFrames and readers must check its size. Keys arrive in text order, "10" before "2":
      // the first reserves 10 entries, the second none.
      if (def.actions.size() < static_cast<size_t>(frame)) {
        // Once the frame budget is spent, the rest of the clip's actions are left unread.
        if (!reserveFrames(frame - def.actions.size(), lineOf(aptr))) return;
        def.actions.resize(frame);
      }
      def.actions[frame - 1].push_back(std::move(action));
    }
  }
}

void Loader::readLayers(ClipDefinition& def, Obj& o) {
  const json* layers = o.get("layers");
  if (!layers) return;
  if (!layers->is_array()) {
    error(o.at("layers"), "\"layers\" must be a list of layers, back to front");
    return;
  }
  // One list for all layers of the clip. readLayer() appends to it and hands depthBase on, so a
  // later layer gets higher depths and lies in front.
  std::vector<SpanBuild> spans;
  int depthBase = 0;
  // If a placement was dropped, a mask that seems to be missing may be that very one, so
  // checkMasks() runs just when the count has not changed. It also needs the spans that
  // finishSpans() has stored.
  size_t brokenBefore = _brokenPlacements;
  for (size_t i = 0; i < layers->size(); ++i)
    readLayer(def, (*layers)[i], JsonDocument::child(o.at("layers"), i), depthBase, spans);
  finishSpans(def, spans);
  if (_brokenPlacements == brokenBefore) checkMasks(def);
}

void Loader::readLayer(ClipDefinition& def, const json& layer, const std::string& ptr, int& depthBase,
                       std::vector<SpanBuild>& spans) {
  Obj lo(*this, &layer, ptr, "a layer", {"name", "keyframes", "place"});
  if (!lo.valid()) return;
  // Checked for its type but not stored; a layer's name has no effect on the clip.
  lo.text("name", true);
  struct Keyframe {
    int frame;
    std::vector<Placed> placed;
    Ease ease = nullptr;
    std::string tweenPtr;
    std::string pointer;
    bool broken = false;  // a placement of it was dropped for an error
  };
  std::vector<Keyframe> keyframes;
  if (lo.has("place") && lo.has("keyframes")) {
    error(ptr, "a layer has either \"place\" (one keyframe on frame 1) or \"keyframes\", not both");
    return;
  }
  if (lo.has("place")) {
    size_t before = _brokenPlacements;
    // The short form becomes a single keyframe on frame 1, so the code below has one case to
    // handle.
    keyframes.push_back({1, readPlacements(*lo.get("place"), lo.at("place")), nullptr, {}, lo.at("place")});
    keyframes.back().broken = _brokenPlacements != before;
  } else if (const json* kfs = lo.get("keyframes")) {
    if (!kfs->is_array()) {
      error(lo.at("keyframes"), "\"keyframes\" must be a list");
      return;
    }
    int previous = 0;
    for (size_t k = 0; k < kfs->size(); ++k) {
      std::string kptr = JsonDocument::child(lo.at("keyframes"), k);
      Obj ko(*this, &(*kfs)[k], kptr, "a keyframe", {"frame", "place", "tween"});
      if (!ko.valid()) continue;
      ko.require("frame");
      auto f = ko.whole("frame", 1, _limits.maxFrames);
      if (!f) continue;
      if (*f > def.totalFrames) {
        error(ko.at("frame"), "keyframe at frame " + std::to_string(*f) + " is past the clip's last frame (" +
                                  std::to_string(def.totalFrames) + ")");
        continue;
      }
      // Strict order is relied on further down: it keeps a span from ending before it starts, and
      // keeps the distance between two keys, a divisor in finishSpans(), above zero.
      if (*f <= previous) {
        error(ko.at("frame"), "keyframes must be in increasing frame order: " + std::to_string(*f) + " after " +
                                  std::to_string(previous));
        continue;
      }
      previous = *f;
      Keyframe kf{*f, {}, nullptr, {}, kptr};
      size_t before = _brokenPlacements;
      // A keyframe without "place" stays empty and so clears the layer from its frame on: an
      // object placed on frame 1 with an empty keyframe on 10 is there on frames 1 to 9.
      if (const json* place = ko.get("place")) kf.placed = readPlacements(*place, ko.at("place"));
      kf.broken = _brokenPlacements != before;
      if (const json* tw = ko.get("tween")) {
        kf.tweenPtr = ko.at("tween");
        if (tw->is_boolean()) {
          // A null ease means that the look is held. true is short for "linear", and false is the
          // same as leaving the key out.
          kf.ease = tw->get<bool>() ? ease::linear : nullptr;
        } else if (tw->is_string()) {
          kf.ease = ease::byName(tw->get<std::string>());
          if (!kf.ease)
            error(
                kf.tweenPtr,
                "unknown ease " + quote(tw->get<std::string>()) +
                    " (linear, quadIn, quadOut, quadInOut, cubicOut, sineInOut, backOut, elasticOut, bounceOut, ...)");
        } else {
          error(kf.tweenPtr, "\"tween\" must be an ease name such as \"linear\" or \"quadOut\", or true");
        }
      }
      keyframes.push_back(std::move(kf));
    }
  }

  size_t widest = 0;
  for (auto& kf : keyframes) widest = std::max(widest, kf.placed.size());

  // Continuity: a placement with the same symbol and instance name as one on the keyframe
  // before continues that object's span; anything else starts a new span.
  std::vector<size_t> alive;
  for (size_t k = 0; k < keyframes.size(); ++k) {
    Keyframe& kf = keyframes[k];
    // Each live span can be taken by one placement per keyframe. Two unnamed placements of the
    // same symbol are thus paired in list order and do not both continue the first span.
    std::vector<bool> claimed(alive.size(), false);
    // Holds indexes into spans, not references, because adding a span can move the vector's
    // contents.
    std::vector<size_t> next;
    size_t continued = 0;
    for (size_t i = 0; i < kf.placed.size(); ++i) {
      Placed& p = kf.placed[i];
      size_t match = alive.size();
      for (size_t j = 0; j < alive.size(); ++j) {
        const TimelineSpan& s = spans[alive[j]].span;
        if (!claimed[j] && s.symbol == p.symbol && s.name == p.name) {
          match = j;
          break;
        }
      }
      if (match < alive.size()) {
        claimed[match] = true;
        ++continued;
        SpanBuild& b = spans[alive[match]];
        // Repeating the same properties on a later keyframe is accepted, as is leaving them out; a
        // different set is an error.
        if (!p.properties.empty() && p.properties != b.span.properties)
          error(p.pointer, "instance properties are set once, on the first keyframe of an object; " + quote(p.name) +
                               " continues from frame " + std::to_string(b.span.firstFrame));
        if (p.mask != b.span.maskName)
          error(p.pointer, "the mask of " + quote(p.name) + " is set on its first keyframe (frame " +
                               std::to_string(b.span.firstFrame) + ") and cannot change while it continues");
        b.keys.push_back({kf.frame, p.look, kf.ease});
        next.push_back(alive[match]);
      } else {
        SpanBuild b;
        b.span.depth = depthBase + static_cast<int>(i);
        b.span.firstFrame = kf.frame;
        // Assumes that the object stays to the end of the clip. The loop after the placements
        // shortens this when a later keyframe does not continue the span.
        b.span.lastFrame = def.totalFrames;
        b.span.symbol = p.symbol;
        b.span.name = p.name;
        b.span.maskName = p.mask;
        b.span.properties = std::move(p.properties);
        b.span.where = fileName() + ":" + std::to_string(p.line);
        b.keys.push_back({kf.frame, p.look, kf.ease});
        spans.push_back(std::move(b));
        next.push_back(spans.size() - 1);
      }
    }
    // Spans that no placement has taken end on the frame before this keyframe: with one on frame
    // 10, the last frame is 9.
    for (size_t j = 0; j < alive.size(); ++j)
      if (!claimed[j]) spans[alive[j]].span.lastFrame = kf.frame - 1;
    // A dropped placement on either keyframe could be the object that was meant to move, so the
    // tween error is held back when one is broken.
    if (k > 0 && keyframes[k - 1].ease && continued == 0 && !kf.broken && !keyframes[k - 1].broken)
      error(keyframes[k - 1].tweenPtr,
            "the tween has nothing to move: no object of this keyframe is on the next one "
            "(same symbol and instance name)");
    alive = std::move(next);
  }
  if (!keyframes.empty() && keyframes.back().ease)
    error(keyframes.back().tweenPtr, "a tween needs a later keyframe in the same layer to move to");
  // The next layer starts above the largest number of objects that this one has on a keyframe, and
  // an empty layer still takes one step. Layers of 2, 0 and 3 objects start at depths 0, 2 and 3.
  depthBase += static_cast<int>(std::max<size_t>(widest, 1));
}

std::vector<Placed> Loader::readPlacements(const json& v, const std::string& ptr) {
  std::vector<Placed> out;
  // Handles one placement of the list, or the only one when "place" holds a single object. Dropped
  // ones are counted, and the result can be shorter than the JSON list.
  auto one = [&](const json& item, const std::string& iptr) {
    if (auto p = readPlacement(item, iptr))
      out.push_back(std::move(*p));
    else
      ++_brokenPlacements;
  };
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) one(v[i], JsonDocument::child(ptr, i));
  } else {
    one(v, ptr);
  }
  return out;
}

std::optional<Placed> Loader::readPlacement(const json& v, const std::string& ptr) {
  Obj o(*this, &v, ptr, "a placement",
        {"symbol", "name", "x", "y", "scaleX", "scaleY", "scale", "rotation", "matrix", "alpha", "visible", "tint",
         "blend", "filters", "cacheAsBitmap", "mask", "properties"});
  if (!o.valid()) return std::nullopt;
  // Counts before comparing, so exactly maxPlacements are accepted. Beyond that, placements are
  // dropped and the error is given once.
  if (++_placements > _limits.maxPlacements) {
    if (!_placementsReported)
      error(ptr, "more than " + std::to_string(_limits.maxPlacements) + " placements in the movie");
    _placementsReported = true;
    return std::nullopt;
  }
  Placed p;
  p.pointer = ptr;
  p.line = lineOf(ptr);
  o.require("symbol");
  auto sym = o.text("symbol");
  if (!sym) return std::nullopt;
  p.symbol = *sym;
  // An unknown symbol does not end the function at once: the remaining keys are checked first, so
  // their mistakes are reported in the same run. The placement is dropped at the end.
  bool known = true;
  auto it = symbols.find(p.symbol);
  if (it == symbols.end()) {
    known = false;
    if (!_broken.count(p.symbol)) error(o.at("symbol"), "unknown symbol " + quote(p.symbol));
  } else if (it->second.kind == SymbolKind::Sound) {
    error(o.at("symbol"), quote(p.symbol) + " is a sound; sounds are played by class, not placed");
    known = false;
  }
  if (auto n = o.text("name", true)) {
    if (n->size() > kMaxNameLength)
      error(o.at("name"), "the instance name is longer than " + std::to_string(kMaxNameLength) + " characters");
    else
      p.name = *n;
  }
  // Must come before the other look settings, because a "matrix" replaces the whole look and would
  // wipe out alpha, blend, tint and filters.
  bool ok = readTransform(o, p.look);
  if (auto a = o.number("alpha", 0, 1)) p.look.alpha = *a;
  if (auto vis = o.flag("visible")) p.look.visible = *vis;
  if (auto c = o.flag("cacheAsBitmap")) p.look.cacheAsBitmap = *c;
  if (auto b = o.text("blend")) {
    if (!parseBlendMode(*b, p.look.blend))
      error(o.at("blend"), "unknown blend mode " + quote(*b) + " (normal, layer or erase)");
  }
  if (const json* t = o.get("tint")) readTint(*t, o.at("tint"), p.look.color);
  if (const json* f = o.get("filters")) readFilters(*f, o.at("filters"), p.look.filters);
  if (auto m = o.text("mask")) {
    // The name has been read by now, as this test needs it. text() refuses an empty mask, so an
    // unnamed placement cannot match here.
    if (*m == p.name)
      error(o.at("mask"), "an object cannot mask itself");
    else
      p.mask = *m;
  }
  if (const json* props = o.get("properties")) {
    if (known)
      readProperties(*props, o.at("properties"), p.symbol, p);
    else if (!props->is_object())
      error(o.at("properties"), "\"properties\" must be an object of name: value");
  }
  // An unusable transform or symbol drops the placement. Mistakes in alpha, tint, filters and the
  // like are reported but leave it in, so checks that depend on its presence still work.
  if (!ok || !known) return std::nullopt;
  return p;
}

bool Loader::readTransform(Obj& o, PlacementLook& look) {
  if (const json* m = o.get("matrix")) {
    for (const char* k : {"x", "y", "scaleX", "scaleY", "scale", "rotation"})
      if (o.has(k)) {
        error(o.at(k), quote(k) + " cannot be given with \"matrix\"; the matrix sets the whole transform");
        return false;
      }
    bool ok = m->is_array() && m->size() == 6;
    double v[6] = {};
    // ok is part of the loop condition, so the first bad entry ends the loop, and nothing is
    // indexed unless the value is a list of six.
    for (size_t i = 0; ok && i < 6; ++i) {
      ok = (*m)[i].is_number() && std::isfinite((*m)[i].get<double>()) &&
           std::abs((*m)[i].get<double>()) <= kMaxCoordinate;
      if (ok) v[i] = (*m)[i].get<double>();
    }
    if (!ok) {
      error(o.at("matrix"), "\"matrix\" must be [a, b, c, d, tx, ty] with numbers up to " + number(kMaxCoordinate));
      return false;
    }
    // Assigns a whole new look, not just its position and scale.
    look = PlacementLook::fromMatrix(Matrix(v[0], v[1], v[2], v[3], v[4], v[5]));
    return true;
  }
  if (o.has("scale") && (o.has("scaleX") || o.has("scaleY"))) {
    error(o.at("scale"), "use either \"scale\" or \"scaleX\" and \"scaleY\"");
    return false;
  }
  look.x = o.number("x", -kMaxCoordinate, kMaxCoordinate).value_or(0);
  look.y = o.number("y", -kMaxCoordinate, kMaxCoordinate).value_or(0);
  if (auto s = o.number("scale", -kMaxScale, kMaxScale)) look.scaleX = look.scaleY = *s;
  // Falls back to the value already in the look, which is the one from "scale" or else the
  // default. Reading "scale" first is what makes this work.
  look.scaleX = o.number("scaleX", -kMaxScale, kMaxScale).value_or(look.scaleX);
  look.scaleY = o.number("scaleY", -kMaxScale, kMaxScale).value_or(look.scaleY);
  // A rotation is stored as two equal skews; differing ones can come in just through a matrix.
  look.skewX = look.skewY = o.number("rotation", -kMaxAngle, kMaxAngle).value_or(0);
  return true;
}

void Loader::readTint(const json& v, const std::string& ptr, ColorTransform& out) {
  Obj o(*this, &v, ptr, "\"tint\"", {"multiply", "offset", "color", "amount"});
  if (!o.valid()) return;
  bool channels = o.has("multiply") || o.has("offset");
  bool flat = o.has("color") || o.has("amount");
  if (channels && flat) {
    error(ptr, "a tint is either \"multiply\"/\"offset\" or \"color\"/\"amount\", not both");
    return;
  }
  if (flat) {
    // A flat tint: blend every colour towards one colour by `amount`.
    o.require("color");
    auto c = o.color("color");
    // Without an amount the tint is full: the multipliers become 0 and just the tint colour is
    // left.
    double amount = o.number("amount", 0, 1).value_or(1);
    if (!c) return;
    // A channel is multiplied and then offset, which blends it towards the colour. "#ff8000" at
    // 0.5 gives multipliers of 0.5 and offsets 127.5, 64 and 0, so a red of 255 stays 255 while a
    // blue of 255 drops to 127.5. Alpha is left alone.
    out.redMultiplier = out.greenMultiplier = out.blueMultiplier = 1 - amount;
    out.redOffset = ((*c >> 16) & 0xFF) * amount;
    out.greenOffset = ((*c >> 8) & 0xFF) * amount;
    out.blueOffset = (*c & 0xFF) * amount;
    return;
  }
  // Writes through dst into the colour transform. With three entries the alpha value keeps what it
  // had, and when the key is absent nothing changes.
  auto channelList = [&](const char* key, double lo, double hi, double* dst[4]) {
    const json* a = o.get(key);
    if (!a) return;
    bool ok = a->is_array() && (a->size() == 3 || a->size() == 4);
    for (size_t i = 0; ok && i < a->size(); ++i) {
      ok = (*a)[i].is_number() && (*a)[i].get<double>() >= lo && (*a)[i].get<double>() <= hi;
      if (ok) *dst[i] = (*a)[i].get<double>();
    }
    if (!ok)
      error(o.at(key), quote(key) + " must be [red, green, blue] or [red, green, blue, alpha], each " + number(lo) +
                           ".." + number(hi));
  };
  double* mul[4] = {&out.redMultiplier, &out.greenMultiplier, &out.blueMultiplier, &out.alphaMultiplier};
  double* off[4] = {&out.redOffset, &out.greenOffset, &out.blueOffset, &out.alphaOffset};
  channelList("multiply", -10, 10, mul);
  channelList("offset", -255, 255, off);
}

void Loader::readFilters(const json& v, const std::string& ptr, FilterList& out) {
  if (!v.is_array()) {
    error(ptr, "\"filters\" must be a list such as [{\"type\": \"blur\", \"blur\": 4}]");
    return;
  }
  if (v.size() > kMaxFilters) {
    error(ptr, "more than " + std::to_string(kMaxFilters) + " filters");
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    std::string fptr = JsonDocument::child(ptr, i);
    const json& f = v[i];
    // The type is read before an Obj is made, since the list of known keys depends on it. Anything
    // without a text as its type ends up as an empty string and in the error branch.
    std::string type = f.is_object() && f.contains("type") && f["type"].is_string() ? f["type"].get<std::string>() : "";
    if (type == "blur") {
      Obj o(*this, &f, fptr, "a blur filter", {"type", "blur", "blurX", "blurY", "quality"});
      BlurFilter b;
      // "blur" sets both directions and a single one can then override it: blur 4 with blurX 8
      // gives 8 and 4. Unlike "scale", the two forms may be mixed.
      if (auto both = o.number("blur", 0, 255)) b.blurX = b.blurY = *both;
      b.blurX = o.number("blurX", 0, 255).value_or(b.blurX);
      b.blurY = o.number("blurY", 0, 255).value_or(b.blurY);
      b.quality = o.whole("quality", 1, 3).value_or(b.quality);
      out.push_back(b);
    } else if (type == "glow") {
      Obj o(*this, &f, fptr, "a glow filter",
            {"type", "color", "alpha", "blur", "blurX", "blurY", "strength", "quality", "inner", "knockout"});
      GlowFilter g;
      // For a missing key, value_or() hands back the filter's own default, so the defaults are
      // defined in the filter type and not here.
      g.color = o.color("color").value_or(g.color);
      g.alpha = o.number("alpha", 0, 1).value_or(g.alpha);
      if (auto both = o.number("blur", 0, 255)) g.blurX = g.blurY = *both;
      g.blurX = o.number("blurX", 0, 255).value_or(g.blurX);
      g.blurY = o.number("blurY", 0, 255).value_or(g.blurY);
      g.strength = o.number("strength", 0, 255).value_or(g.strength);
      g.quality = o.whole("quality", 1, 3).value_or(g.quality);
      g.inner = o.flag("inner").value_or(false);
      g.knockout = o.flag("knockout").value_or(false);
      out.push_back(g);
    } else {
      error(
          f.is_object() && f.contains("type") ? JsonDocument::child(fptr, "type") : fptr,
          "a filter needs a \"type\": \"blur\" or \"glow\"" + (type.empty() ? std::string() : ", got " + quote(type)));
    }
  }
}

/// Whether a content value fits a property of the given kind; the reason when it does not.
std::optional<std::string> misfit(const std::string& kind, const PropertyValue& v) {
  auto want = [&](const char* what) { return std::string("expects ") + what + ", got " + describeValueKind(v); };
  if (kind == "boolean") return std::holds_alternative<bool>(v) ? std::nullopt : std::optional(want("a boolean"));
  if (kind == "text") return std::holds_alternative<std::string>(v) ? std::nullopt : std::optional(want("a text"));
  if (kind == "number") return std::holds_alternative<double>(v) ? std::nullopt : std::optional(want("a number"));
  if (kind == "integer" || kind == "unsigned integer") {
    // Numbers from JSON are held as double for both integer kinds too, so wholeness and range have
    // to be tested here.
    auto* d = std::get_if<double>(&v);
    if (!d) return want(kind == "integer" ? "a whole number" : "an unsigned whole number");
    if (*d != std::floor(*d)) return "expects a whole number, got " + number(*d);
    if (kind == "unsigned integer" && *d < 0) return "expects an unsigned whole number, got " + number(*d);
    // Fields of content classes are 32-bit; a larger value would not survive the conversion.
    if (kind == "integer" && (*d < -2147483648.0 || *d > 2147483647.0))
      return "expects a whole number, got " + number(*d) + " (outside -2147483648..2147483647)";
    if (kind == "unsigned integer" && *d > 4294967295.0)
      return "expects an unsigned whole number, got " + number(*d) + " (above 4294967295)";
  }
  return std::nullopt;  // kinds this loader does not know are checked when applied
}

void Loader::readProperties(const json& v, const std::string& ptr, const std::string& symbol, Placed& out) {
  if (!v.is_object()) {
    error(ptr, "\"properties\" must be an object of name: value");
    return;
  }
  // at() throws for an unknown name, so the caller must pass a declared symbol; readPlacement()
  // does so just when the symbol is known.
  const ClassInfo* cls = symbols.at(symbol).cls;
  for (auto& [name, value] : v.items()) {
    std::string pptr = JsonDocument::child(ptr, name);
    auto pv = readValue(value, pptr, "instance property " + quote(name));
    if (!pv) continue;
    if (cls) {
      const PropertyDef* def = cls->findProperty(name);
      if (!def) {
        error(pptr, "class " + cls->qualifiedName() + " (symbol " + quote(symbol) + ") has no instance property " +
                        quote(name));
        continue;
      }
      // Names and kinds are checked against the class while the line is still known, so a mistake
      // points to the description.
      if (auto why = misfit(def->kind, *pv)) {
        error(pptr, "instance property " + quote(name) + " of " + cls->qualifiedName() + " " + *why);
        continue;
      }
    }
    // The value is kept as it was read; a property of an integer kind still holds a double.
    out.properties.emplace_back(name, std::move(*pv));
  }
}

bool Loader::reserveFrames(size_t n, int line) {
  // The request is added even when it does not fit and is not taken back, so after the first
  // refusal later requests fail too, without a second message.
  _frameEntries += n;
  if (_frameEntries <= _limits.maxFrameEntries) return true;
  if (!_framesReported)
    errorAt(line, "the movie needs more than " + std::to_string(_limits.maxFrameEntries) +
                      " per-frame entries (looks of moving objects and frame actions)");
  _framesReported = true;
  return false;
}

void Loader::finishSpans(ClipDefinition& def, std::vector<SpanBuild>& spans) {
  for (SpanBuild& b : spans) {
    TimelineSpan& s = b.span;
    if (s.lastFrame < s.firstFrame) continue;  // cannot happen with increasing keyframes
    // The state on the first frame comes from the first key. The per-frame list below is added
    // just for spans that change.
    s.state = b.keys.front().look.state();
    // A span moves if a key other than the last has an ease, or if two neighbouring looks differ.
    // Otherwise frames stays empty and the one state serves the whole span, at no cost to the
    // budget.
    bool moves = false;
    for (size_t i = 0; i + 1 < b.keys.size(); ++i)
      moves = moves || b.keys[i].ease || b.keys[i].look.state() != b.keys[i + 1].look.state();
    size_t n = static_cast<size_t>(s.lastFrame - s.firstFrame + 1);
    // The line fits the current file because the span's where was written while this same clip was
    // being read. If the budget is spent, frames stays empty as well.
    if (moves && reserveFrames(n, lineOfWhere(s.where))) {
      s.frames.reserve(n);
      size_t key = 0;
      // Entry f - firstFrame belongs to frame f. key moves forward only, to the last key at or
      // before f, so the walk is linear in frames and keys.
      for (int f = s.firstFrame; f <= s.lastFrame; ++f) {
        while (key + 1 < b.keys.size() && b.keys[key + 1].frame <= f) ++key;
        const auto& k = b.keys[key];
        if (k.ease && key + 1 < b.keys.size() && f > k.frame) {
          const auto& to = b.keys[key + 1];
          // The share of the way to the next key: with keys on 1 and 5, frame 3 gives 2 / 4 = 0.5,
          // which the ease function then bends. The divisor is at least 1, as key frames strictly
          // increase.
          double t = static_cast<double>(f - k.frame) / (to.frame - k.frame);
          s.frames.push_back(PlacementLook::between(k.look, to.look, k.ease(t)).state());
        } else {
          // Used on the key frame itself, while a look is held, and after the last key. A key
          // frame thus gets exactly the look that was written, whatever the ease does at 0.
          s.frames.push_back(k.look.state());
        }
      }
    }
    def.spans.push_back(std::move(s));
  }
  // Spans were built layer by layer; this puts them in order of depth, and of time within a depth.
  std::stable_sort(def.spans.begin(), def.spans.end(), [](const TimelineSpan& a, const TimelineSpan& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.firstFrame < b.firstFrame;
  });
}

// A mask is looked up by name when the masked object is made, so it must be on that frame.
void Loader::checkMasks(const ClipDefinition& def) {
  for (const TimelineSpan& s : def.spans) {
    if (s.maskName.empty()) continue;
    // The mask must be another span with that name that covers the first frame of the masked one.
    // Whether it stays as long as the masked object is not tested.
    bool found = false;
    for (const TimelineSpan& m : def.spans)
      found =
          found || (&m != &s && m.name == s.maskName && m.firstFrame <= s.firstFrame && m.lastFrame >= s.firstFrame);
    if (!found)
      errorAt(lineOfWhere(s.where), "the mask " + quote(s.maskName) + " of " + quote(s.name) +
                                        " is not placed on frame " + std::to_string(s.firstFrame) + " of " +
                                        quote(def.symbol));
  }
}

// A clip that contains itself, on any frame and through any others, makes a new copy of itself
// every time a copy reaches that frame: on frame 1 that never ends, on a later frame it nests one
// level deeper each time. Instantiating a clip builds its first frame at once, so the objects
// and the depth of first frames are bounded too.
void Loader::checkClipNesting() {
  std::map<std::string, std::vector<NestingEdge>> edges;
  for (auto& [name, sym] : symbols) {
    // Clips that were declared but not defined, such as those with two definitions, have no
    // timeline and stay out of the graph.
    if (sym.kind != SymbolKind::Clip || !sym.clip) continue;
    auto& out = edges[name];
    for (const TimelineSpan& s : sym.clip->spans) out.push_back({s.symbol, s.firstFrame, s.where});
  }
  enum class Mark { New, Open, Done };
  struct Step {
    std::string symbol;
    // Index of the next edge to follow. Kept with the symbol, it lets the walk resume a clip after
    // a nested one is finished.
    size_t next;
  };
  // Cycles, over every frame. Iterative depth-first walk: a long chain must not overflow the stack.
  std::map<std::string, Mark> mark;
  bool cyclic = false;
  for (auto& [start, e] : edges) {
    if (mark[start] != Mark::New) continue;
    std::vector<Step> stack{{start, 0}};
    mark[start] = Mark::Open;
    while (!stack.empty()) {
      // This reference is void once something is pushed onto the stack, so each push below is
      // followed straight away by continue.
      Step& top = stack.back();
      const auto& out = edges[top.symbol];
      if (top.next == out.size()) {
        mark[top.symbol] = Mark::Done;
        stack.pop_back();
        continue;
      }
      const NestingEdge& edge = out[top.next++];
      if (!edges.count(edge.symbol)) continue;  // shapes and the like
      Mark m = mark[edge.symbol];
      if (m == Mark::New) {
        mark[edge.symbol] = Mark::Open;
        stack.push_back({edge.symbol, 0});
        continue;
      }
      // An open clip is one still on the stack, so an edge to it closes a circle. A finished clip
      // is merely used twice, which is allowed.
      if (m != Mark::Open) continue;
      // The cycle is the part of the stack from edge.symbol on; each step's edge is the one
      // just taken (next - 1).
      std::string path;
      bool in = false, firstFrames = true;
      int laterFrame = 0;
      std::string laterIn;
      for (auto& st : stack) {
        in = in || st.symbol == edge.symbol;
        if (!in) continue;
        path += st.symbol + " > ";
        // The frame on which this step places the next clip. If they are all 1 the nesting starts
        // as soon as the clip is made; otherwise the first later frame on the path is named in the
        // message.
        int f = edges[st.symbol][st.next - 1].frame;
        if (f > 1 && firstFrames) {
          firstFrames = false;
          laterFrame = f;
          laterIn = st.symbol;
        }
      }
      path += edge.symbol;
      if (firstFrames)
        errorWhere(edge.where, "clip " + quote(edge.symbol) + " contains itself on its first frame (" + path +
                                   "): making it would never end");
      else
        errorWhere(edge.where, "clip " + quote(edge.symbol) + " contains itself (" + path + ", on frame " +
                                   std::to_string(laterFrame) + " of " + quote(laterIn) +
                                   "): each copy would make another, nesting without end");
      cyclic = true;
    }
  }
  // The counting below takes a nested clip's totals as final when it closes the clip that holds
  // it, which is true just in a graph without cycles.
  if (cyclic) return;

  // Objects and depth of the first frame's tree, children before parents.
  std::map<std::string, size_t> count;
  std::map<std::string, int> depth;
  mark.clear();
  for (auto& [start, e] : edges) {
    if (mark[start] != Mark::New) continue;
    std::vector<Step> stack{{start, 0}};
    mark[start] = Mark::Open;
    while (!stack.empty()) {
      Step& top = stack.back();
      const auto& out = edges[top.symbol];
      if (top.next < out.size()) {
        const NestingEdge& edge = out[top.next++];
        // Just the first frame matters here. A clip that is already done keeps its totals and is
        // not walked again, so each clip is counted once however often it is placed.
        if (edge.frame == 1 && edges.count(edge.symbol) && mark[edge.symbol] == Mark::New) {
          mark[edge.symbol] = Mark::Open;
          stack.push_back({edge.symbol, 0});
        }
        continue;
      }
      // The clip itself counts as one object and one level. If A holds B and B holds C, all on
      // frame 1, the depths are 1 for C, 2 for B and 3 for A; shapes add an object but no level.
      size_t n = 1;
      int d = 1;
      for (const NestingEdge& edge : out) {
        if (edge.frame != 1) continue;
        if (edges.count(edge.symbol)) {
          n += count[edge.symbol];
          d = std::max(d, depth[edge.symbol] + 1);
        } else {
          n += 1;
        }
        // Capped one above the limit, which is enough to tell that it was passed. Clips that each
        // place the next one twice double the count at every level and would soon overflow it.
        n = std::min(n, _limits.maxInstances + 1);
      }
      count[top.symbol] = n;
      depth[top.symbol] = d;
      mark[top.symbol] = Mark::Done;
      stack.pop_back();
    }
  }
  // Tests each clip, not just the document, since clips can be made on their own. errorWhere()
  // finds the file again from the recorded position.
  for (auto& [name, n] : count) {
    const MovieSymbol& sym = symbols.at(name);
    if (n > _limits.maxInstances)
      errorWhere(sym.where, "clip " + quote(name) + " makes more than " + std::to_string(_limits.maxInstances) +
                                " objects on its first frame");
    if (depth[name] > _limits.maxNesting)
      errorWhere(sym.where, "clip " + quote(name) + " nests clips " + std::to_string(depth[name]) +
                                " deep on its first frame (at most " + std::to_string(_limits.maxNesting) + ")");
  }
}

}  // namespace

MovieLoad MovieLoader::load(const std::string& folder, const MovieLimits& limits) {
  MovieLoad result;
  Loader loader(folder, limits);
  try {
    loader.run();
  } catch (const std::bad_alloc&) {
    loader.errorAt(0, std::string(kFile) + ": out of memory while loading the movie");
  } catch (const std::exception& e) {
    loader.errorAt(0, std::string(kFile) + ": cannot load the movie: " + e.what());
  }
  // The movie holds all the art it took from its files now; their parsed documents would only
  // take memory (several times the files' size) for as long as the program runs.
  SvgImporter::clearCache();
  result.warnings = loader.warningLines();
  // Warnings have been copied by now and are returned either way. After an error the result has
  // messages but no movie, even if most of it was read.
  if (loader.failed()) {
    result.errors = loader.errorLines();
    if (result.errors.empty()) result.errors.push_back(folder + ": the movie could not be loaded");
    return result;
  }
  auto movie = std::shared_ptr<Movie>(new Movie());
  movie->_folder = loader.canonicalFolder;
  movie->_stageWidth = loader.stageWidth;
  movie->_stageHeight = loader.stageHeight;
  movie->_frameRate = loader.frameRate;
  movie->_background = loader.background;
  movie->_document = loader.document;
  // Moved, not copied; the messages were taken from the loader above, and it is not used again
  // after this.
  movie->_symbols = std::move(loader.symbols);
  movie->_sounds = std::move(loader.sounds);
  result.movie = std::move(movie);
  return result;
}

}  // namespace rt
