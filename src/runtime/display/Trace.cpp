/*
 * Sends a line to the installed sink, or to standard error when there is none, flushed so that it
 * shows at once.
 */
#include "runtime/display/Trace.h"
#include <cstdio>

namespace rt {

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void trace(const std::string& line) {
  if (auto& s = sink()) {
    s(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void setTraceSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace rt
