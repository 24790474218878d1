/*
 * Supports movie tests with clips that record their state while being built, and with movie
 * folders on disk. TempMovie fills its folder on construction and deletes it on destruction, so it
 * must outlive any use of those files.
 */
#include "MovieTestSupport.h"
#include <atomic>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace movietest {

Screen::Screen() {
  for (auto& c : children()) childrenAtConstruction.push_back(c->name());
  // A missing child or one of another class casts to null, leaving the id at -1.
  if (auto* item = dynamic_cast<Item*>(getChildByName("item"))) itemIdAtConstruction = item->id;
  nextFrameAtConstruction = next_frame;
}

TempMovie::TempMovie(const std::string& description, bool withAssets) {
  static std::atomic<int> counter{0};
  // The pid separates processes; the counter separates instances within one.
  _dir = fs::temp_directory_path() / ("zen-movie-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(_dir);
  fs::create_directories(_dir);
  // The contents of assets land directly beside movie.json, without an assets subfolder.
  if (withAssets) fs::copy(moviesData() / "assets", _dir, fs::copy_options::recursive);
  // The temporary stream closes here, flushing the text before any load.
  std::ofstream(_dir / "movie.json") << description;
}

TempMovie::~TempMovie() {
  std::error_code ec;
  // The error_code overload reports failures without throwing from the destructor.
  fs::remove_all(_dir, ec);
}

fs::path moviesData() { return fs::path(ZEN_TEST_DATA_DIR) / "movies"; }

bool hasMessage(const std::vector<std::string>& messages, const std::string& prefix, const std::string& part) {
  // Searching backwards from 0 can match only at the start.
  for (auto& m : messages)
    if (m.rfind(prefix, 0) == 0 && m.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace movietest

RT_DEFINE_CLASS(movietest::Screen, "tests.movie::Screen", b.property("next_frame", &movietest::Screen::next_frame);
                b.property("through_LS", &movietest::Screen::through_LS);
                b.property("transition_no", &movietest::Screen::transition_no);
                b.property("title", &movietest::Screen::title); b.property("speed", &movietest::Screen::speed);
                b.property("offset", &movietest::Screen::offset);)
RT_DEFINE_CLASS(movietest::Item, "tests.movie::Item", b.property("id", &movietest::Item::id);)
RT_DEFINE_CLASS(movietest::AbstractScreen, "tests.movie::AbstractScreen")
