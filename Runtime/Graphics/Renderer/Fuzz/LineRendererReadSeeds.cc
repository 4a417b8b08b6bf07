// Writes the line renderer fuzzer's seed corpus with its own writer: the defaults, a looping line
// with corners and caps, and a lit line in its transform's space with a width curve and gradient of
// several keys, each for the binary and the safe reader, with and without the consistency check.
// Usage: LineRendererReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Renderer/Fuzz/LineRendererFuzzSupport.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// The first byte picks the reader (bit 0: safe), the flags (bit 1) and skips the check (bit 2).
void WriteSeeds(const std::string& folder, const std::string& name, Object& object)
{
    for (uint8_t mode = 0; mode < 8; ++mode)
    {
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        seed.push_back(mode);
        const dynamic_array<uint8_t> bytes = WriteObjectBytes(object, (mode & 2) ? 0x200u : 0u);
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
    LineRendererFuzzScope scope;
    LineRenderer* line = scope.NewLine();
    line->SetDefaultValues();
    WriteSeeds(folder, "default", *line);

    const Vector3f points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0.5f, 0.5f, 0.5f}};
    line->SetPositions(points, 5);
    line->SetLoop(true);
    line->EditParameters().numCornerVertices = 4;
    line->EditParameters().numCapVertices = 3;
    WriteSeeds(folder, "loop-rounded", *line);

    line->SetLoop(false);
    line->SetUseWorldSpace(false);
    LineParameters& p = line->EditParameters();
    p.generateLightingData = true;
    p.alignment = kLineAlignLocal;
    p.textureMode = kLineTextureRepeatPerSegment;
    p.widthMultiplier = 0.3f;
    const Keyframe keys[3] = {Keyframe(0.0f, 1.0f), Keyframe(0.5f, 0.2f), Keyframe(1.0f, 0.7f)};
    p.widthCurve.Assign(keys, keys + 3);
    const GradientColorKey colors[3] = {
        {ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.5f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    p.colorGradient.SetColorKeys(colors, 3);
    WriteSeeds(folder, "lit-local-curve", *line);
    scope.Destroy(line);
    return 0;
}
