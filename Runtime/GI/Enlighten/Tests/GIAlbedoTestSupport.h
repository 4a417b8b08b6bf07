#pragma once
// A realtime GI manager over the recording kit whose meta pass answers with known patterns and
// records what it was asked for, with one 4 x 4 system (GUID 0x101, data 1) of two renderers (two
// textures standing in for them; the meta pass only passes their IDs on).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GI/Enlighten/Tests/GIManagerTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// What the meta pass was asked for, and a pattern it answers with.
struct MetaPassCall
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<GIMetaPassRenderer> renderers;
    uint32_t flags = 0;
};
inline std::vector<MetaPassCall> s_Calls;
inline bool s_Fail = false;

inline bool PatternAlbedo(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count,
                          uint8_t* output, int32_t steps, int32_t, uint32_t flags, bool, const GITexelImage*,
                          const GIMetaPassSettings&)
{
    s_Calls.push_back({width, height, std::vector<GIMetaPassRenderer>(renderers, renderers + count), flags});
    const size_t texels = size_t(width >> steps) * size_t(height >> steps);
    for (size_t i = 0; i < texels * 4; ++i)
        output[i] = uint8_t(i);
    return !s_Fail;
}
inline bool PatternEmission(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count,
                            uint16_t* output, int32_t steps, int32_t, uint32_t flags, bool, const GITexelImage*,
                            const GIMetaPassSettings&)
{
    s_Calls.push_back({width, height, std::vector<GIMetaPassRenderer>(renderers, renderers + count), flags});
    const size_t texels = size_t(width >> steps) * size_t(height >> steps);
    for (size_t i = 0; i < texels * 4; ++i)
        output[i] = uint16_t(0x3C00 + i); // from 1.0 up
    return true;
}

class GIPatternMetaPassTest : public GIManagerTest
{
protected:
    void SetUp() override
    {
        GIManagerTest::SetUp();
        s_Calls.clear();
        s_Fail = false;
        m_Inputs.renderAlbedo = &PatternAlbedo;
        m_Inputs.renderEmission = &PatternEmission;
        // System 0x101 (data 1), 4 x 4, with two renderers.
        AddSystem(1, 0x101, 0, 0, 0);
        m_First = Produce<Texture2D>();
        m_Second = Produce<Texture2D>();
        for (Object* renderer : {static_cast<Object*>(m_First), static_cast<Object*>(m_Second)})
        {
            EnlightenRendererInformation info;
            info.renderer = PPtr<Object>(renderer->GetInstanceID());
            info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, m_Mapping.m_Renderers.empty() ? 0.0f : 0.5f, 0.0f);
            info.systemId = 0;
            info.instanceHash = Hash128(0x1D, uint64_t(m_Mapping.m_Renderers.size()));
            m_Mapping.m_Renderers.push_back(info);
        }
        m_Mapping.m_Systems[0].rendererIndex = 0;
        m_Mapping.m_Systems[0].rendererSize = 2;
        m_Mapping.RebuildRendererLookup();
        Refresh();
    }
    RadiosityData& Data() { return *m_Manager->GetDataStore().FindSystem(Hash128(1, 0)); }
    static std::vector<uint8_t> Bytes(const void* at, size_t count)
    {
        return std::vector<uint8_t>(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(at) + count);
    }
    int Count(const char* line)
    {
        int count = 0;
        for (const std::string& entry : KitLog())
            count += entry == line ? 1 : 0;
        return count;
    }

    Texture2D* m_First = nullptr;
    Texture2D* m_Second = nullptr;
};
