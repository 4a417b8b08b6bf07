// Building and releasing a system's buffers and blocks.
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <cstring>

#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoMemory.h"

namespace
{
// Manages the memory of one loaded system: five working buffers made together on first use, and
// the precomputed blocks they are built from. The accessors go through one helper that calls
// AllocateBuffers when the wanted field is null. Allocation is all or nothing, so the buffers are
// either all present or all null afterwards. Release ends a record's use by freeing blocks and
// buffers and clearing the pointers.
template <typename Get> void* WithBuffers(RadiosityData& data, void* field, Get get)
{
    if (field == nullptr && !data.AllocateBuffers())
        return nullptr;
    // `field` is a copy taken before the allocation and would still be null here, so the callback
    // reads the member again.
    return get();
}
} // namespace

void* RadiosityData::GetAlbedoTextureData()
{
    return WithBuffers(*this, albedoTextureData, [this] { return albedoTextureData; });
}
void* RadiosityData::GetEmissiveTextureData()
{
    return WithBuffers(*this, emissiveTextureData, [this] { return emissiveTextureData; });
}
void* RadiosityData::GetDynamicMaterialWorkspace()
{
    return WithBuffers(*this, dynamicMaterialWorkspace, [this] { return dynamicMaterialWorkspace; });
}
void* RadiosityData::GetAlbedoBuffer()
{
    return WithBuffers(*this, albedoBuffer, [this] { return albedoBuffer; });
}
void* RadiosityData::GetEmissiveBuffer()
{
    return WithBuffers(*this, emissiveBuffer, [this] { return emissiveBuffer; });
}

bool RadiosityData::GetOutputSize(int32_t& width, int32_t& height) const
{
    return Enlighten::GetTextureSize(systemCore, 1, &width, &height);
}

bool RadiosityData::AllocateBuffers()
{
    // The kit computes the buffer sizes from these blocks, so nothing can be built without them.
    // After Release they are null, and the accessors then return null too.
    if (systemCore == nullptr || clusterAlbedoMaterialData == nullptr || inputWorkspace == nullptr)
        return false;
    // Buffers from an earlier call are dropped first, or overwriting the fields would lose them.
    // Pointers handed out before this call are invalid afterwards.
    ReleaseBuffers();
    dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(
        clusterAlbedoMaterialData,
        Geo::AlignedMalloc(Enlighten::CalcDynamicMaterialWorkspaceSize(clusterAlbedoMaterialData), 16,
                           "dynamicMaterialWorkspaceSize 16"));
    albedoBuffer = Enlighten::CreateAlbedoBuffer(
        inputWorkspace,
        Geo::AlignedMalloc(Enlighten::CalcAlbedoBufferSize(inputWorkspace), 16, "albedoBuffersSize 16"));
    emissiveBuffer = Enlighten::CreateEmissiveBuffer(
        inputWorkspace,
        Geo::AlignedMalloc(Enlighten::CalcEmissiveBufferSize(inputWorkspace), 16, "emissiveBuffersSize 16"));
    int32_t width = 0;
    int32_t height = 0;
    Enlighten::GetTextureSize(systemCore, 1, &width, &height);
    // Widened before multiplying, so the product isn't limited to 32 bits. A 4 x 4 output has 16
    // texels: 64 bytes of albedo and 128 of emission.
    size_t texels = size_t(width) * size_t(height);
    albedoTextureData = Geo::AlignedMalloc(texels * 4, 16, "width * height * sizeA 16");
    emissiveTextureData = Geo::AlignedMalloc(texels * 8, 16, "width * height * sizeE 16");
    // Both images start as zeros, so whatever reads them before the first render sees black
    // instead of leftover memory.
    if (albedoTextureData != nullptr)
        memset(albedoTextureData, 0, texels * 4);
    if (emissiveTextureData != nullptr)
        memset(emissiveTextureData, 0, texels * 8);
    if (dynamicMaterialWorkspace && albedoBuffer && emissiveBuffer && albedoTextureData && emissiveTextureData)
        return true;
    // A partial set would make the accessors hand out some buffers and not others: drop them all.
    ReleaseBuffers();
    return false;
}

void RadiosityData::ReleaseBuffers()
{
    Geo::AlignedFree(dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    Geo::AlignedFree(albedoBuffer, "albedoBuffer");
    Geo::AlignedFree(emissiveBuffer, "emissiveBuffer");
    Geo::AlignedFree(albedoTextureData, "albedoTextureData");
    Geo::AlignedFree(emissiveTextureData, "emissiveTextureData");
    // Null is what makes the next accessor call build the buffers again.
    dynamicMaterialWorkspace = albedoBuffer = emissiveBuffer = albedoTextureData = emissiveTextureData = nullptr;
}

void RadiosityData::Release()
{
    Enlighten::DeleteInputWorkspace(inputWorkspace);
    Geo::AlignedFree(visibilityData, "VisibilityData");
    Enlighten::DeleteRadSystemCore(systemCore);
    Enlighten::DeleteClusterAlbedoWorkspaceMaterialData(clusterAlbedoMaterialData);
    // A member call needs an object, and a record may have no such texture.
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    GITexelImage::Release(chartMap);
    ReleaseBuffers();
    // Clearing the fields keeps a second Release from freeing the same blocks again.
    inputWorkspace = nullptr;
    visibilityData = nullptr;
    systemCore = nullptr;
    clusterAlbedoMaterialData = nullptr;
    rgbxTexture = nullptr;
    chartMap = nullptr;
}

void ProbeSetData::Release()
{
    // The core and the positions are separate allocations, each returned through its own function.
    Enlighten::DeleteRadProbeSetCore(probeSetCore);
    ProbeSetPositions::Destroy(positions);
    probeSetCore = nullptr;
    positions = nullptr;
}
