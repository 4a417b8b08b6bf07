// The Metal texture records in the backend texture map, taken from the record pool.
#include "Runtime/GfxDevice/metal/TextureMetal.h"

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalTextureEntryPool.h"

// Ties texture IDs to pooled records: registering reuses the ID's record or allocates and maps
// one, and unregistering undoes both.
TextureMetal* FindMetalTexture(TextureID id)
{
    return static_cast<TextureMetal*>(GetBackendTextureMap().Get(id));
}

TextureMetal* RegisterMetalTexture(TextureID id, MTLRef<MTLTexture> texture)
{
    TextureMetal* record = FindMetalTexture(id);
    if (!record)
    {
        record = GetMetalTextureEntryPool().Allocate();
        if (!record)
            return nullptr;
        if (!GetBackendTextureMap().Set(id, record))
        {
            // The map refused the ID, so nothing else would ever return this record to the pool.
            GetMetalTextureEntryPool().Free(record);
            return nullptr;
        }
    }
    record->texture = std::move(texture);
    return record;
}

void UnregisterMetalTexture(TextureID id)
{
    TextureMetal* record = FindMetalTexture(id);
    if (!record)
        return;
    // Unmapped before it is freed, so no lookup can return a freed record.
    GetBackendTextureMap().Remove(id);
    GetMetalTextureEntryPool().Free(record);
}
