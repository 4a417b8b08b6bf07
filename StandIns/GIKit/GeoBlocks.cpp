// Reading and writing the stand-in's blocks; see GeoBlocks.h for the layout and the checks.
#include "StandIns/GIKit/GeoBlocks.h"

#include <cstring>
#include <new>
#include <vector>

#include "StandIns/GIKit/GeoMemory.h"

namespace Geo
{
namespace
{
// Reads and writes the kit's blocks and sizes and fills the buffers derived from them. A block
// read runs ReadHeader, which applies the limits before any memory is taken, then ReadPayload, and
// only then makes the object, so a failure has at most one payload to free. Visibility data skips
// the header but shares ReadPayload. This struct is copied to and from the stream as raw bytes, so
// its field order and widths are the format. Each Create call clears as many bytes as its Calc
// partner returns, so both must be given the same block.
struct BlockHeader
{
    uint32_t magic;
    uint32_t kind;
    uint64_t guidA;
    uint64_t guidB;
    int32_t width;
    int32_t height;
    uint32_t count;
    uint32_t payloadBytes;
};
// Raw copying needs a struct without padding: the two leading 32-bit words put guidA at offset 8,
// and the fields add up to 4+4+8+8+4+4+4+4 = 40.
static_assert(sizeof(BlockHeader) == kGeoBlockHeaderSize, "the block header is 40 bytes");

// Only -1 and 5 pass. Another negative such as -2 is refused here, although GetDataVariantName
// gives it the default's name.
bool VariantIsDefault(int32_t variant)
{
    return variant == -1 || variant == kDefaultDataVariant;
}

// Reads `size` bytes into kit memory a slice at a time, so that a payload size larger than the stream
// fails at the short read instead of reserving that much memory first.
uint8_t* ReadPayload(IGeoInputStream& stream, uint32_t size, const char* tag)
{
    const size_t kSlice = size_t(1) << 20;
    std::vector<uint8_t> staged;
    // Payloads up to 1 MiB are read straight into kit memory. Larger ones are staged first, so the
    // kit allocation happens only once all their bytes have arrived.
    if (size > kSlice)
    {
        size_t done = 0;
        while (done < size)
        {
            size_t piece = size - done < kSlice ? size - done : kSlice;
            // A payload of 2.5 MiB arrives as pieces of 1, 1 and 0.5 MiB. Growing the vector may
            // move it, so the target address is taken after the resize.
            staged.resize(done + piece);
            if (stream.Read(staged.data() + done, 1, piece) != piece)
                return nullptr;
            done += piece;
        }
    }
    // A size of 0 still asks for memory. AnsiAllocator serves it as one byte, so null means a
    // failure and not an empty payload.
    uint8_t* memory = static_cast<uint8_t*>(AlignedMalloc(size, 16, tag));
    if (memory == nullptr)
        return nullptr;
    if (size > kSlice)
        memcpy(memory, staged.data(), size);
    else if (size > 0 && stream.Read(memory, 1, size) != size)
    {
        AlignedFree(memory, tag);
        return nullptr;
    }
    return memory;
}

// The header may be partly or wholly filled when this returns false, so callers use it only after
// true.
bool ReadHeader(IGeoInputStream& stream, GeoBlockKind kind, BlockHeader& header)
{
    if (stream.Read(&header, sizeof(header), 1) != 1)
        return false;
    if (header.magic != kGeoBlockMagic || header.kind != kind)
        return false;
    // The sides are signed, so negatives must go here, before the size product below converts them
    // to unsigned.
    if (header.width < 0 || header.height < 0 || header.width > kGeoBlockMaxSide || header.height > kGeoBlockMaxSide)
        return false;
    if (header.count > kGeoBlockMaxCount || header.payloadBytes > kGeoBlockMaxPayload)
        return false;
    // The product is taken in 64 bits. The largest texture, 8192 x 8192 x 4 = 268435456 bytes, is
    // exactly the payload limit. For the other kinds the payload size is not tied to width and
    // height.
    if (kind == kGeoBlockRGBXTexture && uint64_t(header.payloadBytes) != uint64_t(header.width) * header.height * 4)
        return false;
    return true;
}

// The caller owns the result and frees it through the Delete function of its type. One tag serves
// both the payload and the object, and DeleteBlock is given the same one.
template <typename Block> Block* ReadBlock(IGeoInputStream& stream, GeoBlockKind kind, const char* tag)
{
    BlockHeader header;
    if (!ReadHeader(stream, kind, header))
        return nullptr;
    uint8_t* payload = ReadPayload(stream, header.payloadBytes, tag);
    // The stream state is tested even when all bytes came, so a complete payload can still be
    // dropped here. AlignedFree ignores the null of a failed read.
    if (payload == nullptr || !stream.IsOk())
    {
        AlignedFree(payload, tag);
        return nullptr;
    }
    Block* block = GeoNew<Block>(tag);
    // The object is a second allocation and can fail alone: with FailAfter(1) the payload succeeds
    // and this returns null, so the payload must be freed.
    if (block == nullptr)
    {
        AlignedFree(payload, tag);
        return nullptr;
    }
    block->kind = header.kind;
    block->guid.A = header.guidA;
    block->guid.B = header.guidB;
    block->width = header.width;
    block->height = header.height;
    block->count = header.count;
    block->payloadBytes = header.payloadBytes;
    block->payload = payload;
    return block;
}

template <typename Block> void DeleteBlock(Block* block, const char* tag)
{
    if (block == nullptr)
        return;
    // Blocks have no destructor that frees the payload, and the pointer to it lives in the block,
    // so the payload goes first.
    AlignedFree(block->payload, tag);
    GeoDelete(block, tag);
}
} // namespace

const char* GetDataVariantName(int32_t variant)
{
    static const char* const kNames[] = {"ref", "sse", "nil", "nil", "nil", "neo"};
    // Every negative index becomes 5, which also keeps the lookup below from reading before the
    // table.
    if (variant < 0)
        variant = kDefaultDataVariant;
    return variant > 5 ? "nil" : kNames[variant];
}

// The values are written unchecked; limits apply on reading, so a width of 8193 can be written but
// ReadHeader refuses it. If the payload write fails, the header is already in the stream.
bool WriteBlock(IGeoStream& stream, GeoBlockKind kind, const GeoGuid& guid, int32_t width, int32_t height,
                uint32_t count, const void* payload, uint32_t payloadBytes)
{
    BlockHeader header{kGeoBlockMagic, kind, guid.A, guid.B, width, height, count, payloadBytes};
    if (stream.Write(&header, sizeof(header), 1) != 1)
        return false;
    return payloadBytes == 0 || stream.Write(payload, 1, payloadBytes) == payloadBytes;
}

bool WriteVisibilityData(IGeoStream& stream, const void* bytes, uint32_t length)
{
    if (stream.Write(&length, 4, 1) != 1)
        return false;
    // With length 0 the pointer is not used and may be null.
    return length == 0 || stream.Write(bytes, 1, length) == length;
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    return GeoNew<GeoRGBXTexture>("GeoRGBXTexture");
}

bool GeoRGBXTexture::Load(IGeoInputStream& stream, int32_t variant)
{
    if (!VariantIsDefault(variant))
        return false;
    BlockHeader header;
    if (!ReadHeader(stream, kGeoBlockRGBXTexture, header))
        return false;
    uint8_t* pixels = ReadPayload(stream, header.payloadBytes, "GeoRGBXTexture pixels");
    if (pixels == nullptr || !stream.IsOk())
    {
        AlignedFree(pixels, "GeoRGBXTexture pixels");
        return false;
    }
    // The old pixels are freed only after the new ones have passed every check, so a failed reload
    // keeps the earlier image and size. On a first load this frees null.
    AlignedFree(m_Pixels, "GeoRGBXTexture pixels");
    m_Pixels = reinterpret_cast<uint32_t*>(pixels);
    m_Width = header.width;
    m_Height = header.height;
    return true;
}

// The object destroys itself here, so the caller's pointer is dead afterwards.
void GeoRGBXTexture::Release()
{
    AlignedFree(m_Pixels, "GeoRGBXTexture pixels");
    m_Pixels = nullptr;
    GeoDelete(this, "GeoRGBXTexture");
}
} // namespace Geo

