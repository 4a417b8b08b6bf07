#pragma once
// StencilMaterialEntry: one stencil variant of a material in the stencil material cache: the
// material it was derived from, the variant handed out, how many hold it and the settings it was
// made with (the cache's key).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"

namespace OrvixEngine::UI
{
struct StencilMaterialEntry : KestromObject
{
    Material* baseMaterial;
    Material* customMaterial;
    int32_t count;
    int32_t stencilId;
    // The device's numbers: operation 0 keep, 1 zero, 2 replace; comparison 3 equal, 8 always.
    int32_t operation;
    int32_t compareFunction;
    int32_t readMask;
    int32_t writeMask;
    bool useAlphaClip;
    // 15 every colour channel, 0 none.
    int32_t colorMask;

    static KestromClass* ManagedClass();
    static StencilMaterialEntry* New();
    void Construct();
};
} // namespace OrvixEngine::UI
