#pragma once
// StencilMaterialCache: stencil variants of materials, shared by everything that asks for the same
// material with the same settings and counted, so a thousand masked images under one mask hold one
// variant. Masks ask for variants that write the stencil, masked graphics for ones that test it.
#include <cstdint>

#include "Managed/UI/Masks/StencilMaterialEntry.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
struct StencilMaterialCache
{
    static KestromClass* ManagedClass();

    // Read and write masks 255.
    static Material* Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                         int32_t colorWriteMask);
    // The material to draw with: the base material itself when it needs no stencil (reference 0
    // or less with every colour channel written), is none, or lacks a stencil property (warned).
    static Material* Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                         int32_t colorWriteMask, int32_t readMask, int32_t writeMask);
    // The older form; makes nothing. Obsolete: "Use Material.Add instead."
    static Material* Add(Material* baseMat, int32_t stencilID);
    // Gives back one hold; the last destroys the variant. A material the cache did not make is ignored.
    static void Remove(Material* customMat);
    // Destroys every variant whatever its count, then marks the material of every graphic the
    // canvases hold dirty, so none keeps drawing with a destroyed one: each asks again.
    static void ClearAll();

    // The entries in creation order (made empty on first use).
    static ManagedList<StencilMaterialEntry>* Entries();
};
} // namespace OrvixEngine::UI
