#pragma once
// The first level, "L01": a whole square hanging on a rope from a hook, and a half triangle with
// zigzag edges falling onto the floor, under the orthographic camera with the table preloader.
#include <string>

// Writes the scene file (the level's shared assets are WriteGameSharedAssets'). Needs a stored-field
// session. False (said why) when it could not be written.
bool WriteLevelL01(const std::string& path);
