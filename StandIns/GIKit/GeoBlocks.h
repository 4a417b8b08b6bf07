#pragma once
// The kit's precomputed GI blocks in the stand-in's own layout. Every block is one header and its
// payload, all little-endian:
//
//   offset  width  field
//   0       4      magic 0x424B4947 ("GIKB" in file order)
//   4       4      kind (GeoBlockKind)
//   8       16     GUID of the system or probe set (two 64-bit words)
//   24      4      width, signed (texels of the system's output; 0 for probe sets)
//   28      4      height, signed
//   32      4      count, unsigned (probes of a probe set; 0 otherwise)
//   36      4      payload size in bytes, unsigned
//   40      ...    payload (opaque to everyone; for an RGBX texture width x height 32-bit texels)
//
// Visibility data is not a block: a 32-bit length, then that many bytes.
// Readers return null for a wrong magic or kind, a variant other than the default, sizes outside the
// limits below, a payload that does not match an RGBX texture's size, or a stream that runs short
// (its IsOk is tested at the end). They never log: the engine reports the file.
#include <cstddef>
#include <cstdint>

#include "StandIns/GIKit/GeoStream.h"

namespace Geo
{
inline constexpr uint32_t kGeoBlockMagic = 0x424B4947u;
inline constexpr int32_t kGeoBlockMaxSide = 8192;
inline constexpr uint32_t kGeoBlockMaxCount = 1u << 20;
inline constexpr uint32_t kGeoBlockMaxPayload = 256u << 20;
inline constexpr uint32_t kGeoBlockHeaderSize = 40;

enum GeoBlockKind : uint32_t
{
    kGeoBlockInputWorkspace = 1,
    kGeoBlockSystemCore = 2,
    kGeoBlockProbeSetCore = 3,
    kGeoBlockClusterAlbedoMaterial = 4,
    kGeoBlockRGBXTexture = 5,
};

// The variant names by index; an index above 5 is "nil". The default variant (-1) is "neo".
const char* GetDataVariantName(int32_t variant);
inline constexpr int32_t kDefaultDataVariant = 5;

struct GeoBlock
{
    uint32_t kind = 0;
    GeoGuid guid;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t count = 0;
    uint32_t payloadBytes = 0;
    uint8_t* payload = nullptr;
};

// Writes one block; false when the stream took fewer bytes.
bool WriteBlock(IGeoStream& stream, GeoBlockKind kind, const GeoGuid& guid, int32_t width, int32_t height,
                uint32_t count, const void* payload, uint32_t payloadBytes);
bool WriteVisibilityData(IGeoStream& stream, const void* bytes, uint32_t length);

class GeoRGBXTexture
{
public:
    // Reads an RGBX block (variant -1 or the default's index); false leaves the texture empty.
    bool Load(IGeoInputStream& stream, int32_t variant);
    // Frees the pixels and the texture itself (made with Create).
    void Release();
    static GeoRGBXTexture* Create();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint32_t* GetPixels() const { return m_Pixels; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Pixels = nullptr;
};
} // namespace Geo

namespace Enlighten
{
struct InputWorkspace : Geo::GeoBlock
{
};
struct RadSystemCore : Geo::GeoBlock
{
};
struct RadProbeSetCore : Geo::GeoBlock
{
};
struct ClusterAlbedoWorkspaceMaterialData : Geo::GeoBlock
{
};

InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, int32_t variant);
RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, int32_t variant);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, int32_t variant);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream);
// The bytes after the length, in a 16-byte aligned block of kit memory (free with Geo::AlignedFree).
void* ReadVisibilityData(Geo::IGeoInputStream& stream, uint32_t* length = nullptr);

void DeleteInputWorkspace(InputWorkspace* block);
void DeleteRadSystemCore(RadSystemCore* block);
void DeleteRadProbeSetCore(RadProbeSetCore* block);
void DeleteClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* block);

// Workspaces and buffers the engine allocates for the kit (sizes in bytes; 0 for a null block). The
// create calls lay their header into the given memory and return it, or null for null arguments.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material);
void* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* material, void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
void* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
void* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material);
// Albedo and emission from the engine's textures. The albedo buffer keeps the texels (4 bytes each)
// after its 16-byte header, the emissive buffer 8 bytes each; a texture of another size than the
// input workspace, or a missing argument, is refused.
struct TextureParameters
{
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowStride = 0; // bytes
};
bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, const TextureParameters& texture,
                                       void* albedoBuffer);
bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, const TextureParameters& texture,
                                         void* emissiveBuffer);
// A dynamic emissive material: the stand-in keeps the last colour (three floats, then 1) in the
// workspace's header, where tests read it.
bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData* material, void* dynamicWorkspace,
                                         void* lookupWorkspace, const Geo::GeoGuid& instance, const Geo::GeoGuid& mesh,
                                         const Geo::GeoGuid& materialGuid);
bool SetMaterialEmissiveColour(const ClusterAlbedoWorkspaceMaterialData* material, void* dynamicWorkspace,
                               void* lookupWorkspace, const Geo::GeoGuid& instance, const Geo::GeoGuid& mesh,
                               const Geo::GeoGuid& materialGuid, const float* colour);
// Albedo and emission of the dynamic materials into the buffers: true when every argument is there.
bool UpdateAlbedoBuffer(const void* dynamicWorkspace, const ClusterAlbedoWorkspaceMaterialData* material,
                        void* albedoBuffer);
bool UpdateEmissiveBuffer(const void* dynamicWorkspace, const ClusterAlbedoWorkspaceMaterialData* material,
                          void* emissiveBuffer);

// The system's output size for an output kind; false for a null core.
bool GetTextureSize(const RadSystemCore* core, int32_t outputKind, int32_t* width, int32_t* height);
} // namespace Enlighten
