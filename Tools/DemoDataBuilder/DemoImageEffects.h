#pragma once
// The demo's image effects: the camera antialiasing of the game plugins, drawing with the demo's
// edge blend (its text in "Shaders/" beside this tool, authored like the built-in shaders) and the
// built-in copy shader as its fallback.
#include <cstdint>

class GameObject;

namespace DemoAuthoring
{
class DemoFile;

// An antialiasing behaviour of the script at the local ID, in mode 1, on the camera's game object:
// the edge blend shader at the first local ID, the behaviour at the next. The camera's game
// object is already known to the file's references. False (said why) when a shader is missing.
bool AddCameraAntialiasing(DemoFile& file, GameObject& camera, int64_t scriptLocalID, int64_t firstLocalID);
} // namespace DemoAuthoring
