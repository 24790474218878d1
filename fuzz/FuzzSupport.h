#pragma once

// Shared helpers of the fuzz harnesses: quiet trace output and a private scratch folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "runtime/display/Trace.h"

namespace fuzz {

/// Trace lines would flood the fuzzer's output; the harnesses only look for crashes.
inline void quietTrace() {
  rt::setTraceSink([](const std::string&) {});
}

/// A folder of this process only, made on first use and removed when the process exits
/// normally (the harness writes its inputs there, so parallel fuzzers never share files).
inline const std::filesystem::path& scratchFolder() {
  // Never destroyed, so the exit handler still finds it after static objects are gone.
  static const std::filesystem::path* folder = [] {
    auto* p =
        new std::filesystem::path(std::filesystem::temp_directory_path() / ("zen_fuzz_" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchFolder(), ec);
    });
    return p;
  }();
  return *folder;
}

}  // namespace fuzz
