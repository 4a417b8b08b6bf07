// Writes the render texture read's seed corpus: 2D, cube, volume and array render textures with and
// without mips, sRGB and depth formats, written by the engine's binary writer in both byte orders;
// then the trail records.
// Usage: RenderTextureReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// The trail records' seeds, built from the renderers' folder (above this library, so not included).
bool WriteTrailSeeds(const std::string& folder, int& written);

namespace
{
bool WriteSeeds(const std::string& folder, TextureFuzzScope& scope)
{
    struct Shape
    {
        const char* name;
        int32_t dimension, volumeDepth, colorFormat;
        uint32_t flags;
    };
    const Shape shapes[] = {
        {"2d", 2, 1, 0, 0x82},          {"2d-mips-srgb", 2, 1, 0, 0x87}, {"cube", 4, 1, 2, 0x82},
        {"volume", 3, 8, 0, 0x83},      {"array", 5, 4, 0, 0x80},        {"shadowmap", 2, 1, 3, 0x80},
        {"depth-array", 6, 2, 1, 0x82},
    };
    int written = 0;
    for (const Shape& shape : shapes)
        for (bool swapped : {false, true})
        {
            RenderTexture* texture =
                static_cast<RenderTexture*>(ProduceFuzzObject(RenderTexture::GetClassTypeRecord()));
            RenderTextureDesc desc;
            desc.width = 64;
            desc.height = 32;
            desc.dimension = shape.dimension;
            desc.volumeDepth = shape.volumeDepth;
            desc.colorFormat = shape.colorFormat;
            desc.flags = shape.flags;
            texture->SetDesc(desc);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            bytes.push_back(uint8_t(swapped ? 2 : 0));
            const dynamic_array<uint8_t> body =
                WriteObjectBytes(*texture, swapped ? uint32_t(kTransferSwapEndianness) : 0u);
            bytes.insert(bytes.end(), body.begin(), body.end());
            if (!WriteFuzzSeed(folder, std::string(shape.name) + (swapped ? "-swapped" : ""), bytes))
                return false;
            ++written;
            scope.Destroy(texture);
        }
    if (!WriteTrailSeeds(folder, written))
        return false;
    printf("%d seeds written to %s\n", written, folder.c_str());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    TextureFuzzScope scope;
    return WriteSeeds(argv[1], scope) ? 0 : 1;
}
