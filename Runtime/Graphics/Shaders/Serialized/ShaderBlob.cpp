// Choosing and decoding a shader's program data entry. The index and the blob are outside data:
// every length and offset is checked against the blob before the decoder sees it.
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"

// Picks one platform's entry out of a shader blob and decodes it into programData. The renderer
// kind is mapped to a compiler platform through this table, the platform is searched for in the
// index, and the position found selects the offset and the two lengths for the decoder. Several
// kinds may share a platform: kinds 2 and 18 both give 4. Damage is logged and leaves programData
// empty.
const uint32_t kRendererToShaderCompilerPlatform[kRendererKindCount] = {
    20, 1, 4, 20, 20, 20, 20, 20, 5, 20, 20, 9, 10, 11, 12, 20, 14, 15, 4, 16, 17, 18, 19,
};

namespace
{
// Clearing also drops output that was only partly decoded, so it cannot be taken for programs.
void ReportDamagedProgramData(const char* problem, dynamic_array<uint8_t>& programData)
{
    ErrorString(FormatString("Shader program data is damaged: %s; no programs are loaded.", problem).c_str());
    programData.clear();
}
} // namespace

uint32_t GetShaderCompilerPlatform(int rendererKind)
{
    if (rendererKind < 0 || rendererKind >= kRendererKindCount)
        return kShaderPlatformNone;
    return kRendererToShaderCompilerPlatform[rendererKind];
}

// With platforms {4, 9}, a device of platform 9 gets index 1. Index 0 is also the answer for no
// renderer and, after an error is logged, for a platform not in the list, so it does not prove a
// match or even that the list has an element.
uint32_t GetShaderBlobPlatformIndex(const dynamic_array<uint32_t>& platforms, int rendererKind)
{
    if (rendererKind == kGfxRendererNone)
        return 0;
    const uint32_t platform = GetShaderCompilerPlatform(rendererKind);
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == platform)
            return uint32_t(i);
    ErrorString(FormatString("Desired shader compiler platform %u is not available in shader blob", platform).c_str());
    return 0;
}

uint32_t GetShaderBlobPlatformIndex(const dynamic_array<uint32_t>& platforms)
{
    const GfxDevice* device = GetBackendGfxDevicePointer();
    return GetShaderBlobPlatformIndex(platforms, device != nullptr ? device->GetRenderer() : int(kGfxRendererNone));
}

void DecompressShaderBlobEntry(IDecompressor& decoder, const dynamic_array<uint8_t>& compressedBlob,
                               dynamic_array<uint8_t>& programData, uint32_t decompressedLength,
                               uint32_t compressedLength, uint32_t offset)
{
    // The test on offset also keeps the subtraction below from wrapping around.
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressedBlob.size())
        return;
    // Compares with the bytes left instead of adding offset and length, as a 32-bit sum could
    // wrap. In a blob of 100 bytes, offset 90 leaves 10, so a length of 20 is refused.
    if (compressedLength > compressedBlob.size() - offset)
    {
        ReportDamagedProgramData("an entry runs past the end of the blob", programData);
        return;
    }
    programData.resize(decompressedLength);
    // The length comes from the file and may be more than can be allocated; the decoder must not
    // run on a smaller buffer.
    if (programData.size() != decompressedLength)
    {
        ReportDamagedProgramData("an entry is too large to decode", programData);
        return;
    }
    // Both sizes are passed by address: producedSize goes in as the room available and is compared
    // afterwards with the length the index promised.
    size_t sourceSize = compressedLength;
    size_t producedSize = decompressedLength;
    if (!decoder.Decompress(compressedBlob.data() + offset, &sourceSize, programData.data(), &producedSize) ||
        producedSize != decompressedLength)
        ReportDamagedProgramData("an entry does not decode to its length", programData);
}

void LoadShaderBlobEntry(const ShaderBlobIndex& index, dynamic_array<uint8_t>& programData, int rendererKind)
{
    if (index.platforms.empty())
        return;
    const uint32_t entry = GetShaderBlobPlatformIndex(index.platforms, rendererKind);
    if (entry >= index.decompressedLengths.size())
        return;
    // The arrays are stored with separate counts, so an index valid in one may be outside another.
    if (entry >= index.offsets.size() || entry >= index.compressedLengths.size())
    {
        ReportDamagedProgramData("the blob index has fewer offsets or lengths than platforms", programData);
        return;
    }
    IDecompressor* decoder = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decoder == nullptr)
        return;
    DecompressShaderBlobEntry(*decoder, index.compressedBlob, programData, index.decompressedLengths[entry],
                              index.compressedLengths[entry], index.offsets[entry]);
    // Reached after a failed decode too, since failures are only logged. The label has to be the
    // one the decoder was created with.
    EngineDelete(decoder, kMemTempAlloc);
}

void LoadShaderBlobEntry(const ShaderBlobIndex& index, dynamic_array<uint8_t>& programData)
{
    const GfxDevice* device = GetBackendGfxDevicePointer();
    LoadShaderBlobEntry(index, programData, device != nullptr ? device->GetRenderer() : int(kGfxRendererNone));
}
