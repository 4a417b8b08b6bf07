// The loaded render textures, the surface-to-texture map and the memory total; main thread only.
#include "Runtime/Graphics/Texture/RenderTextureRegistry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
// The list is built on the first call, so code that runs during static initialization can use it
// in any order. It stores plain pointers and deletes none of them.
std::vector<RenderTexture*>& Loaded()
{
    static std::vector<RenderTexture*> s_Loaded;
    return s_Loaded;
}

std::unordered_map<RenderSurfaceHandle, RenderTexture*>& SurfaceOwners()
{
    static std::unordered_map<RenderSurfaceHandle, RenderTexture*> s_Owners;
    return s_Owners;
}

int64_t s_RenderTextureMemory = 0;
int64_t s_RenderTextureCopies = 0;
} // namespace

void RenderTextureRegistry::AddLoadedFront(RenderTexture* texture)
{
    // Inserting at the front keeps the newest texture at index 0, at the cost of shifting every
    // other entry.
    Loaded().insert(Loaded().begin(), texture);
}

void RenderTextureRegistry::RemoveLoaded(RenderTexture* texture)
{
    std::vector<RenderTexture*>& loaded = Loaded();
    // Drops every occurrence of the pointer and keeps the order of the rest; a pointer that isn't
    // listed changes nothing.
    loaded.erase(std::remove(loaded.begin(), loaded.end(), texture), loaded.end());
}

int RenderTextureRegistry::GetLoadedCount()
{
    return static_cast<int>(Loaded().size());
}

// Writes the smaller of capacity and the list size, newest first: with three loaded and a capacity
// of 2, the oldest is left out. The number written isn't reported, so size the array from
// GetLoadedCount.
void RenderTextureRegistry::CopyLoaded(RenderTexture** destination, int capacity)
{
    const std::vector<RenderTexture*>& loaded = Loaded();
    for (int i = 0; i < capacity && i < static_cast<int>(loaded.size()); ++i)
        destination[i] = loaded[i];
}

void RenderTextureRegistry::MapSurface(RenderSurfaceHandle surface, RenderTexture* texture)
{
    // Mapping a surface again replaces its earlier owner.
    if (surface != nullptr)
        SurfaceOwners()[surface] = texture;
}

void RenderTextureRegistry::UnmapSurface(RenderSurfaceHandle surface)
{
    SurfaceOwners().erase(surface);
}

RenderTexture* RenderTextureRegistry::FindSurfaceOwner(RenderSurfaceHandle surface)
{
    // A lookup with find adds no entry for an unknown surface, as the index operator would.
    const auto found = SurfaceOwners().find(surface);
    return found != SurfaceOwners().end() ? found->second : nullptr;
}

void RenderTextureRegistry::AddMemory(int64_t bytes)
{
    // The total is signed, so a negative count lowers it.
    s_RenderTextureMemory += bytes;
}

int64_t RenderTextureRegistry::GetMemory()
{
    return s_RenderTextureMemory;
}

void RenderTextureRegistry::CountCopy()
{
    ++s_RenderTextureCopies;
}

int64_t RenderTextureRegistry::GetCopyCount()
{
    return s_RenderTextureCopies;
}