namespace Enlighten
{
using namespace Geo;

InputWorkspace* ReadInputWorkspace(IGeoInputStream& stream, int32_t variant)
{
    // A refused variant returns before the stream is touched, so the read position does not move.
    return VariantIsDefault(variant) ? ReadBlock<InputWorkspace>(stream, kGeoBlockInputWorkspace, "InputWorkspace")
                                     : nullptr;
}

RadSystemCore* ReadRadSystemCore(IGeoInputStream& stream, int32_t variant)
{
    return VariantIsDefault(variant) ? ReadBlock<RadSystemCore>(stream, kGeoBlockSystemCore, "RadSystemCore") : nullptr;
}

RadProbeSetCore* ReadRadProbeSetCore(IGeoInputStream& stream, int32_t variant)
{
    return VariantIsDefault(variant) ? ReadBlock<RadProbeSetCore>(stream, kGeoBlockProbeSetCore, "RadProbeSetCore")
                                     : nullptr;
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(IGeoInputStream& stream)
{
    return ReadBlock<ClusterAlbedoWorkspaceMaterialData>(stream, kGeoBlockClusterAlbedoMaterial,
                                                         "ClusterAlbedoWorkspaceMaterialData");
}

void* ReadVisibilityData(IGeoInputStream& stream, uint32_t* length)
{
    uint32_t size = 0;
    // The length is checked against the 256 MiB limit before ReadPayload allocates for it.
    if (stream.Read(&size, 4, 1) != 1 || size > kGeoBlockMaxPayload)
        return nullptr;
    uint8_t* bytes = ReadPayload(stream, size, "VisibilityData");
    if (bytes == nullptr || !stream.IsOk())
    {
        AlignedFree(bytes, "VisibilityData");
        return nullptr;
    }
    // The length is stored only on success; after a null result the caller's variable is
    // unchanged.
    if (length != nullptr)
        *length = size;
    return bytes;
}

void DeleteInputWorkspace(InputWorkspace* block)
{
    DeleteBlock(block, "InputWorkspace");
}
void DeleteRadSystemCore(RadSystemCore* block)
{
    DeleteBlock(block, "RadSystemCore");
}
void DeleteRadProbeSetCore(RadProbeSetCore* block)
{
    DeleteBlock(block, "RadProbeSetCore");
}
void DeleteClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* block)
{
    DeleteBlock(block, "ClusterAlbedoWorkspaceMaterialData");
}

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material)
{
    return material ? 16 + size_t(material->payloadBytes) : 0;
}

