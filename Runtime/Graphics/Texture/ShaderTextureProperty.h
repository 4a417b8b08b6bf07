#pragma once
// The texture a shader property holds when a material gives none: texture ID,
// dimension, the dimension it expects and an extra value. The shader code will
// own this record; until then it lives with the textures that fill it.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ShaderTextureProperty
{
    TextureID texture = 0;
    int32_t dimension = 0;
    int32_t expectedDimension = 1; // any
    int32_t extra = 0;
    int32_t propertyName = -1;
    const char* name = nullptr;

    void SetTexture(TextureID id, int textureDimension, int extraValue, const char* propertyNameText)
    {
        texture = id;
        dimension = textureDimension;
        extra = extraValue;
        name = propertyNameText;
    }
};
