// Writes the light fuzzer's seed corpus with the records' own writers: a default light and a filled spot
// light, default and filled render settings, and a skybox with a material, each for the binary and the
// safe reader. Usage: LightReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Builds five records in memory, changes three of them through setters or direct field writes, and
// serializes each one twice, once per reader mode. The scope comes first because it registers the
// classes that the records are made from. The records stay unchanged during the writing loop, so
// both modes carry the same object state.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    LightFuzzScope scope;
    Light* plain = scope.NewLight();
    Light* spot = scope.NewLight();
    spot->SetType(kLightSpot);
    spot->SetSpotAngle(50.0f);
    spot->SetRange(25.0f);
    spot->SetShadowType(2);
    // References are made from bare numbers here and below; this program creates no texture,
    // material or sun light to go with them.
    spot->SetCookie(PPtr<Texture>(int32_t(3)));
    spot->SetBakingOutput(LightBakingOutput{1, 2, 0x40004});
    spot->SetColorTemperature(3000.0f);
    spot->SetUseColorTemperature(true);
    RenderSettings* plainSettings = scope.NewRenderSettings();
    RenderSettings* foggy = scope.NewRenderSettings();
    foggy->m_Fog = true;
    foggy->m_FogMode = kFogLinear;
    foggy->m_LinearFogStart = 10.0f;
    foggy->m_LinearFogEnd = 80.0f;
    foggy->m_AmbientMode = kAmbientTrilight;
    foggy->m_AmbientProbe.sh[4] = 0.25f;
    foggy->m_SkyboxMaterial = PPtr<Object>(int32_t(5));
    foggy->m_Sun = PPtr<Object>(int32_t(7));
    foggy->m_ReflectionBounces = 3;
    Skybox* skybox = scope.NewSkybox();
    skybox->m_CustomSkybox = PPtr<Object>(int32_t(5));
    // Mode is bit 0 of the fuzzer's first byte, and the record kind sits in bits 2 and 3. A first
    // byte of 9, for example, gives 9 & 1 = 1, the safe reader, and (9 >> 2) & 3 = 2, the skybox.
    // Bit 1, the other byte order, stays clear in both modes.
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "render-settings-default", mode, kLightFuzzRenderSettings,
                              WriteObjectBytes(*plainSettings, 0));
        WriteSelectedFuzzSeed(folder, "render-settings-fog", mode, kLightFuzzRenderSettings,
                              WriteObjectBytes(*foggy, 0));
        WriteSelectedFuzzSeed(folder, "skybox", mode, kLightFuzzSkybox, WriteObjectBytes(*skybox, 0));
        WriteSelectedFuzzSeed(folder, "light-default", mode, kLightFuzzLight, WriteObjectBytes(*plain, 0));
        WriteSelectedFuzzSeed(folder, "light-spot", mode, kLightFuzzLight, WriteObjectBytes(*spot, 0));
    }
    // Records are destroyed by hand before main returns, because the scope's destructor then
    // deletes the registry and does not destroy them itself.
    scope.Destroy(plain);
    scope.Destroy(spot);
    scope.Destroy(plainSettings);
    scope.Destroy(foggy);
    scope.Destroy(skybox);
    return 0;
}