// The memory stays the caller's and must hold at least the size calculated above, all of which is
// cleared.
void* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* material, void* memory)
{
    if (material == nullptr || memory == nullptr)
        return nullptr;
    memset(memory, 0, CalcDynamicMaterialWorkspaceSize(material));
    return memory;
}

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    // A 64 x 32 workspace needs 16 + 2048 x 4 = 8208 bytes here, and 16 + 2048 x 8 = 16400 for the
    // emissive buffer.
    return workspace ? 16 + size_t(workspace->width) * size_t(workspace->height) * 4 : 0;
}

void* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    memset(memory, 0, CalcAlbedoBufferSize(workspace));
    return memory;
}

size_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return workspace ? 16 + size_t(workspace->width) * size_t(workspace->height) * 8 : 0;
}

void* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    memset(memory, 0, CalcEmissiveBufferSize(workspace));
    return memory;
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material)
{
    // The size is fixed; the block only decides between 16 and 0.
    return material ? 16 : 0;
}

namespace
{
bool CopyTexture(const InputWorkspace* workspace, const TextureParameters& texture, void* buffer, size_t texelBytes)
{
    if (workspace == nullptr || buffer == nullptr || texture.pixels == nullptr || texture.width != workspace->width ||
        texture.height != workspace->height || size_t(texture.rowStride) < size_t(texture.width) * texelBytes)
        return false;
    const size_t rowBytes = size_t(texture.width) * texelBytes;
    // Source rows may be padded, but the buffer's rows are packed. With width 64, 4-byte texels
    // and a stride of 300, row 1 is read at byte 300 and written at 16 + 256 = 272. The 16 header
    // bytes are left alone.
    for (int32_t y = 0; y < texture.height; ++y)
        memcpy(static_cast<uint8_t*>(buffer) + 16 + size_t(y) * rowBytes,
               static_cast<const uint8_t*>(texture.pixels) + size_t(y) * size_t(texture.rowStride), rowBytes);
    return true;
}
} // namespace

bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, const TextureParameters& texture,
                                       void* albedoBuffer)
{
    return CopyTexture(workspace, texture, albedoBuffer, 4);
}

bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, const TextureParameters& texture,
                                         void* emissiveBuffer)
{
    return CopyTexture(workspace, texture, emissiveBuffer, 8);
}

// Only the pointers are checked: neither workspace is written and the GUIDs are ignored.
bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData* material, void* dynamicWorkspace,
                                         void* lookupWorkspace, const Geo::GeoGuid&, const Geo::GeoGuid&,
                                         const Geo::GeoGuid&)
{
    return material != nullptr && dynamicWorkspace != nullptr && lookupWorkspace != nullptr;
}

bool SetMaterialEmissiveColour(const ClusterAlbedoWorkspaceMaterialData* material, void* dynamicWorkspace,
                               void* lookupWorkspace, const Geo::GeoGuid&, const Geo::GeoGuid&, const Geo::GeoGuid&,
                               const float* colour)
{
    if (material == nullptr || dynamicWorkspace == nullptr || lookupWorkspace == nullptr || colour == nullptr)
        return false;
    // Only three floats are read from the caller. The 16 bytes written fit even when the
    // material's payload is empty, because the workspace size includes a 16-byte header.
    const float kept[4] = {colour[0], colour[1], colour[2], 1.0f};
    memcpy(dynamicWorkspace, kept, sizeof(kept));
    return true;
}

// The buffer is not written, so texels copied in from a texture stay as they were.
bool UpdateAlbedoBuffer(const void* dynamicWorkspace, const ClusterAlbedoWorkspaceMaterialData* material,
                        void* albedoBuffer)
{
    return dynamicWorkspace != nullptr && material != nullptr && albedoBuffer != nullptr;
}

bool UpdateEmissiveBuffer(const void* dynamicWorkspace, const ClusterAlbedoWorkspaceMaterialData* material,
                          void* emissiveBuffer)
{
    return dynamicWorkspace != nullptr && material != nullptr && emissiveBuffer != nullptr;
}

// The output kind is ignored, so each kind gets the same size. Both result pointers must be valid,
// and they are not written when the core is null.
bool GetTextureSize(const RadSystemCore* core, int32_t, int32_t* width, int32_t* height)
{
    if (core == nullptr)
        return false;
    *width = core->width;
    *height = core->height;
    return true;
}
} // namespace Enlighten
