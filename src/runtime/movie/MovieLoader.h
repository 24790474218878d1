#pragma once
#include <string>
#include "runtime/movie/Movie.h"

namespace rt {

/// Reads a movie folder into a Movie, checking everything it can before anything is made:
/// JSON syntax, symbols, classes and their instance properties, frame actions, eases, asset
/// files and paths, bounds, and clips that would contain themselves. Every problem found is
/// reported as "file:line: what is wrong"; a movie with any error is not made.
class MovieLoader {
 public:
  /// Loads the movie in `folder` (Movie::load calls this).
  static MovieLoad load(const std::string& folder, const MovieLimits& limits);
};

}  // namespace rt
