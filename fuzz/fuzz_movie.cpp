// The movie loader: any text as movie.json, against a folder of small assets (art, images,
// sounds from the tests' and the demo's movies). A movie that loads is instantiated on a
// small stage, ticked with some pointer input and rendered.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "runtime/display/Runtime.h"
#include "runtime/display/Stage.h"
#include "runtime/movie/Movie.h"
#include "runtime/render/Renderer.h"

namespace {

namespace fs = std::filesystem;

const fs::path& movieFolder() {
  static const fs::path folder = [] {
    const fs::path f = fuzz::scratchFolder() / "movie";
    fs::create_directories(f);
    const auto copy = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    for (const char* d : {"art", "img", "snd"}) {
      fs::copy(fs::path(ZEN_TEST_DATA_DIR) / "movies" / "small" / d, f / d, copy);
      fs::copy(fs::path(ZEN_TEST_DATA_DIR) / "movies" / "assets" / d, f / d, copy);
    }
    for (const char* d : {"art", "sounds"}) {
      fs::copy(fs::path(ZEN_CONTENT_DIR) / "demo" / d, f / d, copy);
    }
    return f;
  }();
  return folder;
}

// Small bounds keep each input fast; the loader must refuse what lies beyond them.
rt::MovieLimits limits() {
  rt::MovieLimits l;
  l.maxFileBytes = 1u << 20;
  l.maxAssetBytes = 1u << 20;
  l.maxSymbols = 2000;
  l.maxFrames = 2000;
  l.maxPlacements = 20000;
  l.maxFrameEntries = 20000;
  l.maxImagePixels = 512u * 512u;
  l.maxInstances = 5000;
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTrace();
  movieFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(movieFolder() / rt::Movie::DESCRIPTION, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  rt::MovieLoad load = rt::Movie::load(movieFolder().string(), limits());
  static const bool verbose = std::getenv("ZEN_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "%s\n", load.ok() ? "loaded" : load.errorText().c_str());
  }
  if (!load.ok()) {
    if (load.errors.empty()) {
      __builtin_trap();  // a refused movie always says why
    }
    return 0;
  }
  rt::Runtime runtime(64, 48, 30);
  auto root = load.movie->instantiateRoot();
  if (!root) {
    return 0;
  }
  runtime.stage().addChild(root);
  static rt::Renderer renderer([] {
    rt::RenderOptions o;
    o.threads = 0;
    return o;
  }());
  renderer.invalidateAll();
  for (int tick = 0; tick < 12; ++tick) {
    runtime.pointerMove(5.0 * tick, 4.0 * tick);
    if (tick % 4 == 1) {
      runtime.pointerDown();
    } else if (tick % 4 == 3) {
      runtime.pointerUp();
    }
    runtime.tick();
    renderer.renderFrame(runtime.stage());
  }
  renderer.clearCaches();
  return 0;
}
