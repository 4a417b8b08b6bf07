#pragma once
// The chapters' skies and the main cameras' framing: a "Skybox/Gradient" material per chapter in the
// shared assets, and on every level's main camera the viewport fitter, the camera framing with both
// skies, and the camera's sky box showing its chapter's.
#include <cstdint>
#include <string>

class Camera;
class GameObject;
namespace DemoAuthoring
{
class DemoFile;
}

// Into the shared assets being written; false (said why) when the sky shader is missing.
bool AddChapterSkies(DemoAuthoring::DemoFile& shared);
// Joins the camera's game object before it is written, at local IDs from firstID to firstID + 2.
// Needs a stored-field session.
bool AttachCameraFraming(DemoAuthoring::DemoFile& level, int32_t sharedFile, GameObject& cameraObject, Camera& camera,
                         const std::string& levelName, int64_t firstID);
