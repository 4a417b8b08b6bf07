#pragma once
// A development view of realtime GI: for one renderer at a time a texture of its GI system
// (irradiance, directionality, albedo, emission) in a corner of the view with the renderer's bounds,
// optionally stepping through the scene's renderers on a timer. The texture is rebuilt only when
// what it shows changed (the manager's version counters). Nothing in the player sets the renderer,
// so the object stays inert until a development tool does.
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "StandIns/GIKit/GeoStream.h"

class EnlightenRuntimeManager;
class EnlightenSceneMapping;
class Texture2D;

class GIVisualisation
{
public:
    // The process-wide object: made by the GI module's start and freed by its shutdown.
    static bool Exists();
    static GIVisualisation* Get();
    static void Create();
    static void Destroy();

    // Moves the current index by offset among the mapping's entries, wrapping; nothing without entries.
    void Step(int32_t offset, const EnlightenSceneMapping* mapping);
    // While playing, with a manager: steps when cycling is due, refreshes the texture and draws the
    // renderer's bounds and the texture view.
    void Draw(EnlightenRuntimeManager* manager, const EnlightenSceneMapping* mapping, bool playing, double now);
    // Refreshes the texture from the manager when the visualisation hash changed.
    void RefreshTexture(EnlightenRuntimeManager& manager);
    void ReleaseTexture();

    int32_t renderer = 0;
    int32_t viewType = 3;
    Geo::GeoGuid systemGuid{0, 0};
    Hash128 contentHash;
    Texture2D* texture = nullptr;
    int32_t filterMode = 0;
    // Cycling runs when the low byte is set and the high byte clear.
    uint16_t cycleSwitch = 0;
    int32_t currentIndex = 0;
    float interval = 2.0f;
    double nextStepTime = 0.0;
};
