#pragma once
// The game's bundle: "Info.plist" ("com.orvix.game") and "Data/" with the engine's files, the first
// scene "L01" (a camera, and the table preloader), and the game's tables as text assets that scripts
// load by the paths "game/fractions" and "game/profiles".
#include <string>

// Needs the classes registered and numbered and the manager type table filled. False (with the
// reason printed) when a file could not be written.
bool WriteGameContentBundle(const std::string& bundleFolder);

// The first scene's path in the game's build list.
extern const char kGameFirstScenePath[];
