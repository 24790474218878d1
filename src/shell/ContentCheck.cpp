/*
 * Loads a movie and prints its load errors or, if it loaded, the faults found in it; the checkers
 * need a loaded movie, so errors return first.
 */
#include "shell/ContentCheck.h"
#include "runtime/movie/Movie.h"
#include "units/ContentChecks.h"

namespace shell {

int checkMovie(const std::string& folder, std::ostream& out) {
  rt::MovieLoad load = rt::Movie::load(folder);
  if (!load.ok()) {
    for (const auto& e : load.errors) out << e << "\n";
    return 1;
  }
  auto faults = units::ContentChecks::runAll(*load.movie);
  for (const auto& f : faults) out << f << "\n";
  if (faults.empty()) out << folder << ": no content faults\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace shell
