#pragma once
// What the game's pieces and ropes are drawn with: the label digits' atlas and its "Sprites/Default"
// material, the pieces' "Unlit/Texture" material, the ropes' line material, and the outline
// drawer's prefabs (an edge's line, a corner's dot). They live in the first level's shared assets;
// other files refer to them there.
#include <cstdint>

#include "Tools/GameContent/DigitAtlas.h"
#include "Tools/GameContent/GameCutContent.h"

class GameObject;
class Material;
class Sprite;
class Texture2D;
namespace DemoAuthoring
{
class DemoFile;
}

// The first level's shared assets, which hold the looks, the prefabs and the sounds.
extern const char kGameSharedAssets[];

// The white dot's sprite in the shared assets, which other files refer to.
const int64_t kGameDotSpriteLocalID = 29;

struct GameLooks
{
    DigitAtlas digits;
    Material* digitMaterial = nullptr;
    Material* pieceMaterial = nullptr;
    Material* ropeMaterial = nullptr;
    // The dot's own "Sprites/Default" material: a sprite of another texture drawn with the digits'
    // material was found drawn with the texture of the digits next to it (or they with its), so no
    // two textures share one sprite material here.
    Material* dotMaterial = nullptr;
    GameObject* outlineEdgePrefab = nullptr;
    GameObject* outlineCornerPrefab = nullptr;
    // The corners' dot, which the cut's markers draw too.
    Sprite* dot = nullptr;
    CutLooks cut;
};

// A material of the built-in shader drawing the texture.
Material* MakeTexturedMaterial(DemoAuthoring::DemoFile& file, const char* shaderName, const char* name,
                               Texture2D& texture);

// sharedFile 0: the file is the shared assets, and the looks are written into it. Otherwise the
// index of the shared assets among the file's external files: the looks stand in for those there
// and are not written. False (said why) when a shader or texture is missing.
bool MakeGameLooks(DemoAuthoring::DemoFile& file, int32_t sharedFile, GameLooks& looks);
