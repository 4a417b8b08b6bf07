#pragma once
// The precomputed blocks of one loaded GI system, owned by the record, and the albedo and emission
// buffers built from them on first use.
#include <cstdint>

struct GITexelImage;
namespace Geo
{
class GeoRGBXTexture;
}
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct ClusterAlbedoWorkspaceMaterialData;
} // namespace Enlighten

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    void* visibilityData = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* clusterAlbedoMaterialData = nullptr;
    Geo::GeoRGBXTexture* rgbxTexture = nullptr;
    GITexelImage* chartMap = nullptr;
    void* albedoTextureData = nullptr;   // width x height x 4 bytes, 8-bit RGBA
    void* emissiveTextureData = nullptr; // width x height x 8 bytes, four half floats per texel
    void* dynamicMaterialWorkspace = nullptr;
    void* albedoBuffer = nullptr;
    void* emissiveBuffer = nullptr;

    // Each builds the buffers first when it is null; null when that fails.
    void* GetAlbedoTextureData();
    void* GetEmissiveTextureData();
    void* GetDynamicMaterialWorkspace();
    void* GetAlbedoBuffer();
    void* GetEmissiveBuffer();
    // The system's output size as the kit reports it; false without a system core.
    bool GetOutputSize(int32_t& width, int32_t& height) const;

    // False unless the system core, the cluster albedo data and the input workspace are all present and
    // all five buffers could be made.
    bool AllocateBuffers();
    void ReleaseBuffers();
    // Frees every block and buffer; every field ends null.
    void Release();
};

struct ProbeSetPositions;
namespace Enlighten
{
struct RadProbeSetCore;
}

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    void Release();
};
