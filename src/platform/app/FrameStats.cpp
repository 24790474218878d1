/*
 * Turns the recorded frames of a run into a plain text report and writes it to a file. The frames
 * are split at the first one that names a screen: the summary figures start there, while the cache
 * peak, the table by screen and the closing list take in the whole run. Each series of values goes
 * through spread(), which picks its percentiles with rank(). The recorded frames are only read, so
 * a report can be made in mid-run and again at the end.
 */
#include "platform/app/FrameStats.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif
#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <numeric>
#include <span>
#include "platform/files/AtomicFile.h"

namespace platform {

namespace {

// Nearest rank: of 5 values the median is rank ceil(2.5) = 3, so index 2, and p99 is rank
// ceil(4.95) = 5, the last. `sorted` must be ascending and not empty, since the clamp needs an
// upper bound of at least 1.
double rank(const std::vector<double>& sorted, double percent) {
  auto n = static_cast<double>(sorted.size());
  auto r = static_cast<size_t>(std::ceil(percent / 100.0 * n));
  return sorted[std::clamp<size_t>(r, 1, sorted.size()) - 1];
}

// The attribute has the compiler check the arguments against the format, as it does for printf.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...) {
  char buf[512];
  // One call yields at most 511 characters; vsnprintf cuts off the rest, so the report is built
  // line by line.
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// Leaves out the newline so that the damage line can add its count of whole repaints.
std::string spreadLine(const char* what, const FrameStats::Spread& s) {
  return fmt("%-12s median %7.2f  p90 %7.2f  p99 %7.2f  worst %7.2f  mean %7.2f", what, s.median, s.p90, s.p99, s.worst,
             s.mean);
}

}  // namespace

FrameStats::Spread FrameStats::spread(const std::vector<double>& values) {
  Spread s;
  // An empty series gives all zeros and never reaches rank(), which needs a value.
  if (values.empty()) return s;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  s.median = rank(sorted, 50);
  s.p90 = rank(sorted, 90);
  s.p99 = rank(sorted, 99);
  s.worst = sorted.back();
  s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  // Searched in the unsorted values, because the caller uses the index to find the frame; among
  // equal worst values the first wins.
  s.worstIndex = static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
  return s;
}

size_t FrameStats::startFrames() const {
  size_t n = 0;
  while (n < _frames.size() && _frames[n].screen.empty()) ++n;
  // When no frame names a screen the whole run counts as play, so the summary still has figures.
  return n == _frames.size() ? 0 : n;
}

std::string FrameStats::report(uint64_t peakMemoryBytes) const {
  std::vector<double> total, tick, render, damage;
  size_t over = 0, full = 0, cachePeak = 0;
  const double screen = static_cast<double>(_width) * _height;
  const size_t start = startFrames();
  const std::span<const Frame> play(_frames.data() + start, _frames.size() - start);
  for (const Frame& f : _frames) cachePeak = std::max(cachePeak, f.cacheBytes);
  for (const Frame& f : play) {
    total.push_back(f.totalMs());
    tick.push_back(f.tickMs);
    render.push_back(f.renderMs);
    damage.push_back(screen > 0 ? 100.0 * static_cast<double>(f.damagePixels) / screen : 0);
    // Adds 1 when the test holds; a frame of exactly BUDGET_MS is still within the budget.
    over += f.totalMs() > BUDGET_MS;
    full += static_cast<double>(f.damagePixels) >= screen;
  }
  std::string out = fmt("zenthra frame report: %zu frames at %dx%d, %d helper threads for drawing\n", _frames.size(),
                        _width, _height, _threads);
  if (start > 0) {
    double ms = 0, tk = 0, rd = 0;
    for (size_t i = 0; i < start; ++i) {
      ms += _frames[i].totalMs();
      tk += _frames[i].tickMs;
      rd += _frames[i].renderMs;
    }
    out +=
        fmt("start        %zu %s before the first screen (the movie loads): %.2f ms (tick %.2f, render %.2f), "
            "not in the figures below\n",
            start, start == 1 ? "frame" : "frames", ms, tk, rd);
  }
  Spread t = spread(total);
  out += spreadLine("frame ms", t) + "\n";
  // The worst index fits `play` because `total` got one value per frame in the same order. With no
  // frames the index is 0 and points at nothing, hence the test.
  if (!play.empty()) {
    const Frame& w = play[t.worstIndex];
    out += fmt("worst frame  tick %llu on %s: %.2f ms (tick %.2f, render %.2f), %.1f%% repainted\n",
               static_cast<unsigned long long>(w.tick), w.screen.empty() ? "-" : w.screen.c_str(), w.totalMs(),
               w.tickMs, w.renderMs, screen > 0 ? 100.0 * static_cast<double>(w.damagePixels) / screen : 0);
  }
  out += fmt("over %.0f ms    %zu of %zu frames\n", BUDGET_MS, over, play.size());
  out += spreadLine("tick ms", spread(tick)) + "\n";
  out += spreadLine("render ms", spread(render)) + "\n";
  out += spreadLine("damage %", spread(damage)) + fmt("  (%zu frames repainted whole)\n", full);
  out += fmt("cache        peak %.1f MB, at the end %.1f MB\n", megabytes(static_cast<double>(cachePeak)),
             megabytes(_frames.empty() ? 0.0 : static_cast<double>(_frames.back().cacheBytes)));
  out += fmt("peak memory  %.1f MB (resident)\n", megabytes(static_cast<double>(peakMemoryBytes)));

  // Screens in the order they first appear.
  std::vector<std::string> order;
  // The map sorts by name, so `order` keeps the sequence of first appearance. The pointers hold
  // because `_frames` does not grow while the report is made.
  std::map<std::string, std::vector<const Frame*>> byScreen;
  for (const Frame& f : _frames) {
    auto& list = byScreen[f.screen];
    // operator[] has just made the list if the name is new, so an empty list marks a first
    // appearance.
    if (list.empty()) order.push_back(f.screen);
    list.push_back(&f);
  }
  out += fmt("\n%-24s %6s %7s %7s %7s %7s %7s %7s %6s\n", "screen", "frames", "median", "p90", "p99", "worst", "tick",
             "render", "over");
  for (const std::string& name : order) {
    std::vector<double> ms, tk, rd;
    size_t o = 0;
    for (const Frame* f : byScreen[name]) {
      ms.push_back(f->totalMs());
      tk.push_back(f->tickMs);
      rd.push_back(f->renderMs);
      o += f->totalMs() > BUDGET_MS;
    }
    Spread s = spread(ms);
    out += fmt("%-24s %6zu %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %6zu\n", name.empty() ? "-" : name.c_str(), ms.size(),
               s.median, s.p90, s.p99, s.worst, spread(tk).mean, spread(rd).mean, o);
  }

  // Tab-separated, with 13 columns; the names here and the format below must keep the same order.
  out +=
      "\nframes\ntick\tscreen\ttick_ms\trender_ms\tdamage_px\tcache_bytes\trasterized\tahead\tresampled\tgroups\t"
      "build_ms\tprepare_ms\tpaint_ms\n";
  for (const Frame& f : _frames)
    out += fmt("%llu\t%s\t%.3f\t%.3f\t%lld\t%zu\t%zu\t%zu\t%zu\t%zu\t%.3f\t%.3f\t%.3f\n",
               static_cast<unsigned long long>(f.tick), f.screen.empty() ? "-" : f.screen.c_str(), f.tickMs, f.renderMs,
               static_cast<long long>(f.damagePixels), f.cacheBytes, f.rasterized, f.ahead, f.resampled, f.groups,
               f.buildMs, f.prepareMs, f.paintMs);
  return out;
}

bool FrameStats::write(const std::string& file, uint64_t peakMemoryBytes, std::string* error) const {
  std::string text = report(peakMemoryBytes);
  WriteResult r = AtomicFile::writeReplacing(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // `error` may be null, and it is left untouched when the write succeeds.
  if (!r && error) *error = r.reason;
  return r.ok;
}

uint64_t FrameStats::peakMemory() {
#ifdef __EMSCRIPTEN__
  return emscripten_get_heap_size();  // the heap only grows: its size is the peak
#endif
  rusage u{};
  // A failed query is reported as 0 bytes.
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<uint64_t>(u.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace platform
