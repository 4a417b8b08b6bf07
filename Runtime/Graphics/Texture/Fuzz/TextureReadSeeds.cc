// Writes the texture reads' seed corpus: each texture kind made with the engine's own
// creation calls in plain, block-compressed and float formats, with and without mips,
// written by its binary writer in both byte orders. Usage: TextureReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
bool WriteSeeds(const std::string& folder, TextureFuzzScope& scope)
{
    const int formats[] = {kTexFormatRGBA32,  kTexFormatRGB24,      kTexFormatAlpha8,    kTexFormatRGBAHalf,
                           kTexFormatETC2RGB, kTexFormatPVRTC4RGBA, kTexFormatASTCRGB4x4};
    const char* kinds[kTextureFuzzKinds] = {"Texture2D", "Cubemap", "Texture3D", "Texture2DArray"};
    int written = 0;
    for (unsigned kind = 0; kind < kTextureFuzzKinds; ++kind)
        for (int format : formats)
            for (bool mips : {false, true})
            {
                Texture* texture = scope.NewTexture(kind);
                if (MakeFuzzTexture(texture, kind, format, mips))
                    for (bool swapped : {false, true})
                    {
                        // Awake and read pixels; the type-tree read takes the same bytes.
                        const uint8_t mode = uint8_t(kind | (swapped ? 8 : 0) | 16 | 32);
                        dynamic_array<uint8_t> bytes(kMemTempAlloc);
                        bytes.push_back(mode);
                        const dynamic_array<uint8_t> body =
                            WriteObjectBytes(*texture, swapped ? uint32_t(kTransferSwapEndianness) : 0u);
                        bytes.insert(bytes.end(), body.begin(), body.end());
                        const std::string name = std::string(kinds[kind]) + "-format" + std::to_string(format) +
                                                 (mips ? "-mips" : "") + (swapped ? "-swapped" : "");
                        if (!WriteFuzzSeed(folder, name, bytes))
                            return false;
                        ++written;
                    }
                scope.Destroy(texture);
            }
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
