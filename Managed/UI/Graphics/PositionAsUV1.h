#pragma once
// PositionAsUV1: writes each vertex's x and y into its second texture coordinate, for shaders
// that shade by position. It runs even while switched off.
#include "Managed/UI/Graphics/BaseMeshEffect.h"

namespace OrvixEngine::UI
{
struct PositionAsUV1 : BaseMeshEffect
{
    static KestromClass* ManagedClass();
    void Construct() { BaseMeshEffect::Construct(); }
    void ModifyMesh(VertexHelper* vh);
};
} // namespace OrvixEngine::UI
