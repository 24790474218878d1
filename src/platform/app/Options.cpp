/*
 * Reads the command line into Options, going through the arguments once from left to right. The
 * first bad argument ends the parse with an error text, and the options read up to then stay
 * filled in, so a caller must look at the error before using them. An option given twice keeps its
 * last value.
 */
#include "platform/app/Options.h"
#include <cstdlib>

namespace platform {

namespace {
// Takes digits only, so a sign, a space or a trailing letter is refused, and at most ten of them.
// `out` is also written when the number is out of range; use it only after a true result.
bool wholeNumber(const std::string& s, long lo, long hi, long& out) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::strtol(s.c_str(), nullptr, 10);
  return out >= lo && out <= hi;
}
}  // namespace

std::string usageLine(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--frames N] [--size WxH] [--banner H] [--save-dir DIR] [--log FILE] [--movie PATH]"
         " [--script FILE] [--unit N] [--stats FILE] [--threads N] [--random-input SEED] [--seed N] [--check] "
         "[--contract]";
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions r;
  Options& o = r.options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` on to the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--log --check" logs to a file named "--check".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        r.error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--contract") {
      o.contract = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      if (!wholeNumber(v, 0, 100000000, n)) {
        r.error = "--frames expects a whole number";
        return r;
      }
      o.frames = n;
    } else if (a == "--size") {
      if (!value(v)) return r;
      auto x = v.find('x');
      long w = 0, h = 0;
      // The test for a missing 'x' must come first, as both substr calls rely on its position.
      // "1024x768" gives 1024 and 768; "800x600x2" fails because "600x2" is not all digits.
      if (x == std::string::npos || !wholeNumber(v.substr(0, x), 16, 16384, w) ||
          !wholeNumber(v.substr(x + 1), 16, 16384, h)) {
        r.error = "--size expects WxH, for example 1024x768";
        return r;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--banner") {
      if (!value(v)) return r;
      if (!wholeNumber(v, 0, 4096, n)) {
        r.error = "--banner expects a height in pixels";
        return r;
      }
      o.banner = static_cast<int>(n);
    } else if (a == "--save-dir") {
      if (!value(v)) return r;
      o.saveDir = v;
    } else if (a == "--log") {
      if (!value(v)) return r;
      o.logFile = v;
    } else if (a == "--movie") {
      if (!value(v)) return r;
      o.movie = v;
    } else if (a == "--script") {
      if (!value(v)) return r;
      o.script = v;
    } else if (a == "--stats") {
      if (!value(v)) return r;
      o.stats = v;
    } else if (a == "--threads") {
      if (!value(v)) return r;
      if (!wholeNumber(v, 0, 64, n)) {
        r.error = "--threads expects a whole number from 0 to 64";
        return r;
      }
      o.threads = static_cast<int>(n);
    } else if (a == "--unit") {
      if (!value(v)) return r;
      // Starts at 1 because 0 is the default that stands for the title.
      if (!wholeNumber(v, 1, 100000, n)) {
        r.error = "--unit expects a navigator frame number, from 1";
        return r;
      }
      o.unit = static_cast<unsigned>(n);
    } else if (a == "--random-input") {
      if (!value(v)) return r;
      if (!wholeNumber(v, 0, 2147483647, n)) {
        r.error = "--random-input expects a whole number (the seed)";
        return r;
      }
      o.randomInput = n;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!wholeNumber(v, 0, 2147483647, n)) {
        r.error = "--seed expects a whole number";
        return r;
      }
      o.seed = n;
    } else {
      r.error = "unknown option " + a;
      return r;
    }
  }
  // Checked after the loop because --size and --banner may come in either order. With the default
  // height of 768, a banner of 767 passes and 768 is an error.
  if (o.height <= o.banner) r.error = "--banner must be lower than the device height";
  return r;
}

}  // namespace platform
