// Writes the camera fuzzer's seed corpus with the camera's own writer: a default camera, an
// orthographic one into a corner of the screen and a perspective one with a narrow view, each for
// the binary and the safe reader. Usage: CameraReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/Fuzz/CameraFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The first byte picks the reader (bit 0: safe) and the flags (bit 1), the camera follows.
void WriteSeeds(const std::string& folder, const std::string& name, Camera& camera)
{
    for (uint8_t mode = 0; mode < 4; ++mode)
    {
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        seed.push_back(mode);
        const dynamic_array<uint8_t> bytes = WriteObjectBytes(camera, (mode & 2) ? 0x200u : 0u);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        WriteFuzzSeed(folder, name + "-" + std::to_string(mode), seed);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    CameraFuzzScope scope;

    Camera* camera = scope.NewCamera();
    camera->SetDefaultValues();
    WriteSeeds(folder, "default", *camera);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.5f);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    camera->SetClearFlags(Camera::kClearSolidColor);
    WriteSeeds(folder, "orthographic-corner", *camera);

    camera->SetOrthographic(false);
    camera->SetFieldOfView(10.0f);
    camera->SetNear(0.01f);
    camera->SetFar(0.02f);
    camera->SetRenderingPath(Camera::kRenderPathDeferredShading);
    WriteSeeds(folder, "narrow-perspective", *camera);
    scope.Destroy(camera);
    return 0;
}
