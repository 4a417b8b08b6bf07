// The realtime GI manager's side of the debug visualisation: a system's texture for a view type and
// the hash of what it shows.
#include <cstring>
#include <vector>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/GI/Inputs/GIHashing.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// Supplies the debug view with a system's texture and a hash telling when to rebuild it. The hash
// mixes the system GUID, the view type and the version counter of the data shown: albedo for types
// 1 and 2, output for 3, 4 and 7. Other types mix in no counter, so their hash is constant for a
// system. BuildVisualisationTexture copies the texels into a new texture, which the caller must
// destroy.
Hash128 EnlightenRuntimeManager::GetVisualisationHash(const Geo::GeoGuid& system, int32_t viewType) const
{
    Hash128 h(system.A, system.B);
    HashGIValue(viewType, h);
    if (viewType == 1 || viewType == 2)
        HashGIValue(m_AlbedoVersion, h);
    else if (viewType == 3 || viewType == 4 || viewType == 7)
        HashGIValue(m_OutputVersion, h);
    return h;
}

Texture2D* EnlightenRuntimeManager::BuildVisualisationTexture(const Geo::GeoGuid& system, int32_t viewType)
{
    auto hash = m_SystemGuidToHash.find(system);
    // Goes from GUID to hash to stored data; an unknown GUID ends in null here, and so in no
    // texture.
    RadiosityData* data = hash != m_SystemGuidToHash.end() ? m_DataStore.FindSystem(hash->second) : nullptr;
    int32_t width = 0;
    int32_t height = 0;
    if (data == nullptr || !data->GetOutputSize(width, height) || width <= 0 || height <= 0)
        return nullptr;
    const size_t texels = size_t(width) * size_t(height);
    std::vector<ColorRGBA> colors(texels);
    if (viewType == 1 || viewType == 2)
    {
        const void* source = viewType == 1 ? data->albedoTextureData : data->emissiveTextureData;
        if (source == nullptr)
            return nullptr;
        for (size_t i = 0; i < texels; ++i)
        {
            if (viewType == 1)
            {
                // Albedo has four bytes per texel and emission four half floats, so texel 2 starts
                // at byte 8 in the first and byte 16 in the second. Emission is not divided by 255
                // and may exceed 1.
                const uint8_t* t = static_cast<const uint8_t*>(source) + i * 4;
                colors[i] = ColorRGBA(t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f);
            }
            else
            {
                const uint16_t* t = static_cast<const uint16_t*>(source) + i * 4;
                colors[i] = ColorRGBA(HalfToFloat(t[0]), HalfToFloat(t[1]), HalfToFloat(t[2]), HalfToFloat(t[3]));
            }
        }
    }
    else if (viewType == 3 || viewType == 4)
    {
        // The system's rectangle of its atlas texture.
        auto object = m_SystemGuidToObject.find(system);
        AtlasTextures* atlas = object != m_SystemGuidToObject.end() ? object->second->GetAtlas() : nullptr;
        // Type 3 reads atlas output 0 (irradiance) and type 4 output 1 (directionality).
        Texture2D* source = atlas != nullptr ? atlas->GetTexture(viewType - 3) : nullptr;
        const EnlightenSceneMapping* mapping = Inputs().sceneMapping;
        // The mapping knows systems by input hash, which holds the same two 64-bit halves as the
        // GUID. Its record gives the corner of the system's rectangle; the size comes from the
        // output size above.
        const EnlightenSystemInformation* info =
            mapping != nullptr ? mapping->FindSystemByInputHash(Hash128(system.A, system.B)) : nullptr;
        if (source == nullptr || info == nullptr ||
            !source->GetPixels(info->atlasOffsetX, info->atlasOffsetY, width, height, 0, colors.data(), 0))
            return nullptr;
    }
    else
    {
        // Lit input points need the kit's input lighting, which the kit stand-in does not give.
        return nullptr;
    }
    Texture2D* texture = BuildSystemTexture(width, height, viewType);
    if (texture == nullptr)
        return nullptr;
    texture->SetPixels(0, 0, width, height, int(texels), colors.data(), 0, 0);
    texture->Apply(false, false);
    return texture;
}
