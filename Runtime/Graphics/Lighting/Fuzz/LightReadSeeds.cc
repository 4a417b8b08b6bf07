// Writes the light fuzzer's seed corpus with the light's own writer: a default light and a filled spot
// light, each for the binary and the safe reader. Usage: LightReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Fuzz/LightFuzzSupport.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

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
    spot->SetCookie(PPtr<Texture>(int32_t(3)));
    spot->SetBakingOutput(LightBakingOutput{1, 2, 0x40004});
    spot->SetColorTemperature(3000.0f);
    spot->SetUseColorTemperature(true);
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "light-default", mode, kLightFuzzLight, WriteObjectBytes(*plain, 0));
        WriteSelectedFuzzSeed(folder, "light-spot", mode, kLightFuzzLight, WriteObjectBytes(*spot, 0));
    }
    scope.Destroy(plain);
    scope.Destroy(spot);
    return 0;
}
