// Atlas output textures: creation, upload under the commit lock, and release.
#include "Runtime/GI/Enlighten/AtlasTextures.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Output 0 is the irradiance kind (RGB9e5 where the device takes it), 1 directionality, 2 the
// static RGBX data (an RGBA32 texture).
int32_t KindOfOutput(int32_t index)
{
    return index == 0 ? 3 : index == 1 ? 4 : 1;
}
} // namespace

Texture2D* AtlasTextures::GetTexture(int32_t index) const
{
    if (index < 0 || index > 2 || textures[index] == 0)
        return nullptr;
    return dynamic_object_cast<Texture2D>(Object::IDToPointer(textures[index]));
}

bool AtlasTextures::EnsureTexture(int32_t index, int32_t size, int32_t format)
{
    // Outputs 0, 1 and 2 only: another index has no slot to keep its texture in.
    if (index < 0 || index > 2)
        return false;
    if (Texture2D* existing = GetTexture(index))
    {
        if (existing->GetTextureFormat() == format && existing->GetDataWidth() == size)
            return true;
        // Made for another device format (the update manager was rebuilt after a device change, with
        // every system unbound): made again in the format the kit is now told.
        DestroyObjectImmediate(existing, false);
    }
    textures[index] = 0;
    pixels[index] = nullptr;
    Texture2D* texture = BuildSystemTexture(size, size, KindOfOutput(index));
    if (texture == nullptr)
        return false;
    int width = 0, height = 0;
    size_t bytes = 0;
    pixels[index] = texture->GetWritableImageView(0, 0, width, height, bytes);
    if (pixels[index] == nullptr)
    {
        DestroyObjectImmediate(texture, false);
        return false;
    }
    textures[index] = texture->GetInstanceID();
    formats[index] = texture->GetTextureFormat();
    rowBytes[index] = GetRowBytesFromWidthAndFormat(size, formats[index]);
    needsUpload[index].store(1, std::memory_order_release);
    hasContent[index].store(0, std::memory_order_release);
    return true;
}

bool AtlasTextures::UploadMarked()
{
    bool uploaded = false;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (needsUpload[i].exchange(0, std::memory_order_acq_rel) == 0)
            continue;
        uploaded = true;
        if (Texture2D* texture = GetTexture(i))
        {
            std::lock_guard<std::mutex> lock(commitLock);
            texture->UpdateImageData();
        }
    }
    return uploaded;
}

bool AtlasTextures::ReleaseTextures()
{
    if (useCount.load(std::memory_order_acquire) > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        if (Texture2D* texture = GetTexture(i))
            DestroyObjectImmediate(texture, false);
        textures[i] = 0;
        pixels[i] = nullptr;
    }
    return true;
}

AtlasedSystem::~AtlasedSystem()
{
    if (m_Atlas != nullptr)
        m_Atlas->useCount.fetch_sub(m_References, std::memory_order_acq_rel);
}

void AtlasedSystem::UpdateOutputTextures()
{
    Enlighten::SolutionSpace* space = GetSolutionSpace(0);
    if (space == nullptr || !space->HasPendingOutput() || m_Atlas == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Atlas->commitLock);
    space->CommitOutput();
    for (int32_t i = 0; i < 2; ++i)
    {
        m_Atlas->hasContent[i].store(space->IsOutputValid(i) ? 1 : 0, std::memory_order_release);
        m_Atlas->needsUpload[i].store(1, std::memory_order_release);
    }
}
