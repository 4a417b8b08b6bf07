// Feeds arbitrary bytes to the lighting data readers, then walks what was read the way the renderers
// do, so a count or index left unchecked after reading shows up as a read out of range.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void ReadGraphicsSettings(LightingDataFuzzScope& scope, const uint8_t* data, size_t size, bool safe, uint32_t flags)
{
    GraphicsSettings* settings = scope.NewGraphicsSettings();
    ReadObjectBytes(*settings, data, size, safe, flags);
    uint32_t sink = 0;
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderCount; ++kind)
        sink += uint32_t(settings->GetBuiltinShaderSettings(kind)->m_Mode);
    for (const PPtr<Shader>& shader : settings->m_AlwaysIncludedShaders)
        sink += uint32_t(shader.GetInstanceID());
    for (const ShaderVariantCollectionReference& collection : settings->m_PreloadedShaders)
        sink += uint32_t(collection.m_Reference.GetInstanceID());
    for (const PlatformShaderDefines& defines : settings->m_ShaderDefinesPerShaderCompiler)
        sink += defines.defines_Tier1.m_Word ^ defines.defines_Tier2.m_Word ^ defines.defines_Tier3.m_Word;
    (void)sink;
    scope.Destroy(settings);
}

// The lightmap settings as a scene load leaves them: awakened (the texture table built), their GI
// systems and lightmaps given to a scene, that scene removed again, and the tables walked.
void ReadLightmapSettings(LightingDataFuzzScope& scope, const uint8_t* data, size_t size, bool safe, uint32_t flags)
{
    LightmapSettings* settings = scope.NewLightmapSettings();
    ReadObjectBytes(*settings, data, size, safe, flags);
    settings->AwakeAfterLoad(0);
    uint32_t sink = 0;
    const SharedLightmapData& snapshot = settings->GetLightmapData();
    for (int32_t i = 0; i < snapshot.GetBakedCount(); ++i)
        sink += uint32_t(snapshot.GetBakedTable()[i].lightmap + snapshot.GetBakedTable()[i].shadowMask);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    for (const EnlightenRendererInformation& renderer : mapping.m_Renderers)
        sink += mapping.m_Systems[size_t(renderer.systemId)].rendererSize;
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        sink += uint32_t(mapping.m_SystemAtlases[size_t(system.atlasIndex)].atlasSize);
    dynamic_array<LightmapData> lightmaps = settings->GetLightmaps();
    settings->SetLightmaps(dynamic_array<LightmapData>(kMemTempAlloc));
    settings->AppendLightmaps(1, lightmaps);
    mapping.AssignAllToScene(1);
    sink += uint32_t(settings->RemoveLightmapsOfScene(1).delta);
    const int range = mapping.FindSceneRange(1);
    if (range >= 0)
        sink += uint32_t(mapping.RemoveScene(range).delta);
    (void)sink;
    scope.Destroy(settings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static LightingDataFuzzScope* scope = new LightingDataFuzzScope();
    // Bit 0: safe reader; bit 1: the other byte order; bit 2: the lightmap settings.
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    if (mode & 4)
        ReadLightmapSettings(*scope, data + 1, size - 1, (mode & 1) != 0, flags);
    else
        ReadGraphicsSettings(*scope, data + 1, size - 1, (mode & 1) != 0, flags);
    return 0;
}
