#include "runtime/movie/JsonDocument.h"
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace rt {

namespace {

/// Where the parser is in the text. A newline counts once the character after it is read: the
/// lexer reads one character past a number, and that look-ahead must not move the line on.
struct LineCount {
  int line = 1;
  bool afterNewline = false;
};

/// A character iterator that counts lines as the parser's input moves over it.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, LineCount* count) : _p(p), _count(count) {}
  reference operator*() const { return *_p; }
  CountingIterator& operator++() {
    if (_count->afterNewline) ++_count->line;
    _count->afterNewline = *_p == '\n';
    ++_p;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return _p == o._p; }
  bool operator!=(const CountingIterator& o) const { return _p != o._p; }

 private:
  const char* _p;
  LineCount* _count;
};

void escapeToken(std::string& out, const std::string& key) {
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
}

/// The text with every byte that is not part of valid UTF-8, and every control character,
/// written as \xNN: the parser quotes what it last read, and a log line must stay valid UTF-8.
std::string printable(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        escape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Length and smallest value of the sequence a lead byte starts (overlong forms are invalid).
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    uint32_t cp = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    bool ok = n > 0 && i + n <= text.size();
    for (size_t k = 1; ok && k < n; ++k) {
      auto t = static_cast<unsigned char>(text[i + k]);
      ok = (t & 0xC0) == 0x80;
      cp = cp << 6 | (t & 0x3F);
    }
    ok = ok && !(n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
         !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (ok) {
      out.append(text, i, n);
      i += n;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

/// Builds the tree like nlohmann's own DOM builder and notes the line of each key and container.
class JsonLineRecorder {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  JsonLineRecorder(JsonDocument& doc, const LineCount& count, int maxDepth)
      : _doc(doc), _count(count), _maxDepth(maxDepth) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(number_integer_t v) { return value(v); }
  bool number_unsigned(number_unsigned_t v) { return value(v); }
  bool number_float(number_float_t v, const string_t&) { return value(v); }
  bool string(string_t& v) { return value(std::move(v)); }
  bool binary(binary_t& v) { return value(json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    Frame& f = _stack.back();
    f.key = k;
    std::string ptr = JsonDocument::child(f.pointer, k);
    if (f.value->contains(k)) _doc._duplicates.emplace_back(_count.line, ptr);
    _doc._lines[ptr] = _count.line;
    f.keyPointer = std::move(ptr);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // Drop nlohmann's "[json.exception...] parse error at line L, column C: " prefix; the line
    // is reported by the caller.
    auto col = what.find("column ");
    if (col != std::string::npos) {
      auto colon = what.find(": ", col);
      if (colon != std::string::npos) what = what.substr(colon + 2);
    }
    fail(what);
    return false;
  }

  void fail(const std::string& what) {
    if (!_doc._error.empty()) return;
    _doc._error = what.empty() ? "invalid JSON" : printable(what);
    _doc._errorLine = _count.line;
  }

 private:
  struct Frame {
    json* value;
    std::string pointer;
    std::string key;         // objects: the key whose value comes next
    std::string keyPointer;  // its pointer
  };

  // Where the next value goes, and its pointer.
  json* place(json&& v, std::string& pointer) {
    if (_stack.empty()) {
      _doc._root = std::move(v);
      pointer.clear();
      return &_doc._root;
    }
    Frame& f = _stack.back();
    if (f.value->is_object()) {
      pointer = f.keyPointer;
      json& slot = (*f.value)[f.key];
      slot = std::move(v);
      return &slot;
    }
    pointer = JsonDocument::child(f.pointer, f.value->size());
    f.value->push_back(std::move(v));
    return &f.value->back();
  }

  bool value(json&& v) {
    bool inArray = !_stack.empty() && _stack.back().value->is_array();
    std::string ptr;
    place(std::move(v), ptr);
    // Scalars end where the lexer stops (a number's look-ahead newline is not counted yet).
    if (inArray) _doc._lines[ptr] = _count.line;
    return true;
  }

  bool open(json&& container) {
    if (static_cast<int>(_stack.size()) >= _maxDepth) {
      fail("objects and arrays are nested deeper than " + std::to_string(_maxDepth) + " levels");
      return false;
    }
    bool inObject = !_stack.empty() && _stack.back().value->is_object();
    std::string ptr;
    json* slot = place(std::move(container), ptr);
    // A member keeps its key's line; array elements and the root get the line of '{' or '['.
    if (!inObject) _doc._lines[ptr] = _count.line;
    _stack.push_back(Frame{slot, std::move(ptr), {}, {}});
    return true;
  }

  bool close() {
    _stack.pop_back();
    return true;
  }

  JsonDocument& _doc;
  const LineCount& _count;
  int _maxDepth;
  std::vector<Frame> _stack;
};

JsonDocument JsonDocument::parse(std::string_view text, int maxDepth) {
  JsonDocument doc;
  doc._lines.reserve(text.size() / 24);  // about one key per short line; saves rehashing
  LineCount count;
  JsonLineRecorder recorder(doc, count, maxDepth);
  CountingIterator first(text.data(), &count), last(text.data() + text.size(), &count);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(first, last, &recorder, nlohmann::json::input_format_t::json, true, true);
  } catch (const std::exception& e) {
    recorder.fail(e.what());
  }
  if (!ok) {
    recorder.fail("invalid JSON");
    doc._root = nullptr;
    doc._lines.clear();
    doc._duplicates.clear();
  }
  return doc;
}

int JsonDocument::lineOf(const std::string& pointer) const {
  std::string p = pointer;
  for (;;) {
    auto it = _lines.find(p);
    if (it != _lines.end()) return it->second;
    if (p.empty()) return _errorLine > 0 ? _errorLine : 1;
    p.erase(p.rfind('/'));
  }
}

std::string JsonDocument::child(const std::string& pointer, const std::string& key) {
  std::string out = pointer;
  out.reserve(pointer.size() + key.size() + 1);
  out += '/';
  escapeToken(out, key);
  return out;
}

std::string JsonDocument::child(const std::string& pointer, size_t index) {
  return pointer + "/" + std::to_string(index);
}

}  // namespace rt
