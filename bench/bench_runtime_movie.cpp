// Loading and instantiating a generated movie of 1000 symbols.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "runtime/display/Runtime.h"
#include "runtime/graphics/SvgImporter.h"
#include "runtime/movie/Movie.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShapes = 300;
constexpr int kClips = 699;  // plus the document: 1000 symbols
constexpr int kChain = 10;   // clips nest ten deep
constexpr int kArtPieces = 50;

/// Writes the movie once per run: one SVG with 50 pieces, 300 shapes taken from it, 699 clips
/// in chains of ten (each with two tweened shapes and the previous clip of its chain), and a
/// document that places the top of every chain.
class GeneratedMovie {
 public:
  GeneratedMovie() {
    _dir = fs::temp_directory_path() / ("zen-bench-movie-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "art");
    std::ofstream svg(_dir / "art" / "pieces.svg");
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\">\n";
    for (int i = 0; i < kArtPieces; ++i)
      svg << "  <path id=\"p" << i << "\" d=\"M" << i << " 0 C 40 " << i << " 80 40 " << 20 + i
          << " 90 L 0 60 Z\" fill=\"#" << std::hex << (0x102030 * (i + 1) & 0xFFFFFF) << std::dec
          << "\" stroke=\"#000\" stroke-width=\"2\"/>\n";
    svg << "</svg>\n";

    std::ostringstream j;
    j << "{\n  \"stage\": { \"width\": 800, \"height\": 600, \"frameRate\": 30 },\n  \"document\": \"Root\",\n"
         "  \"symbols\": {\n";
    for (int i = 0; i < kShapes; ++i)
      j << "    \"S" << i << "\": { \"type\": \"shape\", \"art\": \"art/pieces.svg#p" << i % kArtPieces << "\" },\n";
    for (int i = 0; i < kClips; ++i) {
      j << "    \"C" << i << "\": { \"type\": \"clip\", \"frames\": 24, \"labels\": { \"end\": 24 },"
        << " \"actions\": { \"24\": [[\"gotoAndPlay\", 1]] }, \"layers\": [\n"
        << "      { \"keyframes\": [\n"
        << "        { \"frame\": 1, \"place\": [ { \"symbol\": \"S" << i % kShapes << "\", \"name\": \"a\", \"x\": 0 },"
        << " { \"symbol\": \"S" << (i + 1) % kShapes
        << "\", \"name\": \"b\", \"rotation\": 0 } ], \"tween\": \"quadOut\" },\n"
        << "        { \"frame\": 24, \"place\": [ { \"symbol\": \"S" << i % kShapes
        << "\", \"name\": \"a\", \"x\": 50 },"
        << " { \"symbol\": \"S" << (i + 1) % kShapes
        << "\", \"name\": \"b\", \"rotation\": 90, \"alpha\": 0.5 } ] } ] }";
      if (i % kChain != 0)
        j << ",\n      { \"place\": { \"symbol\": \"C" << i - 1 << "\", \"name\": \"inner\", \"scale\": 0.9 } }";
      j << " ] },\n";
    }
    j << "    \"Root\": { \"type\": \"clip\", \"layers\": [ { \"place\": [\n";
    bool first = true;
    for (int i = kChain - 1; i < kClips; i += kChain) {
      j << (first ? "" : ",\n") << "      { \"symbol\": \"C" << i << "\", \"name\": \"chain" << i / kChain
        << "\", \"x\": " << (i * 7) % 800 << ", \"y\": " << (i * 13) % 600 << " }";
      first = false;
    }
    j << " ] } ] }\n  }\n}\n";
    std::ofstream(_dir / "movie.json") << j.str();
  }
  ~GeneratedMovie() {
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  std::string dir() const { return _dir.string(); }

 private:
  fs::path _dir;
};

const GeneratedMovie& generated() {
  static GeneratedMovie movie;
  return movie;
}

size_t countObjects(const rt::DisplayObject& o) {
  size_t n = 1;
  if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o))
    for (auto& child : c->children()) n += countObjects(*child);
  return n;
}

// A cold load: the SVG file is parsed again each time.
void BM_LoadMovie1000Symbols(benchmark::State& state) {
  const std::string dir = generated().dir();
  for (auto _ : state) {
    state.PauseTiming();
    rt::SvgImporter::clearCache();
    state.ResumeTiming();
    rt::MovieLoad load = rt::Movie::load(dir);
    state.PauseTiming();  // the movie's teardown is not part of loading it
    if (!load.ok()) {
      state.SkipWithError(load.errorText().c_str());
      break;
    }
    benchmark::DoNotOptimize(load.movie);
    state.counters["symbols"] = static_cast<double>(load.movie->symbolCount());
    load = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMovie1000Symbols)->Unit(benchmark::kMillisecond);

// Making the document: 70 chains of ten nested clips with their shapes.
void BM_InstantiateMovie1000Symbols(benchmark::State& state) {
  rt::MovieLoad load = rt::Movie::load(generated().dir());
  if (!load.ok()) {
    state.SkipWithError(load.errorText().c_str());
    return;
  }
  rt::Runtime runtime;
  size_t objects = 0;
  for (auto _ : state) {
    auto root = load.movie->instantiateRoot();
    benchmark::DoNotOptimize(root.get());
    state.PauseTiming();
    objects = countObjects(*root);
    root.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_InstantiateMovie1000Symbols)->Unit(benchmark::kMillisecond);

}  // namespace
