// The realtime GI manager's albedo and emission: systems re-rendered with the meta pass within a
// budget, the fast path of an animated emission colour, and the send of a system's buffers.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoMemory.h"

namespace
{
// Carries the two 64-bit halves over unchanged, so GuidOfHash gives back the same guid. A system's
// guid is its input hash in another type, which is why it can be looked up in the scene mapping.
Hash128 HashOfGuid(const Geo::GeoGuid& guid)
{
    return Hash128(guid.A, guid.B);
}

Geo::GeoGuid GuidOfHash(const Hash128& hash)
{
    return Geo::GeoGuid{hash.u64[0], hash.u64[1]};
}

// Temporary pixels of a re-render, freed on every way out.
struct TempPixels
{
    // Running out of memory leaves data null, so a caller has to test data before rendering into
    // it.
    explicit TempPixels(size_t bytes)
        : data(AllocateMemory(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__))
    {
    }
    ~TempPixels() { FreeMemory(data, kMemTempAlloc); }
    // A copy would free the same block a second time.
    TempPixels(const TempPixels&) = delete;
    TempPixels& operator=(const TempPixels&) = delete;
    void* data;
};

// Describes tightly packed rows: 64 texels of 4 bytes give a stride of 256, of 8 bytes 512. The
// pixels are pointed to, not copied, so they must outlive the use of the result.
Enlighten::TextureParameters TextureOf(const void* pixels, int32_t width, int32_t height, int32_t texelBytes)
{
    Enlighten::TextureParameters texture;
    texture.pixels = pixels;
    texture.width = width;
    texture.height = height;
    texture.rowStride = width * texelBytes;
    return texture;
}
} // namespace

// Moves systems from the re-render queue to the albedo queue until the queue is empty or the
// budget is spent. True means nothing is left. The clock is read after a system is done, so even a
// budget of 0 handles one system per call.
bool EnlightenRuntimeManager::ProcessPendingRerenders(int32_t budgetMs)
{
    const uint64_t start = MachTicksToNanoseconds(GetMonotonicTicks());
    const GIRuntimeInputs inputs = Inputs();
    for (;;)
    {
        if (m_PendingRerender.empty())
            return true;
        // Taken by value because the erase below destroys the element it came from.
        const Geo::GeoGuid guid = *m_PendingRerender.begin();
        // A system that fails leaves the queue too, so it cannot block the ones behind it; it is
        // tried again only after being queued again.
        if (RerenderSystem(guid, inputs))
            m_PendingAlbedo.insert(guid);
        m_PendingRerender.erase(m_PendingRerender.begin());
        if (MachTicksToNanoseconds(GetMonotonicTicks()) - start >= uint64_t(budgetMs) * 1000000u)
            return m_PendingRerender.empty();
    }
}

