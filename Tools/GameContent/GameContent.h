#pragma once
// The game's bundle: "Info.plist" ("com.orvix.game") and "Data/" with the engine's files, the first
// level "L01" (LevelL01.h) with the shared assets its pieces, rope and sounds are made of
// (GamePrefabs.h), and the game's tables and shapes as text assets that scripts load by the paths
// "game/fractions", "game/profiles" and "game/shapes".
#include <string>

// Needs the classes registered and numbered and the manager type table filled; withBusyLevel adds
// the benchmark's "Busy" level (BusyLevel.h) last to the build list. False (with the reason printed)
// when a file could not be written.
bool WriteGameContentBundle(const std::string& bundleFolder, bool withBusyLevel = false);

// The first scene's path in the game's build list.
extern const char kGameFirstScenePath[];
