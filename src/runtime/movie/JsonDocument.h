#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

namespace rt {

/// A JSON text read with // and /* */ comments allowed, that remembers on which line every
/// key, object and array starts (nlohmann's tree keeps no positions), keyed by JSON pointer.
///
/// Lines are counted while the parser reads, through an input that counts newlines; the parser
/// reports keys and '{' / '[' without reading past them, so those lines are exact.
class JsonDocument {
 public:
  /// Parses `text`; objects and arrays nested deeper than `maxDepth` are refused.
  static JsonDocument parse(std::string_view text, int maxDepth = 64);

  /// True when the text was valid JSON.
  bool ok() const { return _error.empty(); }
  /// The parsed value (null when the text was not valid).
  const nlohmann::json& root() const { return _root; }
  /// What is wrong with the text ("syntax error ..."), empty when it parsed.
  const std::string& error() const { return _error; }
  /// The line (from 1) where the parser stopped at the error.
  int errorLine() const { return _errorLine; }

  /// The line of the value at a JSON pointer ("/symbols/Ball/x"): the line of its key, or for
  /// array elements where they start; for pointers to nothing, the nearest ancestor's line.
  int lineOf(const std::string& pointer) const;

  /// Keys that appeared twice in one object (the later value wins): line and pointer.
  const std::vector<std::pair<int, std::string>>& duplicateKeys() const { return _duplicates; }

  /// The pointer of a member of the object at `pointer` (escapes '~' and '/').
  static std::string child(const std::string& pointer, const std::string& key);
  /// The pointer of an element of the array at `pointer`.
  static std::string child(const std::string& pointer, size_t index);

 private:
  friend class JsonLineRecorder;
  nlohmann::json _root;
  std::string _error;
  int _errorLine = 0;
  std::unordered_map<std::string, int> _lines;
  std::vector<std::pair<int, std::string>> _duplicates;
};

}  // namespace rt
