// Writes the lighting data fuzzer's seed corpus with the records' own writers: a default and a filled
// graphics settings record and lightmap settings record, each for the binary and the safe reader.
// Usage: LightingDataReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The first byte picks the reader (see the fuzzer), the record follows.
void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> seed(kMemTempAlloc);
    seed.push_back(mode);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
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
    LightingDataFuzzScope scope;
    GraphicsSettings* plain = scope.NewGraphicsSettings();
    GraphicsSettings* filled = scope.NewGraphicsSettings();
    filled->m_LensFlare.m_Mode = 0;
    filled->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(2)));
    filled->m_PreloadedShaders.push_back(ShaderVariantCollectionReference());
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    defines.defines_Tier2.m_Word = 0x0F0F;
    filled->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    filled->m_LightsUseLinearIntensity = true;
    LightmapSettings* lightmaps = scope.NewLightmapSettings();
    LightmapSettings* lightmapsFilled = scope.NewLightmapSettings();
    dynamic_array<LightmapData> entries(kMemTempAlloc);
    entries.resize_initialized(2, LightmapData());
    entries[1].m_ShadowMask = PPtr<Object>(int32_t(4));
    lightmapsFilled->SetLightmaps(entries);
    lightmapsFilled->SetLightmapsMode(0);
    lightmapsFilled->SetUseShadowmask(false);
    EnlightenSceneMapping& mapping = lightmapsFilled->GetEnlightenSceneMapping();
    mapping.m_Renderers.resize_initialized(2, EnlightenRendererInformation());
    mapping.m_Renderers[1].systemId = 1;
    mapping.m_Systems.resize_initialized(2, EnlightenSystemInformation());
    mapping.m_Systems[1].rendererIndex = 1;
    mapping.m_Systems[1].rendererSize = 1;
    mapping.m_SystemAtlases.resize_initialized(1, EnlightenSystemAtlasInformation());
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSeed(folder, "graphics-default", mode, WriteObjectBytes(*plain, 0));
        WriteSeed(folder, "graphics-filled", mode, WriteObjectBytes(*filled, 0));
        WriteSeed(folder, "lightmaps-default", uint8_t(mode | 4), WriteObjectBytes(*lightmaps, 0));
        WriteSeed(folder, "lightmaps-filled", uint8_t(mode | 4), WriteObjectBytes(*lightmapsFilled, 0));
    }
    scope.Destroy(plain);
    scope.Destroy(filled);
    scope.Destroy(lightmaps);
    scope.Destroy(lightmapsFilled);
    return 0;
}
