// zenthra: the host shell program. See docs/automation.md for the options and scripts.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include "platform/app/App.h"
#include "platform/app/Options.h"
#include "runtime/display/ContentContract.h"
#include "platform/files/AppFolder.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebHost.h"
#endif
#include "shell/ContentCheck.h"
#include "shell/Main.h"
#include "shell/ShellSettings.h"

int main(int argc, char** argv) {
  auto parsed = platform::parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "zenthra: %s\n%s\n", parsed.error.c_str(), platform::usageLine("zenthra").c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s\n", platform::usageLine("zenthra").c_str());
    return 0;
  }
  if (parsed.options.check) {
    std::filesystem::path folder;
    if (parsed.options.movie) {
      folder = *parsed.options.movie;
    } else if (auto app = platform::AppFolder::locate()) {
      folder = *app / shell::GAME_MOVIE;
    } else {
      std::fprintf(stderr, "zenthra: no app folder with the game movie; give one with --movie PATH\n");
      return 1;
    }
    return shell::checkMovie(std::filesystem::absolute(folder).lexically_normal().string(), std::cout);
  }
  if (parsed.options.contract) {
    // Every class of the program is registered by now: the contract is written from them.
    std::fputs(rt::ContentContract::markdown().c_str(), stdout);
    auto problems = rt::ContentContract::problems();
    for (const auto& p : problems) std::fprintf(stderr, "zenthra: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
  }
  std::string movie = shell::GAME_MOVIE;
  if (parsed.options.movie) movie = std::filesystem::absolute(*parsed.options.movie).lexically_normal().string();
  auto start = [movie](rt::Runtime& runtime) { runtime.stage().addChild(std::make_shared<shell::Main>(movie)); };
#ifdef __EMSCRIPTEN__
  // The page drives the frames; the game goes on after main returns.
  platform::runInBrowser(std::make_unique<platform::App>(parsed.options), start);
  return 0;
#else
  platform::App app(parsed.options);
  return app.run(start);
#endif
}
