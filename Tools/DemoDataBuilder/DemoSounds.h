#pragma once
// The demo's sounds: the first scene's shared assets hold a chime and a tick as audio clips, whose
// encoded WAVs lie in "sharedassets0.resource" beside them, and its camera carries the listener.
#include <cstdint>
#include <string>

class GameObject;

namespace DemoAuthoring
{
class DemoFile;

// "sharedassets0.resource" and "sharedassets0.assets" in the data folder: the preload list names the
// clips, so they open on the loading thread with the first scene. False (said why) on failure.
bool WriteFirstSceneSharedAssets(const std::string& data);

// An AudioListener on the game object, with its local ID in the level file being written.
void AddDemoListener(GameObject& gameObject, int64_t localID, DemoFile& file);
} // namespace DemoAuthoring
