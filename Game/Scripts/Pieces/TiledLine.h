#pragma once
// A line between two points whose texture repeats once per segment length (at least twice, else
// once), on a copy of the line's material so that lines do not share their tiling.
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"

struct TiledLine : OrvixEngine::MonoBehaviour
{
    OrvixEngine::LineRenderer* line;
    OrvixEngine::Vector3 start;
    OrvixEngine::Vector3 end;
    float segmentLength;

    static const char* const kMaterialSuffix;

    static KestromClass* ManagedClass();
    void Construct() { segmentLength = 0.75f; }

    void Start() { Apply(); }
    void Apply();
    // The texture's repeat along the line: whole segments, 1 below two.
    static float TileCount(float distance, float segmentLength);
};
