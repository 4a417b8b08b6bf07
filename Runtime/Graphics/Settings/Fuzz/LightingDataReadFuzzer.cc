// Feeds arbitrary bytes to the lighting data readers, then walks what was read the way the renderers, the
// cell walk and the realtime GI do, so a count or index left unchecked after reading shows up as a read out
// of range.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The entry point takes the first input byte as a selector, fills a fresh record from the
// remaining bytes and passes it to the walker for that record type. The walkers use stored ids and
// counts directly as subscripts, so they depend on the readers having left them in range. What
// they touch is summed into a sink, so the loads feed a result. The class scope is shared by all
// runs, while the records are made anew for each input.
uint32_t WalkGraphicsSettings(GraphicsSettings& settings)
{
    uint32_t sink = 0;
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderCount; ++kind)
        sink += uint32_t(settings.GetBuiltinShaderSettings(kind)->m_Mode);
    for (const PPtr<Shader>& shader : settings.m_AlwaysIncludedShaders)
        sink += uint32_t(shader.GetInstanceID());
    for (const ShaderVariantCollectionReference& collection : settings.m_PreloadedShaders)
        sink += uint32_t(collection.m_Reference.GetInstanceID());
    for (const PlatformShaderDefines& defines : settings.m_ShaderDefinesPerShaderCompiler)
        sink += defines.defines_Tier1.m_Word ^ defines.defines_Tier2.m_Word ^ defines.defines_Tier3.m_Word;
    return sink;
}

// Follows the cross references between the tables: renderer to system, system to its run of
// renderers and its atlas, atlas to its first system, terrain to the system of its last chunk.
uint32_t WalkSceneMapping(const EnlightenSceneMapping& m)
{
    uint32_t sink = 0;
    for (const EnlightenRendererInformation& r : m.m_Renderers)
    {
        sink += uint32_t(m.m_Systems[size_t(r.systemId)].atlasIndex);
        sink += uint32_t(m.FindRendererIndex(r.renderer.GetInstanceID()));
    }
    for (const EnlightenSystemInformation& s : m.m_Systems)
    {
        // The index and size describe one run in m_Renderers: index 2 with size 3 touches entries
        // 2, 3 and 4.
        for (uint32_t i = 0; i < s.rendererSize; ++i)
            sink += uint32_t(m.m_Renderers[size_t(s.rendererIndex) + i].systemId);
        sink += uint32_t(m.m_SystemAtlases[size_t(s.atlasIndex)].atlasSize);
    }
    for (const EnlightenSystemAtlasInformation& a : m.m_SystemAtlases)
        sink += m.m_Systems[size_t(a.firstSystemId)].rendererSize;
    for (const EnlightenTerrainChunksInformation& t : m.m_TerrainChunks)
    {
        // Widened before multiplying, so 65536 by 65536 chunks gives 4294967296 instead of
        // overflowing 32 bits.
        const int64_t chunks = int64_t(t.numChunksInX) * int64_t(t.numChunksInY);
        // Chunks take consecutive systems, so the last one is enough: first system 1 with 2 by 1
        // chunks reads system 1 + 2 - 1 = 2. An empty grid has no last chunk and is skipped.
        if (chunks > 0)
            sink += m.m_Systems[size_t(t.firstSystemId + chunks - 1)].rendererIndex;
    }
    return sink;
}

