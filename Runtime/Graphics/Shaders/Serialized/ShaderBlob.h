#pragma once
// A shader's compiled programs for every platform the build targeted: one LZ4 blob with a
// per-platform index. Only the entry of the running device's platform is ever decoded, straight
// into the shader's program data; the blob and its index live for one read.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class IDecompressor;

// The shader compiler platform of each renderer kind; kinds without a platform of their own get
// kShaderPlatformNone, and so does every kind past the table.
const int kRendererKindCount = 23;
const uint32_t kShaderPlatformNone = 20;
extern const uint32_t kRendererToShaderCompilerPlatform[kRendererKindCount];
uint32_t GetShaderCompilerPlatform(int rendererKind);

// The four index arrays run in parallel, one entry per platform: entry i is the LZ4 block of
// compressedLengths[i] bytes at offsets[i] of the blob, decoding to decompressedLengths[i] bytes.
struct ShaderBlobIndex
{
    explicit ShaderBlobIndex(MemoryLabel label = kMemTempAlloc)
        : platforms(label), offsets(label), compressedLengths(label), decompressedLengths(label), compressedBlob(label)
    {
    }

    dynamic_array<uint32_t> platforms;
    dynamic_array<uint32_t> offsets;
    dynamic_array<uint32_t> compressedLengths;
    dynamic_array<uint32_t> decompressedLengths;
    dynamic_array<uint8_t> compressedBlob;
};

// The entry to load on a device of the renderer kind: the first entry of its platform, else 0
// with an error. Kind 4 (no device) takes entry 0 without a word.
uint32_t GetShaderBlobPlatformIndex(const dynamic_array<uint32_t>& platforms, int rendererKind);
// The same for the backend device (kind 4 when there is none).
uint32_t GetShaderBlobPlatformIndex(const dynamic_array<uint32_t>& platforms);

// Fills programData with one entry. An entry with a zero length or an offset outside the blob is
// skipped and the data kept; an entry that runs past the blob or does not decode to its full
// length is an error that leaves programData empty.
void DecompressShaderBlobEntry(IDecompressor& decoder, const dynamic_array<uint8_t>& compressedBlob,
                               dynamic_array<uint8_t>& programData, uint32_t decompressedLength,
                               uint32_t compressedLength, uint32_t offset);

// Picks the device's entry and decodes it into programData; an empty index changes nothing.
// Index arrays too short for the chosen entry are an error that leaves programData empty.
void LoadShaderBlobEntry(const ShaderBlobIndex& index, dynamic_array<uint8_t>& programData, int rendererKind);
void LoadShaderBlobEntry(const ShaderBlobIndex& index, dynamic_array<uint8_t>& programData);
