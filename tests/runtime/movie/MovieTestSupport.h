#pragma once
// Helpers for movie tests: classes that content binds to, and throw-away movie folders.
#include <filesystem>
#include <string>
#include <vector>
#include "runtime/display/MovieClip.h"
#include "runtime/movie/Movie.h"

namespace movietest {

/// A screen-like clip with instance properties of every kind; notes what it saw when built.
class Screen : public rt::MovieClip {
  RT_CLASS(Screen, rt::MovieClip)
  Screen();
  unsigned next_frame = 0;
  bool through_LS = true;
  unsigned transition_no = 0;
  std::string title;
  double speed = 0;
  int offset = 0;
  /// Taken in the constructor body: which children existed, and the item's id then.
  std::vector<std::string> childrenAtConstruction;
  int itemIdAtConstruction = -1;
  unsigned nextFrameAtConstruction = 12345;
};

/// A placed child with an id.
class Item : public rt::MovieClip {
  RT_CLASS(Item, rt::MovieClip)
  int id = 0;
};

/// A clip class that content cannot make.
class AbstractScreen : public rt::MovieClip {
  RT_CLASS(AbstractScreen, rt::MovieClip)
  virtual void mustOverride() = 0;
};

/// A folder under the temporary directory with a movie.json and (optionally) a copy of
/// tests/data/movies/assets; removed on destruction.
class TempMovie {
 public:
  explicit TempMovie(const std::string& description, bool withAssets = true);
  ~TempMovie();
  TempMovie(const TempMovie&) = delete;
  TempMovie& operator=(const TempMovie&) = delete;

  const std::filesystem::path& dir() const { return _dir; }
  rt::MovieLoad load(const rt::MovieLimits& limits = {}) const { return rt::Movie::load(_dir.string(), limits); }

 private:
  std::filesystem::path _dir;
};

/// The test data folder of movies.
std::filesystem::path moviesData();

/// True when some message starts with `prefix` ("movie.json:4:") and contains `part`.
bool hasMessage(const std::vector<std::string>& messages, const std::string& prefix, const std::string& part);

}  // namespace movietest
