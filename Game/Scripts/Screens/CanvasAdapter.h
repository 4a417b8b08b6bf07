#pragma once
// The game's canvases follow the screen's shape: between 4:3 and 1.8:1 the scaler's reference
// resolution slides from 600 x 800 to 800 x 600, and its width-or-height match follows the aspect.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct CanvasAdapter
{
    struct Measures
    {
        float aspect;
        // 1 at 4:3 or narrower, 0 at 1.8 or wider.
        float t;
        OrvixEngine::Vector2 reference;
    };

    static Measures Measure(float width, float height);
    // The scaler's width-or-height match for the aspect; current stays where the rule leaves it.
    static float MatchFor(float aspect, bool wideMode, float current);
};
