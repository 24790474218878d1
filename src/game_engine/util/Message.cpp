/*
 * Joins texts that are already converted into one prefixed trace line; a static flag keeps the
 * separator to one writing until resetRun() clears it.
 */
#include "game_engine/util/Message.h"
#include "runtime/display/Trace.h"

namespace game_engine::util {

void Message::showTexts(const std::vector<std::string>& texts) {
  if (!_written) {
    _written = true;
    rt::trace(FIRST_LINE);
  }
  std::string line = HEADER;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) line += ' ';
    line += texts[i];
  }
  rt::trace(line);
}

}  // namespace game_engine::util
