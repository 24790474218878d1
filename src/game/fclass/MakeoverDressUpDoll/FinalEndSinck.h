#pragma once
#include <array>
#include "game_engine/units/EndScreen.h"

namespace fclass::MakeoverDressUpDoll {

/// The game's last screen: shows the finished character and saves her picture ("zenthra.jpg"
/// of the stage area 0, 0, 1024 x 768) with the chrome hidden; "next" clears the level
/// counter of the level select and moves on.
class FinalEndSinck : public game_engine::units::EndScreen {
  RT_CLASS(FinalEndSinck, game_engine::units::EndScreen)

  static constexpr const char* SAVE_TAG = "save_button";
  static constexpr const char* FILE_NAME = "zenthra";
  static constexpr double SAVE_WIDTH = 1024;
  static constexpr double SAVE_HEIGHT = 768;
  /// The children hidden while the picture is taken (those the screen has).
  static constexpr std::array<const char*, 16> CHROME = {"facebook_button",   "save_button",  "bar",    "next_button",
                                                         "more_games_button", "sound_button", "thumb1", "thumb2",
                                                         "end_panel",         "music_button", "Music2", "Music",
                                                         "logoPartenerBtn",   "prev",         "next",   "musicholder"};

  /// A screen without "save_button" is a content fault.
  FinalEndSinck();
  ~FinalEndSinck() override;

  /// Hides the chrome, saves the picture, shows the chrome again, in one step.
  void savePicture();

 protected:
  void init() override {}
  void clickNext(rt::MouseEvent& event) override;

 private:
  void setChromeVisible(bool visible);
};

/// The end screen as placed in the scene editor, with the placeholder of the dressed body.
class end_screen : public FinalEndSinck {
  RT_CLASS(end_screen, FinalEndSinck)
  end_screen();
};

}  // namespace fclass::MakeoverDressUpDoll
