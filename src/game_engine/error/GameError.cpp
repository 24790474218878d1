#include "game_engine/error/GameError.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "game_engine/error/ErrorMessage.h"
#include "runtime/display/Trace.h"

namespace game_engine::error {

void GameError::throwError(const ErrorMessage& error) {
  rt::trace(error.msg());
  rt::trace(EXIT_MESSAGE);
  std::fflush(nullptr);
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(EXIT_DELAY)) {}
  // No clean-up: the program's state is not to be trusted after a fault.
  std::fflush(nullptr);
  std::_Exit(EXIT_STATUS);
}

}  // namespace game_engine::error
