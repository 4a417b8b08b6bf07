#pragma once
// Render-texture tests: a device record that renders every format up to 2048 pixels (the record's
// own defaults render only the default formats, up to 128).
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

inline void EnableRenderTextures(int maxSize = 2048)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = maxSize;
    for (int format = 0; format < kRenderTextureSupportCount; ++format)
        caps.supportsRenderTextureFormat[format] = 1;
}
