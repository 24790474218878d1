#pragma once
#include <optional>
#include <string>

namespace platform {

/// What the program was asked to do on its command line.
struct Options {
  bool headless = false;
  long frames = -1;                    ///< stop after this many ticks; -1: run until quit
  int width = 1024, height = 768;      ///< device size
  int banner = 0;                      ///< simulated advert banner height
  std::optional<std::string> saveDir;  ///< headless saves go here
  std::optional<std::string> logFile;  ///< debug output to a file instead of standard error
  std::optional<std::string> movie;    ///< the movie to run (default: the installed game)
  std::optional<std::string> script;   ///< automation script
  std::optional<std::string> stats;    ///< the frame report goes here at the end of the run
  int threads = -1;                    ///< helper threads for drawing; -1: from the machine
  unsigned unit = 0;                   ///< navigator frame to start on after the preloader; 0: the title
  std::optional<long> randomInput;     ///< seed of random player input on every tick (a soak)
  std::optional<long> seed;            ///< where the game's own random sources start
  bool check = false;                  ///< check the movie's content naming and exit, without playing it
  bool contract = false;               ///< write the content contract to standard output and end
  bool help = false;
};

/// The outcome of parsing: options, or an error text (exit status 2 with the usage line).
struct ParsedOptions {
  Options options;
  std::string error;
};

ParsedOptions parseOptions(int argc, const char* const* argv);

/// One line saying how to call the program.
std::string usageLine(const std::string& program);

}  // namespace platform
