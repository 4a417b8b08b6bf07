#pragma once
// The first level, "L01": a whole square hanging on a rope from a hook, and a half triangle with
// zigzag edges falling onto the floor, under the orthographic camera with the table preloader.
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

class GameObject;
class Shader;
struct GameLooks;
namespace DemoAuthoring
{
class DemoFile;
}

// Writes the scene file (the level's shared assets are WriteGameSharedAssets'). Needs a stored-field
// session. False (said why) when it could not be written.
bool WriteLevelL01(const std::string& path);

// A grey static "Hook" at the position (local IDs firstID to firstID + 6).
GameObject* AddHook(DemoAuthoring::DemoFile& file, Shader& unlit, const Vector3f& position, int64_t firstID);
// A grey "Floor" box of the width, a unit high, at the position (local IDs firstID to firstID + 6).
GameObject* AddFloor(DemoAuthoring::DemoFile& file, Shader& unlit, float width, const Vector3f& position,
                     int64_t firstID);
// The level's frame, which later levels share: a grey static "Hook" at the position (local IDs
// firstID to firstID + 6), and the "Floor" (firstID + 20 to firstID + 26), a box 14 units wide whose
// top lies at y = -4. Answers the hook.
GameObject* AddHookAndFloor(DemoAuthoring::DemoFile& file, Shader& unlit, const Vector3f& hookPosition,
                            int64_t firstID);
// The "Rope" (local IDs firstID to firstID + 2) from the hook's centre to the anchor in the held
// body, its links made from the shared link prefab and drawn with the rope material; segments per
// unit of its length as the rope's default unless given.
bool AddRope(DemoAuthoring::DemoFile& file, int32_t sharedFile, const GameLooks& looks, GameObject& hook,
             GameObject& held, const OrvixEngine::Vector2& anchor, int64_t firstID, float segmentsPerUnit = 0.0f);
