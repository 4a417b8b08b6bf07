#pragma once
// A piece's outline as decorations under it: one two-point line per edge, cloned from the edge
// prefab, and one corner sprite per point, cloned from the corner prefab.
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct OutlineDrawer : KestromObject
{
    OrvixEngine::GameObject* owner;
    OrvixEngine::GameObject* edgePrefab;
    OrvixEngine::GameObject* cornerPrefab;
    ManagedList<OrvixEngine::LineRenderer>* edges;
    ManagedList<OrvixEngine::SpriteRenderer>* corners;

    static const char* const kEdgeName;
    static const char* const kCornerName;

    static KestromClass* ManagedClass();
    static OutlineDrawer* New();
    void Construct();

    void Setup(OrvixEngine::GameObject* owner, OrvixEngine::GameObject* edgePrefab,
               OrvixEngine::GameObject* cornerPrefab);
    // Nothing without the owner or either prefab; the earlier decorations go first.
    void Draw(const PolygonPath& path);
    // Destroys the owner's edge and corner children (while playing) and empties both lists.
    void Clear();
};
static_assert(sizeof(OutlineDrawer) == 56, "owner, prefabs and lists follow the header");
