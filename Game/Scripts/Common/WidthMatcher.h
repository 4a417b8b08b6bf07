#pragma once
// Stretches one UI text across as wide as another lays out: each frame the target's local x scale
// becomes the source's preferred width over the target's own.
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct WidthMatcher : OrvixEngine::MonoBehaviour
{
    OrvixEngine::UI::Text* source;
    OrvixEngine::UI::Text* target;

    static KestromClass* ManagedClass();
    // An empty target (preferred width 0) keeps its scale: the ratio would be infinite, or not a
    // number over an empty source, and a scale like that spoils every draw under the transform.
    void Update();
};
