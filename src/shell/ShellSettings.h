/*
 * Turns build macros into the constants the shell uses; each #ifndef lets a value given by the
 * build win over the default here.
 */
#pragma once

// Settings of the build (see src/shell/CMakeLists.txt); the defaults are the project's own.
#ifndef ZEN_PRIVACY_URL
#define ZEN_PRIVACY_URL "https://zenthra.example/privacy"
#endif
#ifndef ZEN_STORE_URL
#define ZEN_STORE_URL "https://zenthra.example/apps"
#endif
#ifndef ZEN_AD_UNIT_ID
#define ZEN_AD_UNIT_ID "zenthra-banner-unit"
#endif
#ifndef ZEN_GAME_MOVIE
#define ZEN_GAME_MOVIE "game"
#endif
#ifndef ZEN_SHELL_ART
// Users append "/" and a file name, so the value needs no trailing slash.
#define ZEN_SHELL_ART "shell"
#endif

namespace shell {
inline constexpr const char* PRIVACY_URL = ZEN_PRIVACY_URL;
inline constexpr const char* STORE_URL = ZEN_STORE_URL;
inline constexpr const char* AD_UNIT_ID = ZEN_AD_UNIT_ID;
inline constexpr const char* GAME_MOVIE = ZEN_GAME_MOVIE;
inline constexpr const char* SHELL_ART = ZEN_SHELL_ART;
}  // namespace shell
