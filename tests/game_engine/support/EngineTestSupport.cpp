/*
 * Holds the one hook log that the probes share and registers their class.
 */
#include "game_engine/support/EngineTestSupport.h"

namespace enginetest {

std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace enginetest

RT_DEFINE_CLASS(enginetest::Probe, "tests.engine::Probe")
