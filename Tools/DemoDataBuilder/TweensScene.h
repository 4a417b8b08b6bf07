#pragma once
// The tweens scene, "tweens": an orthographic camera with a GUI layer, sprites "Runner" and "Ghost"
// that the "TweenShowcase" script tweens (and a screen fade over them all), a tween path "Loop" and
// a sprite "Follower" whose tween event component travels it by name. The showcase's object holds a
// looped source, the camera a listener and the edge-blending antialiasing (mode 1), and "JSON
// Checks" a text mesh the JSON self-check runner shows its results on. It follows the scripts scene in the
// build list; its script lives in the global managers' assets file like the other demo scripts.
#include <cstdint>
#include <string>

class MonoManager;
namespace DemoAuthoring
{
class DemoFile;
}

// The scene's path in the build settings; "-scene tweens" finds it by its name.
extern const char kDemoTweensScenePath[];

// The level file at the path, named by its build index; false (said why) when it could not be written.
// The stored fields of its path and event component need a StoredFieldSession (the caller's).
bool WriteTweensScene(const std::string& path, int buildIndex);

// The scene's scripts: their assets for the global managers' assets file, and their references in
// the scripting manager's list.
void AddTweenScriptAssets(DemoAuthoring::DemoFile& file);
void ListTweenScripts(MonoManager& manager, int32_t assetsFile);
