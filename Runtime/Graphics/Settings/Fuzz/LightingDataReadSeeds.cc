// Writes the lighting data fuzzer's seed corpus with the records' own writers: a default and a filled record
// of the graphics settings, the GI scene mapping, the light probes and the lightmap settings, each for the binary and
// the safe reader. Usage: LightingDataReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The first byte picks the reader and the record (see LightingFuzzRecord), the record follows.
void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, LightingFuzzRecord record,
               const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> seed(kMemTempAlloc);
    // The record number goes into bits 2 and 3: mode 1 with the light probes (2) gives 1 | 8 = 9,
    // which the fuzzer splits back into safe reader and record 2.
    seed.push_back(uint8_t(mode | (record << 2)));
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    // The mode in the name keeps the two seeds of one record apart, as in probes-filled-0 and
    // probes-filled-1.
    WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
}

// Three systems of one renderer each in two atlases, and a terrain of two chunks.
void FillSceneMapping(EnlightenSceneMapping& m)
{
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation renderer;
        // Ids 10, 11 and 12 differ, so a search by instance ID can tell the renderers apart.
        renderer.renderer = PPtr<Object>(int32_t(10 + i));
        renderer.systemId = i;
        renderer.instanceHash = Hash128(uint64_t(i), 1);
        m.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(i);
        system.rendererSize = 1;
        // Systems 0, 1 and 2 get atlases 0, 0 and 1. This has to agree with the first system ids 0
        // and 2 given to the atlases below.
        system.atlasIndex = i / 2;
        system.inputSystemHash = Hash128(uint64_t(i), 2);
        m.m_Systems.push_back(system);
    }
    for (int i = 0; i < 2; ++i)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.firstSystemId = i * 2;
        m.m_SystemAtlases.push_back(atlas);
    }
    m.m_Probesets.push_back(Hash128(9, 9));
    EnlightenTerrainChunksInformation terrain;
    // Two by one chunks starting at system 1 cover systems 1 and 2, and 2 is the last system there
    // is.
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 1;
    m.m_TerrainChunks.push_back(terrain);
}

