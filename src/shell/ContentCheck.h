#pragma once
#include <ostream>
#include <string>

namespace shell {

/// `zenthra --check`: loads the movie in `folder` without playing it, writes every content
/// fault that the registered checkers find (and any load error) to `out`, one per line, and
/// gives the exit status: 1 when there is a fault, 0 otherwise.
int checkMovie(const std::string& folder, std::ostream& out);

}  // namespace shell
