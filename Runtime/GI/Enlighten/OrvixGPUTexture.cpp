// The output textures handed to the kit, in kit memory.
#include "Runtime/GI/Enlighten/OrvixGPUTexture.h"

#include <new>

#include "StandIns/GIKit/GeoMemory.h"

// Makes and frees the two output texture objects in kit memory. Each is built by placement new in
// a 16-byte aligned block, so its release must run the destructor by hand and then return the
// block; a plain delete would not match. The texture owns its updater and releases it first, while
// the updater leaves the destination pixels alone.
void OrvixGPUTextureUpdater::Release()
{
    this->~OrvixGPUTextureUpdater();
    Geo::AlignedFree(this, "OrvixGPUTextureUpdater this");
}

void OrvixGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~OrvixGPUTexture();
    Geo::AlignedFree(this, "OrvixGPUTexture this");
}

OrvixGPUTextureUpdater* CreateOrvixGPUTextureUpdater(int32_t kitFormat, int32_t rowPitch, void* destination,
                                                     int32_t width, int32_t height, int32_t colorSpace,
                                                     int32_t outputKind)
{
    void* memory = Geo::AlignedMalloc(sizeof(OrvixGPUTextureUpdater), 16, "OrvixGPUTextureUpdater");
    if (memory == nullptr)
        return nullptr;
    return new (memory) OrvixGPUTextureUpdater(kitFormat, rowPitch, destination, width, height, colorSpace, outputKind);
}

OrvixGPUTexture* CreateOrvixGPUTexture(OrvixGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(OrvixGPUTexture), 16, "OrvixGPUTexture");
    if (memory == nullptr)
    {
        // The caller has already given the updater away, so this is the last chance to free it.
        updater->Release();
        return nullptr;
    }
    return new (memory) OrvixGPUTexture(updater);
}
