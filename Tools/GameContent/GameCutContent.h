#pragma once
// What lets the player cut the game's pieces: the cut preview's prefabs (the dashed line, black while
// a release would not cut and white when it would, and the two end markers), each piece's cutter
// with its sounds, and the mouse input the cutters listen to.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"

class GameObject;
class Material;
class MonoBehaviour;
class Sprite;
struct PolygonShape;
namespace Orvix
{
class Component;
}
namespace DemoAuthoring
{
class DemoFile;
}

// The built-in "MainCamera" tag: the level's camera carries it, so the cut's inputs find it as the
// main camera to map the pointer into the pieces.
const uint32_t kMainCameraTag = 5;

struct CutLooks
{
    GameObject* linePrefab = nullptr;
    GameObject* startMarkerPrefab = nullptr;
    GameObject* endMarkerPrefab = nullptr;
    // The shared assets' "Drag Sound" and "Cut Sound", as the file refers to them.
    GameObject* dragSound = nullptr;
    GameObject* cutSound = nullptr;
};

// How a piece may be cut: free mode from any of its snap points (each edge split into that many
// parts), preset mode only along the listed cuts (the shape's own coordinates).
struct CutterSetup
{
    bool presetMode = false;
    int32_t subdivisions = 1;
    std::vector<std::pair<Vector2f, Vector2f>> presetCuts;
};

// sharedFile 0: the prefabs are written into the file (the shared assets); otherwise they stand in
// for the shared assets' own. The markers draw the dot with the material.
bool MakeCutLooks(DemoAuthoring::DemoFile& file, int32_t sharedFile, Sprite& dot, Material& spriteMaterial,
                  CutLooks& cut);

// The piece's cutter over its shape and the drag sound's source, answered as the components to
// attach (local IDs firstID and firstID + 1); empty when the script's instance could not be made.
std::vector<std::pair<Orvix::Component*, int64_t>> MakePieceCutter(DemoAuthoring::DemoFile& file, const CutLooks& cut,
                                                                   const CutterSetup& setup, PolygonShape& shape,
                                                                   int64_t firstID);

// L02's and L03's square to cut (a finer guide; two preset cuts); other levels are left as they are.
// False when it could not be made.
bool AddCutLevelPieces(DemoAuthoring::DemoFile& level, int32_t sharedFile, const char* levelName);

// The mouse input that joins the "Root" prefab; null when its script is missing.
MonoBehaviour* MakeRootMouseInput(DemoAuthoring::DemoFile& shared);
