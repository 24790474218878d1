#pragma once
#include <atomic>
#include <cstdint>

namespace rt {

/// Version numbers of drawable content (drawings, text, bitmaps), unique in the process:
/// renderers know content by its address and version, so an object made where a dead one was
/// must never carry the dead one's version.
struct ContentVersion {
  static uint64_t next() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }
};

}  // namespace rt
