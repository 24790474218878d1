#pragma once
#include <string>
#include "runtime/display/Object.h"

namespace game_engine::global {

/// Facts about the game itself, stored under Globals::GAME_INFO by whoever publishes them (in
/// this game nobody does, so Globals::getInfo() gives none).
class GameInfo : public rt::Object {
  RT_CLASS(GameInfo, rt::Object)

  bool tracking = false;         ///< whether the document class starts tracking
  std::string game_name;         ///< file name of saved pictures
  std::string facebook_url;      ///< the social page
  std::string kelv_studios_url;  ///< the studio page
  bool cobrand_content = false;
  std::string portal;
  bool stop_tracking = false;
};

}  // namespace game_engine::global