// Four probes, an inner cell with the outer cell beyond one of its faces, two probe sets and a map entry.
void FillLightProbes(LightProbes& probes)
{
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> coefficients(kMemTempAlloc);
    dynamic_array<LightProbeOcclusion> occlusion(kMemTempAlloc);
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int i = 0; i < 4; ++i)
    {
        data.m_Positions.push_back(corners[i]);
        // Hull rays are indexed by probe, so there is one for each position. The corner values
        // simply serve again as rays.
        data.m_Tetrahedralization.m_HullRays.push_back(corners[i]);
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        // The first coefficient is 0, 1, 2 or 3, which makes the probes distinguishable while the
        // rest stay zero.
        sh.sh[0] = float(i);
        coefficients.push_back(sh);
        LightProbeOcclusion o;
        o.m_ProbeOcclusionLightIndex[0] = 0;
        o.m_Occlusion[0] = 0.5f;
        o.m_OcclusionMaskChannel[0] = 1;
        occlusion.push_back(o);
    }
    Tetrahedron inner, outer;
    for (int i = 0; i < 4; ++i)
    {
        inner.indices[i] = i;
        // The inner cell will be number 0 and the outer one number 1, so each names the other as
        // its neighbour on all four sides. The order of the two push_back calls below fixes these
        // numbers.
        inner.neighbors[i] = 1;
        // The outer cell holds probes 0, 1 and 2 and then -1, the negative fourth index by which
        // outer cells are recognised.
        outer.indices[i] = i < 3 ? i : -1;
        outer.neighbors[i] = 0;
    }
    // Entries 0, 4 and 8 become one and the other nine zero: in groups of three, an identity
    // followed by three zeros.
    for (int i = 0; i < 12; ++i)
        inner.matrix[i] = outer.matrix[i] = float(i % 4 == 0);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    // The two sets share out the four probes without overlap: offset 0 with size 3 covers 0 to 2,
    // offset 3 with size 1 covers the last. Their hashes are not in ascending order.
    data.m_ProbeSets.push_back(ProbeSetIndex{Hash128(3, 0), 0, 3});
    data.m_ProbeSets.push_back(ProbeSetIndex{Hash128(1, 0), 3, 1});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back(std::make_pair(Hash128(5, 5), int32_t(1)));
    // Positions, coefficients and occlusion go in together, and each has four entries because they
    // are indexed by the same probe number.
    probes.SetBakedData(data, coefficients, occlusion);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    // Declared before any object is made, so it outlives them all: they are destroyed explicitly
    // below, before its destructor runs at the end of main.
    LightingDataFuzzScope scope;
    GraphicsSettings* plain = scope.NewGraphicsSettings();
    GraphicsSettings* filled = scope.NewGraphicsSettings();
    filled->m_LensFlare.m_Mode = 0;
    filled->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(2)));
    filled->m_PreloadedShaders.push_back(ShaderVariantCollectionReference());
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    // Only the second tier gets bits, so its word differs from the zero words on either side in
    // the stored record.
    defines.defines_Tier2.m_Word = 0x0F0F;
    filled->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    // Only one of the two light switches is turned on, so their stored values differ.
    filled->m_LightsUseLinearIntensity = true;
    SceneMappingRecord emptyMapping, filledMapping;
    FillSceneMapping(filledMapping.mapping);
    LightProbes* emptyProbes = scope.NewLightProbes();
    LightProbes* filledProbes = scope.NewLightProbes();
    FillLightProbes(*filledProbes);
    LightmapSettings* lightmaps = scope.NewLightmapSettings();
    LightmapSettings* lightmapsFilled = scope.NewLightmapSettings();
    dynamic_array<LightmapData> entries(kMemTempAlloc);
    entries.resize_initialized(2, LightmapData());
    // The first entry stays at its defaults, so the list holds one plain and one changed lightmap.
    entries[1].m_ShadowMask = PPtr<Object>(int32_t(4));
    lightmapsFilled->SetLightmaps(entries);
    lightmapsFilled->SetLightmapsMode(0);
    lightmapsFilled->SetUseShadowmask(false);
    // Filled in place through the returned reference, with the same tables as the standalone
    // mapping seed.
    FillSceneMapping(lightmapsFilled->GetEnlightenSceneMapping());
    // Mode 0 is the binary reader and mode 1 the safe one. Bit 1 stays clear, so no seed asks for
    // the other byte order, and both modes write the record with the same flags.
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSeed(folder, "graphics-default", mode, kLightingFuzzGraphicsSettings, WriteObjectBytes(*plain, 0));
        WriteSeed(folder, "graphics-filled", mode, kLightingFuzzGraphicsSettings, WriteObjectBytes(*filled, 0));
        WriteSeed(folder, "mapping-empty", mode, kLightingFuzzSceneMapping, WriteSceneMappingBytes(emptyMapping, 0));
        WriteSeed(folder, "mapping-filled", mode, kLightingFuzzSceneMapping, WriteSceneMappingBytes(filledMapping, 0));
        WriteSeed(folder, "probes-empty", mode, kLightingFuzzLightProbes, WriteObjectBytes(*emptyProbes, 0));
        WriteSeed(folder, "probes-filled", mode, kLightingFuzzLightProbes, WriteObjectBytes(*filledProbes, 0));
        WriteSeed(folder, "lightmaps-default", mode, kLightingFuzzLightmapSettings, WriteObjectBytes(*lightmaps, 0));
        WriteSeed(folder, "lightmaps-filled", mode, kLightingFuzzLightmapSettings,
                  WriteObjectBytes(*lightmapsFilled, 0));
    }
    scope.Destroy(plain);
    scope.Destroy(filled);
    scope.Destroy(emptyProbes);
    scope.Destroy(filledProbes);
    scope.Destroy(lightmaps);
    scope.Destroy(lightmapsFilled);
    return 0;
}
