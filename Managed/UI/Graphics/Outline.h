#pragma once
// Outline: a shadow drawn four times behind its graphic, once towards each diagonal.
#include "Managed/UI/Graphics/Shadow.h"

namespace OrvixEngine::UI
{
struct Outline : Shadow
{
    static KestromClass* ManagedClass();
    void Construct() { Shadow::Construct(); }
    void ModifyMesh(VertexHelper* vh);
};
} // namespace OrvixEngine::UI
