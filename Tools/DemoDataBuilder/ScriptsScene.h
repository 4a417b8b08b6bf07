#pragma once
// The scene of the demo's scripts, "scripts": an orthographic camera, the first scene's ground strip
// and disc, drawn with the built-in "Unlit/Color", and game objects running the "Spawner",
// "Clock", "Orbit" and "TouchLogger" scripts. It is the last scene of the build list. The script assets live in the
// global managers' assets file, listed by the scripting manager; their classes are in "Assembly-Demo.dll".
#include <string>

// The scene's path in the build settings; "-scene scripts" finds it by its name.
extern const char kDemoScriptsScenePath[];

// The level file at the path, named by its build index; false (said why) when it could not be written.
bool WriteScriptsScene(const std::string& path, int buildIndex);