uint32_t WalkLightProbes(const LightProbes& probes)
{
    const LightProbeData& d = probes.GetData();
    uint32_t sink = 0;
    float sum = 0.0f;
    for (const Tetrahedron& cell : d.m_Tetrahedralization.m_Tetrahedra)
    {
        // A negative fourth index marks an outer cell, which has three probes and needs a hull ray
        // for each of them. The -1 must not be used as a subscript.
        const bool outer = cell.indices[3] < 0;
        for (int i = 0; i < (outer ? 3 : 4); ++i)
        {
            sum += d.m_Positions[size_t(cell.indices[i])].x;
            sum += probes.GetBakedCoefficients()[size_t(cell.indices[i])].sh[0];
            sum += probes.GetBakedLightOcclusion()[size_t(cell.indices[i])].m_Occlusion[3];
            if (outer)
                sum += d.m_Tetrahedralization.m_HullRays[size_t(cell.indices[i])].y;
        }
        // Neighbours are cell indices, and all four are followed for inner and outer cells alike.
        for (int i = 0; i < 4; ++i)
            sink += uint32_t(d.m_Tetrahedralization.m_Tetrahedra[size_t(cell.neighbors[i])].indices[0]);
    }
    ProbeSetLookup lookup(kMemTempAlloc);
    BuildProbeSetLookup(d, lookup);
    for (const ProbeSetIndex& set : d.m_ProbeSets)
    {
        // The offset comes from the lookup by hash, and the lookup was built from these same sets
        // just above.
        const int32_t offset = FindProbeSetOffset(lookup, set.m_Hash);
        for (int32_t i = 0; i < set.m_Size; ++i)
            sum += d.m_Positions[size_t(offset) + size_t(i)].z;
    }
    for (const auto& entry : d.m_NonTetrahedralizedProbeSetIndexMap)
        sink += uint32_t(entry.second);
    // The float sum is reduced to one bit, because converting a NaN or a huge value to an integer
    // would be undefined.
    return sink + uint32_t(sum != 0.0f);
}

// The lightmap settings as a scene load leaves them: awakened (the texture table built), their GI
// systems and lightmaps given to a scene, that scene removed again, and the tables walked.
uint32_t WalkLightmapSettings(LightmapSettings* settings)
{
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
    // The list is copied before the settings are emptied, so the same entries can be handed back
    // as those of scene 1.
    dynamic_array<LightmapData> lightmaps = settings->GetLightmaps();
    settings->SetLightmaps(dynamic_array<LightmapData>(kMemTempAlloc));
    settings->AppendLightmaps(1, lightmaps);
    mapping.ResetSceneRanges(1);
    sink += uint32_t(settings->RemoveLightmapsOfScene(1).delta);
    // A negative result means that scene 1 has no range, and then there is nothing to remove.
    const int range = mapping.FindSceneRange(1);
    if (range >= 0)
        sink += uint32_t(mapping.RemoveSceneRange(range).delta);
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read, and this also keeps size - 1 from
    // wrapping.
    if (size < 1)
        return 0;
    static LightingDataFuzzScope* scope = new LightingDataFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    uint32_t sink = 0;
    // Mode 13 is binary 1101: bit 0 picks the safe reader, bit 1 is clear so flags is 0, and 13 >>
    // 2 = 3 selects the lightmap settings.
    switch ((mode >> 2) & 3)
    {
    case kLightingFuzzSceneMapping:
    {
        // This record is a plain local, so it needs neither the scope's production nor its
        // Destroy.
        SceneMappingRecord record;
        ReadSceneMappingBytes(record, data + 1, size - 1, safe, flags);
        sink = WalkSceneMapping(record.mapping);
        break;
    }
    case kLightingFuzzLightmapSettings:
    {
        LightmapSettings* settings = scope->NewLightmapSettings();
        ReadObjectBytes(*settings, data + 1, size - 1, safe, flags);
        sink = WalkLightmapSettings(settings);
        scope->Destroy(settings);
        break;
    }
    case kLightingFuzzLightProbes:
    {
        LightProbes* probes = scope->NewLightProbes();
        ReadObjectBytes(*probes, data + 1, size - 1, safe, flags);
        sink = WalkLightProbes(*probes);
        scope->Destroy(probes);
        break;
    }
    // Two bits give 0 to 3 and the cases above take 1 to 3, so only 0, the graphics settings,
    // arrives here.
    default:
    {
        GraphicsSettings* settings = scope->NewGraphicsSettings();
        ReadObjectBytes(*settings, data + 1, size - 1, safe, flags);
        sink = WalkGraphicsSettings(*settings);
        scope->Destroy(settings);
        break;
    }
    }
    (void)sink;
    return 0;
}