// Renders into temporary pixels, copies them to the system's stored textures, then rebuilds the
// kit buffers from those textures. Nothing is sent here: true lets the caller queue the system,
// and ApplyAlbedo does the send.
bool EnlightenRuntimeManager::RerenderSystem(const Geo::GeoGuid& guid, const GIRuntimeInputs& inputs)
{
    auto hash = m_SystemGuidToHash.find(guid);
    RadiosityData* data = hash != m_SystemGuidToHash.end() ? m_DataStore.FindSystem(hash->second) : nullptr;
    // The material workspace and the cluster material data are not used in this method, but
    // ApplyAlbedo refuses a system without them, so such a system is not rendered for nothing.
    if (data == nullptr || data->GetAlbedoTextureData() == nullptr || data->GetEmissiveTextureData() == nullptr ||
        data->GetAlbedoBuffer() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->clusterAlbedoMaterialData == nullptr)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    if (!data->GetOutputSize(width, height) || width <= 0 || height <= 0 || inputs.renderAlbedo == nullptr)
        return false;

    // The system's renderers, each placed by its rectangle in the system's output.
    std::vector<GIMetaPassRenderer> renderers;
    // Without a mapping, or for a system it does not know, the list stays empty and the render is
    // still requested.
    const EnlightenSceneMapping* mapping = inputs.sceneMapping;
    const int systemIndex = mapping != nullptr ? mapping->FindSystemIndexByInputHash(HashOfGuid(guid)) : -1;
    const EnlightenRendererInformation* first = systemIndex >= 0 ? mapping->GetRendererOfSystem(systemIndex) : nullptr;
    const int count = first != nullptr ? mapping->GetRendererCountOfSystem(systemIndex) : 0;
    for (int i = 0; i < count; ++i)
    {
        GIMetaPassRenderer entry;
        entry.instanceID = first[i].renderer.GetInstanceID();
        entry.realtimeLightmapST = first[i].dynamicLightmapSTInSystem;
        renderers.push_back(entry);
    }

    const size_t texels = size_t(width) * size_t(height);
    {
        // The render is requested at twice the output size, but the target holds one texel per
        // output texel. A 64 x 32 output asks for 128 x 64 and provides 64 * 32 * 4 = 8192 bytes,
        // so the callback has to write at output size.
        TempPixels albedo(texels * 4);
        if (albedo.data == nullptr || !inputs.renderAlbedo(2 * width, 2 * height, renderers.data(), renderers.size(),
                                                           static_cast<uint8_t*>(albedo.data), 1, 1, kGIMetaAlbedo,
                                                           true, data->chartMap, inputs.metaPass))
            return false;
        // Copied only after the render succeeded, so a failed one leaves the stored albedo as it
        // was.
        memcpy(data->albedoTextureData, albedo.data, texels * 4);
    }
    if (inputs.enableRealtimeLightmaps && inputs.renderEmission != nullptr)
    {
        // Emission takes four 16-bit channels, 8 bytes a texel: 16384 bytes for a 64 x 32 output.
        // A failure here returns before either kit buffer is rebuilt.
        TempPixels emission(texels * 8);
        if (emission.data == nullptr ||
            !inputs.renderEmission(2 * width, 2 * height, renderers.data(), renderers.size(),
                                   static_cast<uint16_t*>(emission.data), 1, 1, kGIMetaEmission, true, data->chartMap,
                                   inputs.metaPass))
            return false;
        memcpy(data->emissiveTextureData, emission.data, texels * 8);
    }
    else
    {
        // Cleared rather than left alone, or emission from an earlier render would go on lighting
        // the scene.
        memset(data->emissiveTextureData, 0, texels * 8);
    }
    // Both must reach the kit: an albedo buffer left stale would be sent as if it were new.
    const bool albedoOk = Enlighten::InitialiseAlbedoBufferFromTexture(
        data->inputWorkspace, TextureOf(data->albedoTextureData, width, height, 4), data->albedoBuffer);
    // Held in its own variable so that this conversion runs even when the albedo one failed.
    const bool emissionOk = Enlighten::InitialiseEmissiveBufferFromTexture(
        data->inputWorkspace, TextureOf(data->emissiveTextureData, width, height, 8), data->emissiveBuffer);
    return albedoOk && emissionOk;
}

