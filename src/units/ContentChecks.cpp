/*
 * Keeps the named checkers in one map and runs them over a movie, joining the lines they return
 * into a single list.
 */
#include "units/ContentChecks.h"
#include <map>

namespace units {

namespace {
// The local static is built on first use, so add() works from static initialisers in other source
// files, whatever order they run in.
std::map<std::string, ContentChecks::Checker>& registry() {
  static std::map<std::string, ContentChecks::Checker> r;
  return r;
}
}  // namespace

bool ContentChecks::add(const std::string& name, Checker checker) {
  registry()[name] = std::move(checker);
  return true;
}

std::vector<std::string> ContentChecks::runAll(const rt::Movie& movie) {
  std::vector<std::string> all;
  for (auto& [name, checker] : registry()) {
    auto found = checker(movie);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

std::vector<std::string> ContentChecks::names() {
  std::vector<std::string> n;
  for (auto& [name, checker] : registry()) n.push_back(name);
  return n;
}

}  // namespace units
