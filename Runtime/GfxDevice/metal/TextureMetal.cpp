// The Metal texture records in the backend texture map.
#include "Runtime/GfxDevice/metal/TextureMetal.h"

#include "Runtime/GfxDevice/TextureIdMap.h"

TextureMetal* FindMetalTexture(TextureID id)
{
    return static_cast<TextureMetal*>(GetBackendTextureMap().Get(id));
}

TextureMetal* RegisterMetalTexture(TextureID id, MTLRef<MTLTexture> texture)
{
    TextureMetal* record = FindMetalTexture(id);
    if (!record)
    {
        record = new TextureMetal();
        if (!GetBackendTextureMap().Set(id, record))
        {
            delete record;
            return nullptr;
        }
    }
    record->texture = std::move(texture);
    return record;
}

void UnregisterMetalTexture(TextureID id)
{
    TextureMetal* record = FindMetalTexture(id);
    GetBackendTextureMap().Remove(id);
    delete record;
}