// Changes the emission of one renderer without a meta pass: the colour goes into the system's
// dynamic material workspace, the emissive buffer is refilled from the stored texture, and the
// system is queued for a send. False means nothing was queued.
bool EnlightenRuntimeManager::UpdateMaterialEmission(Object* renderer, const ColorRGBA& color)
{
    const EnlightenSceneMapping* mapping = Inputs().sceneMapping;
    const EnlightenRendererInformation* info =
        mapping != nullptr ? mapping->FindRenderer(renderer != nullptr ? renderer->GetInstanceID() : 0) : nullptr;
    // The id indexes m_Systems below, so a negative or too large one is turned away first.
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping->m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping->m_Systems[size_t(info->systemId)];
    RadiosityData* data = m_DataStore.FindSystem(system.radiositySystemHash);
    int32_t width = 0;
    int32_t height = 0;
    if (data == nullptr || data->GetEmissiveTextureData() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->clusterAlbedoMaterialData == nullptr ||
        !data->GetOutputSize(width, height))
        return false;
    // The kit gets linear values, so the three colour channels are converted here; alpha is not
    // passed on.
    const float linear[3] = {GammaToLinearSpaceForDecode(color.r), GammaToLinearSpaceForDecode(color.g),
                             GammaToLinearSpaceForDecode(color.b)};
    // Scratch memory sized by the system's material data. The two kit calls share it, so it must
    // live until the second has returned.
    const size_t lookupBytes = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->clusterAlbedoMaterialData);
    void* lookup = Geo::AlignedMalloc(lookupBytes, 16,
                                      "Enlighten::CalcMaterialGuidsLookupWorkspaceSize(radData->materialData) 16");
    const Geo::GeoGuid instance = GuidOfHash(info->instanceHash);
    const Geo::GeoGuid all{~uint64_t(0), ~uint64_t(0)};
    const bool dynamic = Enlighten::InitialiseMaterialEmissiveAsDynamic(
        data->clusterAlbedoMaterialData, data->dynamicMaterialWorkspace, lookup, instance, all, all);
    // The colour is set only once the material has been made dynamic. Joining the results here
    // instead of returning early lets the free below run on every outcome.
    const bool coloured =
        dynamic && Enlighten::SetMaterialEmissiveColour(data->clusterAlbedoMaterialData, data->dynamicMaterialWorkspace,
                                                        lookup, instance, all, all, linear);
    Geo::AlignedFree(lookup, "emissiveWorkspaceMemory");
    if (!coloured)
        return false;
    if (!Enlighten::InitialiseEmissiveBufferFromTexture(
            data->inputWorkspace, TextureOf(data->emissiveTextureData, width, height, 8), data->emissiveBuffer))
        return false;
    // The queue is keyed by input hash, while the data store above was searched by radiosity hash;
    // swapping them would queue a system that ApplyAlbedo cannot find.
    m_PendingAlbedo.insert(GuidOfHash(system.inputSystemHash));
    return true;
}

bool EnlightenRuntimeManager::ApplyAlbedo(const Geo::GeoGuid& system)
{
    return ApplyAlbedo(system, true);
}

// Finds the system's data by guid, brings its two buffers up to date and hands them to the kit
// manager. SendPendingAlbedo passes false for logFailure once a system's failure has been
// reported, so a lasting failure does not fill the log.
bool EnlightenRuntimeManager::ApplyAlbedo(const Geo::GeoGuid& system, bool logFailure)
{
    auto hash = m_SystemGuidToHash.find(system);
    // An unknown guid falls back to a default hash, and that is the hash the message then shows.
    const Hash128 systemHash = hash != m_SystemGuidToHash.end() ? hash->second : Hash128();
    RadiosityData* data = m_DataStore.FindSystem(systemHash);
    if (data == nullptr)
    {
        if (logFailure)
            ErrorString(
                FormatString("Failed to apply albedo. SystemCoreData %s not found.", systemHash.ToHexString().c_str())
                    .c_str());
        return false;
    }
    if (m_UpdateManager == nullptr || data->albedoBuffer == nullptr || data->emissiveBuffer == nullptr ||
        data->dynamicMaterialWorkspace == nullptr || data->clusterAlbedoMaterialData == nullptr)
    {
        if (logFailure)
            ErrorString(FormatString("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p "
                                     "materialData:%p.",
                                     data->albedoBuffer, data->emissiveBuffer, data->dynamicMaterialWorkspace,
                                     static_cast<void*>(data->clusterAlbedoMaterialData))
                            .c_str());
        return false;
    }
    // The dynamic material values, such as a colour set by UpdateMaterialEmission, have to be in
    // both buffers before SetSystemAlbedoData receives them.
    Enlighten::UpdateAlbedoBuffer(data->dynamicMaterialWorkspace, data->clusterAlbedoMaterialData, data->albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(data->dynamicMaterialWorkspace, data->clusterAlbedoMaterialData,
                                    data->emissiveBuffer);
    m_UpdateManager->SetSystemAlbedoData(system, data->albedoBuffer, data->emissiveBuffer, nullptr, 1);
    return true;
}
