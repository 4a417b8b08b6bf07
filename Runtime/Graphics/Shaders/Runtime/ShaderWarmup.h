#pragma once
// Warming up shader variants: at graphics start, every listed variant's passes are applied and
// draw one degenerate triangle, so the device has made their programs before the first frame.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class GfxDevice;
class GraphicsSettings;

// What a warm-up reads of a shader variant collection.
struct ShaderVariantCollectionData
{
    struct Variant
    {
        ShaderKeywordSet keywords;
        int passLightMode = 0;
    };
    bool warmedUp = false;
    // By shader instance ID, in ID order.
    std::map<int, std::vector<Variant>> shaders;
};

// Once per collection; the null device draws nothing but still marks the collection warmed up.
// Returns the number of passes drawn.
int WarmUpShaderVariants(ShaderVariantCollectionData& collection, GfxDevice& device);

// Shader variant collections are not among the classes this system loads, so what a preloaded
// reference names is asked of the resolver; unset, no reference names a collection.
typedef ShaderVariantCollectionData* (*ShaderVariantCollectionResolver)(int32_t instanceID);
void SetShaderVariantCollectionResolver(ShaderVariantCollectionResolver resolver);

// Graphics start: warms the settings' preloaded collections, in their order. Returns the number of
// passes drawn.
int WarmUpPreloadedShaderVariants(const GraphicsSettings& settings, GfxDevice& device);
