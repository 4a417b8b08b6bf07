#pragma once
// The render textures' own records: the loaded textures in load order (newest first), the surface
// each texture owns, and the device's render-texture memory total and copy counter.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

namespace RenderTextureRegistry
{
void AddLoadedFront(RenderTexture* texture);
void RemoveLoaded(RenderTexture* texture);
int GetLoadedCount();
// A copy, so that releasing may change the list meanwhile.
void CopyLoaded(RenderTexture** destination, int capacity);

void MapSurface(RenderSurfaceHandle surface, RenderTexture* texture);
void UnmapSurface(RenderSurfaceHandle surface);
RenderTexture* FindSurfaceOwner(RenderSurfaceHandle surface);

void AddMemory(int64_t bytes);
int64_t GetMemory();
// The device's count of copies from the active target.
void CountCopy();
int64_t GetCopyCount();
} // namespace RenderTextureRegistry
