#pragma once
// The tweens scene, "tweens": an orthographic camera with a GUI layer, two sprites, "Runner" and
// "Ghost", and the "TweenShowcase" script that tweens them. It follows the scripts scene in the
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
bool WriteTweensScene(const std::string& path, int buildIndex);

// The scene's scripts: their assets for the global managers' assets file, and their references in
// the scripting manager's list.
void AddTweenScriptAssets(DemoAuthoring::DemoFile& file);
void ListTweenScripts(MonoManager& manager, int32_t assetsFile);
