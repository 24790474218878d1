#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The time and work of every frame of a run, and the report written from them at its end
/// (`zenthra --stats FILE`, see docs/automation.md).
class FrameStats {
 public:
  /// One frame: its tick number, the screen it showed, milliseconds spent ticking (timelines,
  /// scripts, tweens, sound) and rendering (drawing and presenting), the device pixels repainted
  /// and the raster cache held afterwards.
  struct Frame {
    uint64_t tick = 0;
    std::string screen;
    double tickMs = 0;
    double renderMs = 0;
    int64_t damagePixels = 0;
    size_t cacheBytes = 0;
    /// Where the drawing went: art pieces rasterized (ahead of showing, of them) and resampled,
    /// groups drawn again, and the milliseconds of walking the tree, preparing and painting.
    size_t rasterized = 0, ahead = 0, resampled = 0, groups = 0;
    double buildMs = 0, prepareMs = 0, paintMs = 0;
    /// The frame's time: ticking and rendering.
    double totalMs() const { return tickMs + renderMs; }
  };

  /// Frames over this many milliseconds are counted apart.
  static constexpr double BUDGET_MS = 4;

  /// Summary numbers of one series of values (nearest-rank percentiles).
  struct Spread {
    double median = 0, p90 = 0, p99 = 0, worst = 0, mean = 0;
    size_t worstIndex = 0;  ///< index of the worst value in the series
  };

  /// A report for frames of `width` x `height` device pixels drawn with `threads` helper threads.
  FrameStats(int width, int height, int threads) : _width(width), _height(height), _threads(threads) {}

  void record(Frame frame) { _frames.push_back(std::move(frame)); }
  const std::vector<Frame>& frames() const { return _frames; }

  /// Median, 90th and 99th percentile (nearest rank), worst and mean of the values.
  static Spread spread(const std::vector<double>& values);

  /// The frames at the start before any screen shows (the game movie loads in the first), when a
  /// screen shows later; 0 otherwise.
  size_t startFrames() const;
  /// The report: the start apart, a summary of the frames after it (frame time with its worst
  /// frame's tick and screen, frames over the budget, tick, render and damage), cache and peak
  /// memory, one line per screen, then a table with one line per frame. `peakMemoryBytes` is
  /// the process's peak resident size.
  std::string report(uint64_t peakMemoryBytes) const;
  /// Writes the report; false with the reason when the file cannot be written.
  bool write(const std::string& file, uint64_t peakMemoryBytes, std::string* error) const;

  /// The peak resident memory of this process so far, in bytes.
  static uint64_t peakMemory();

 private:
  int _width, _height, _threads;
  std::vector<Frame> _frames;
};

}  // namespace platform
