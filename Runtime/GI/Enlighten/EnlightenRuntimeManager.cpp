// The realtime GI manager: construction and teardown, the per-frame step, albedo sends, solve
// parameters, the environment, and the atlas outputs.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lightmaps/SharedLightmapData.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightFalloffTable.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "StandIns/GIKit/GeoBlocks.h"

namespace
{
// Compared with a strict greater-than, so sending stops once 8,000,000 ns, that is 8 ms, have
// passed.
constexpr uint64_t kAlbedoBudgetNs = 7999999;

uint64_t NowNs()
{
    return MachTicksToNanoseconds(GetMonotonicTicks());
}

Hash128 GuidToHash(const Geo::GeoGuid& guid)
{
    return Hash128(guid.A, guid.B);
}
} // namespace

// Takes a snapshot of the settings one step works with. Without lightmap settings the mapping and
// probe pointers keep their defaults, so users test them for null. The pointers are borrowed from
// the live settings objects and should not be kept beyond the step.
GIRuntimeInputs GatherGIRuntimeInputs()
{
    GIRuntimeInputs inputs;
    if (LightmapSettings* settings = GetLightmapSettings())
    {
        inputs.sceneMapping = &settings->GetEnlightenSceneMapping();
        inputs.lightmapSettings = settings;
        inputs.lightProbes = settings->GetLightProbes();
        inputs.lightProbeData = inputs.lightProbes ? &inputs.lightProbes->GetData() : nullptr;
        const GISettings& gi = settings->GetGISettings();
        inputs.enableRealtimeLightmaps = gi.m_EnableRealtimeLightmaps;
        inputs.bounceScale = gi.m_BounceScale;
        inputs.indirectOutputScale = gi.m_IndirectOutputScale;
        inputs.temporalCoherenceThreshold = gi.m_TemporalCoherenceThreshold;
        inputs.lightmapsMode = settings->GetLightmapsMode();
        inputs.realtimeEnvironment = gi.UsesRealtimeEnvironmentLighting();
    }
    inputs.environment = GatherGIEnvironmentInputs();
    inputs.lightSwitches = GatherGILightHashSettings();
    // The cast gives null when the slot holds no graphics settings, and the CPU usage then keeps
    // its default.
    if (GraphicsSettings* graphics =
            dynamic_object_cast<GraphicsSettings>(GetManagerPtrFromTable(kGraphicsSettingsSlot)))
        inputs.realtimeGICPUUsage = graphics->m_TierSettings[0].realtimeGICPUUsage;
    return inputs;
}

EnlightenRuntimeManager::EnlightenRuntimeManager(int32_t processorCount)
    : m_RealtimeCoefficients(kMemDynamicArray), m_ProcessorCount(processorCount)
{
    // The format must be settled before an atlas is made, because both the texture creation and
    // the row size reported by GetAtlasRowBytes depend on it.
    UpdateIrradianceFormat();
}

// The order matters: the worker writes into atlas pixels and reads system data, so it has to be
// idle before either is freed, and the kit manager goes only after both.
EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    GIRuntimeInputs inputs = Inputs();
    // The probes were given the address of a member of this object, so they must let go of it
    // first.
    if (inputs.lightProbes != nullptr)
        inputs.lightProbes->SetRealtimeCoefficients(nullptr);
    RemoveEverything(true);
    if (m_UpdateManager != nullptr)
    {
        // Passes on the removals just made, then waits until the worker is done with them.
        m_UpdateManager->Update();
        m_UpdateManager->FlushAndWait();
    }
    m_PendingRerender.clear();
    m_PendingAlbedo.clear();
    for (auto& entry : m_Atlases)
    {
        // ReleaseTextures refuses while the atlas counts as used, so the count is forced to zero
        // at teardown.
        entry.second->useCount.store(0);
        entry.second->ReleaseTextures();
        EngineDelete(entry.second, kMemGI);
    }
    m_Atlases.clear();
    m_EnvironmentHash = Hash128();
    m_DataStore.ReleaseAll();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->StopWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_FalloffTable != nullptr)
        m_FalloffTable->Release();
}

// Built on first use and kept until the destructor releases it. A failed allocation returns null
// and caches nothing, so the next call tries again.
OrvixInputLightFalloffTable* EnlightenRuntimeManager::GetInputLightFalloffTable()
{
    if (m_FalloffTable != nullptr)
        return m_FalloffTable;
    static const float kDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f,
                                         0.2857143f,  0.25f,       0.21821789f, 0.18898223f, 0.1611646f,
                                         0.13363062f, 0.10482848f, 0.07142857f};
    float* values = static_cast<float*>(
        AllocateMemory(16 * sizeof(float), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (values == nullptr)
        return nullptr;
    // The loop fills entries 2 to 14 from the 13 distances, so entries 0, 1 and 15 keep this zero.
    memset(values, 0, 16 * sizeof(float));
    // The attenuation function is given the squared distance: entry 8 uses kDistances[6] = 0.25
    // and passes 0.0625.
    for (int i = 2; i <= 14; ++i)
        values[i] = BuiltinLightAttenuation(kDistances[i - 2] * kDistances[i - 2]);
    m_FalloffTable = OrvixInputLightFalloffTable::Create(values);
    return m_FalloffTable;
}

// The struct is copied, so the caller may drop its own, but whatever its pointers refer to must
// stay alive while the override is set. Null goes back to gathering from the live settings.
void EnlightenRuntimeManager::SetInputsOverride(const GIRuntimeInputs* inputs)
{
    m_HasInputsOverride = inputs != nullptr;
    if (inputs != nullptr)
        m_InputsOverride = *inputs;
}

// Without an override the settings are gathered anew on every call, so a method takes one snapshot
// and works from it rather than calling this repeatedly.
GIRuntimeInputs EnlightenRuntimeManager::Inputs() const
{
    return m_HasInputsOverride ? m_InputsOverride : GatherGIRuntimeInputs();
}

// Either format takes 4 bytes a texel, which GetAtlasOutputPointer relies on when it turns a
// column offset into bytes.
void EnlightenRuntimeManager::UpdateIrradianceFormat()
{
    m_IrradianceFormat =
        GetTextureDeviceCaps().IsTextureFormatSupported(kTexFormatRGB9E5) ? kTexFormatRGB9E5 : kTexFormatRGBA32;
}

void EnlightenRuntimeManager::FlushKit()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushAndWait();
}

// Only queues the renderer's system; Update re-renders and sends it within its budgets. False when
// there is no mapping, the renderer has no system, or that system is not registered here.
bool EnlightenRuntimeManager::QueueRendererAlbedoUpdate(int32_t rendererInstanceID)
{
    const EnlightenSceneMapping* mapping = Inputs().sceneMapping;
    if (mapping == nullptr)
        return false;
    Hash128 input = mapping->GetInputSystemHashOfRenderer(rendererInstanceID);
    Geo::GeoGuid guid{input.u64[0], input.u64[1]};
    if (!input.IsValid() || m_SystemGuidToObject.count(guid) == 0)
        return false;
    m_PendingRerender.insert(guid);
    return true;
}

void EnlightenRuntimeManager::QueueAllAlbedoUpdates()
{
    for (auto& entry : m_SystemGuidToObject)
        m_PendingRerender.insert(entry.first);
}

void EnlightenRuntimeManager::InvalidateEnvironment()
{
    // A default hash would not do here: it stands for having no realtime environment, so
    // UpdateEnvironment could find it equal and skip the work.
    m_EnvironmentHash = Hash128(~uint64_t(0), ~uint64_t(0));
}

// Update has already made sure that the kit manager exists; this method uses it without a test of
// its own.
void EnlightenRuntimeManager::SendPendingAlbedo()
{
    if (m_PendingAlbedo.empty())
        return;
    // Each entry is tried once a frame: a system whose albedo cannot be sent stays queued without
    // holding up the ones behind it, and its failure is logged once.
    uint64_t start = NowNs();
    // Works from a copy because successful sends erase from the set during the loop.
    std::vector<Geo::GeoGuid> order(m_PendingAlbedo.begin(), m_PendingAlbedo.end());
    bool ranOut = false;
    for (const Geo::GeoGuid& guid : order)
    {
        if (NowNs() - start > kAlbedoBudgetNs)
        {
            ranOut = true;
            break;
        }
        if (ApplyAlbedo(guid, m_AlbedoFailureLogged.count(guid) == 0))
        {
            // Forgetting the logged failure as well means that a later failure of this system is
            // reported again.
            m_PendingAlbedo.erase(guid);
            m_AlbedoFailureLogged.erase(guid);
        }
        else if (m_AlbedoFailureLogged.insert(guid).second)
        {
            ErrorString("Failed to issue albedo update.");
        }
    }
    // The worker command waits until the queue has drained. When time ran out, the version still
    // rises for what was sent. When only failed systems are left it does not, so a system that
    // keeps failing does not raise it every frame.
    if (m_PendingAlbedo.empty())
    {
        m_UpdateManager->EnqueueWorkerCommand();
        ++m_AlbedoVersion;
    }
    else if (ranOut)
    {
        ++m_AlbedoVersion;
    }
}

// Sends the parameters when forced, when bit 0x40 is set, when one of the three scales differs
// from the inputs, or when the mode is not yet 2. A bounce scale going from 1 to 1.5 is enough on
// its own.
void EnlightenRuntimeManager::UpdateSolveParameters(bool force)
{
    if (m_UpdateManager == nullptr)
        return;
    GIRuntimeInputs inputs = Inputs();
    Enlighten::SolveParameters& p = m_SolveParameters;
    bool changed = p.m_BounceScale != inputs.bounceScale || p.m_IndirectOutputScale != inputs.indirectOutputScale ||
                   p.m_TemporalCoherenceThreshold != inputs.temporalCoherenceThreshold;
    if (!force && (p.m_Flags & 0x40) == 0 && !changed && p.m_Mode == 2)
        return;
    p.m_ProbeSampleScale = 0.2f;
    // Clears the request bit and keeps the others: 0x41 becomes 0x01. Left set, it would cause a
    // new send every frame.
    p.m_Flags = uint8_t(p.m_Flags & ~0x40);
    p.m_BounceScale = inputs.bounceScale;
    p.m_IndirectOutputScale = inputs.indirectOutputScale;
    p.m_TemporalCoherenceThreshold = inputs.temporalCoherenceThreshold;
    p.m_Mode = 2;
    m_UpdateManager->SetSolveParameters(p);
    // Existing results were solved with the old values, so the whole scene is asked to update.
    m_UpdateManager->UpdateEverything(-1);
}

// Captures and sends the environment only when its hash differs from the last one handled. With
// realtime environment lighting off, the hash is the default one, which leads to the removal
// below.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    const GIRuntimeInputs inputs = Inputs();
    const Hash128 hash = inputs.realtimeEnvironment ? ComputeGIEnvironmentHash(inputs.environment) : Hash128();
    if (hash == m_EnvironmentHash)
        return;
    bool sent = false;
    if (hash.IsValid())
    {
        // Six square faces: a resolution of 32 gives 6 * 32 * 32 = 6144 texels.
        const size_t texels = size_t(6) * size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution);
        if (m_EnvironmentBuffer.size() != texels)
            m_EnvironmentBuffer.resize(texels, true);
        // The size is tested again because the buffer may not have grown as asked; rendering into
        // a shorter one would write past its end.
        if (m_EnvironmentBuffer.size() == texels &&
            RenderGIEnvironment(inputs.environment, m_EnvironmentResolution, m_EnvironmentBuffer.data(),
                                inputs.environmentFaces != nullptr ? inputs.environmentFaces : &m_DeviceFaces))
        {
            m_UpdateManager->UpdateEnvironment(m_EnvironmentGuid, m_EnvironmentResolution,
                                               &m_EnvironmentBuffer.data()->r);
            sent = true;
        }
    }
    // No realtime environment, or one that could not be captured: the kit lights without one.
    if (!sent)
        m_UpdateManager->RemoveEnvironment(m_EnvironmentGuid);
    m_UpdateManager->EnqueueWorkerCommand();
    // Stored even when the capture failed, so it is not repeated every frame but waits for changed
    // inputs or InvalidateEnvironment.
    m_EnvironmentHash = hash;
}

// Compares the current lights with the last set and sends the kit the difference. There are just
// two lists, removed and added, so a light whose hash changed has to appear in both: the old hash
// is removed, the new one added.
void EnlightenRuntimeManager::UpdateLights()
{
    const GIRuntimeInputs inputs = Inputs();
    std::vector<Light*> lights;
    CollectGILights(lights, inputs.enableRealtimeLightmaps ? kGIRealtimeLightMask : 0);
    std::vector<GILightEntry> current;
    current.reserve(lights.size());
    for (Light* light : lights)
        current.push_back(GILightEntry{ComputeGILightGuid(*light, inputs.lightSwitches), light->GetInstanceID()});
    std::vector<Hash128> removed;
    std::vector<GILightEntry> added;
    // The list is moved into the light set, so current must not be read after this call.
    if (!m_LightSet.Update(std::move(current), removed, added))
        return;
    for (const Hash128& hash : removed)
        m_UpdateManager->RemoveLight(Geo::GeoGuid{hash.u64[0], hash.u64[1]});
    for (const GILightEntry& entry : added)
    {
        // The entry holds an instance ID, not a pointer, so the light is looked up again and
        // skipped if it no longer resolves.
        Light* light = FindLightByInstanceID(entry.instanceID);
        if (light == nullptr)
            continue;
        // The record is built from the shared light data, which must reflect the light's latest
        // transform.
        light->EnsureTransformUpToDate();
        Enlighten::LightRecord record;
        if (!BuildGILightRecord(light->GetSharedLightData(), inputs.lightSwitches.lightsUseLinearIntensity, record))
            continue;
        // The guid must carry the same bits as the hash in the light set, because the later
        // removal is sent with that hash.
        record.guid = Geo::GeoGuid{entry.hash.u64[0], entry.hash.u64[1]};
        m_UpdateManager->UpdateLight(record);
    }
}

// One frame: re-render, environment, lights and parameters first, so that the kit update sees
// them, then uploads and cleanup. Re-rendering comes before the albedo send because it fills the
// queue that the send empties.
void EnlightenRuntimeManager::Update()
{
    GIRuntimeInputs inputs = Inputs();
    if (!inputs.enableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    if (UpdateManagerNeedsRecreate())
        CreateUpdateManager();
    // Worked out before the early returns, so readiness stays current while suspended or while the
    // worker is busy. It reflects the state before this frame's uploads.
    m_OutputsReady = AreOutputsReady();
    if (m_Suspended)
        return;
    // A busy worker means the frame is skipped and the queues wait. Synchronous mode goes on,
    // since it waits for the worker itself.
    if (m_UpdateManager->IsWorkerBusy() && !m_SynchronousMode)
        return;
    // This budget and the one in SendPendingAlbedo are separate, so together they can take about
    // 16 ms, plus the time by which the last system overruns each.
    ProcessPendingRerenders(8);
    UpdateEnvironment();
    UpdateLights();
    UpdateSolveParameters(false);
    SendPendingAlbedo();
    if (m_SynchronousMode)
    {
        // A count of 1 asks each system for one update; the loop then runs the kit until no count
        // is above zero. With no systems it runs once.
        for (auto& entry : m_SystemGuidToObject)
            entry.second->SetPendingUpdateCount(1);
        bool pending = true;
        while (pending)
        {
            m_UpdateManager->Update();
            m_UpdateManager->FlushAndWait();
            ++m_FrameCount;
            pending = false;
            for (auto& entry : m_SystemGuidToObject)
                pending = pending || entry.second->GetPendingUpdateCount() > 0;
        }
    }
    else
    {
        m_UpdateManager->Update();
        ++m_FrameCount;
    }
    bool outputsChanged = false;
    bool probesChanged = false;
    if (m_TextureUploadEnabled)
        UploadAndReleaseAtlases(outputsChanged, probesChanged);
    ReleaseUnusedAtlases();
    // The probes receive the address of the member array, which is why the destructor hands them
    // null.
    if (probesChanged && inputs.lightProbes != nullptr)
        inputs.lightProbes->SetRealtimeCoefficients(&m_RealtimeCoefficients);
}

// Uploads marked textures and looks for new probe results; atlases are freed separately, in
// ReleaseUnusedAtlases.
void EnlightenRuntimeManager::UploadAndReleaseAtlases(bool& outputsChanged, bool& probesChanged)
{
    bool uploaded = false;
    // The upload call stands before the || so that it runs for every atlas; the other way round,
    // the first upload would short-circuit the rest.
    for (auto& entry : m_Atlases)
        uploaded = entry.second->UploadMarked() || uploaded;
    for (auto& entry : m_ProbeSets)
    {
        int32_t counter = m_UpdateManager->GetProbeSetUpdateCounter(entry.second.object);
        if (counter != entry.second.lastUpdateCounter)
            probesChanged = true;
        entry.second.lastUpdateCounter = counter;
    }
    // Rises once a frame however many atlases were uploaded, and not for probe changes alone.
    if (uploaded)
        ++m_OutputVersion;
    outputsChanged = uploaded || probesChanged;
}

void EnlightenRuntimeManager::ReleaseUnusedAtlases()
{
    // Collected first, because erasing from the map while looping over it would invalidate the
    // iterator.
    std::vector<Hash128> unused;
    for (auto& entry : m_Atlases)
        if (entry.second->useCount.load() == 0 && entry.second->creationGuard.load() == 0)
            unused.push_back(entry.first);
    for (const Hash128& hash : unused)
    {
        AtlasTextures* atlas = m_Atlases[hash];
        atlas->ReleaseTextures();
        EngineDelete(atlas, kMemGI);
        m_Atlases.erase(hash);
    }
}

// Returns where the system's rectangle starts in one output, creating the atlas and texture when
// needed. Each call that gets as far as an atlas takes one reference, even if it then returns
// null; the system's destructor gives them back.
uint8_t* EnlightenRuntimeManager::GetAtlasOutputPointer(const Hash128& systemHash, AtlasedSystem* system,
                                                        int32_t outputIndex)
{
    const EnlightenSceneMapping* mapping = Inputs().sceneMapping;
    const EnlightenSystemInformation* info =
        mapping ? mapping->FindSystemByInputHash(GuidToHash(system->GetGuid())) : nullptr;
    const EnlightenSystemAtlasInformation* atlasInfo = info ? mapping->GetAtlasOfSystem(info) : nullptr;
    if (atlasInfo == nullptr || atlasInfo->atlasSize <= 0)
        return nullptr;
    // A reference to the map's slot, so the assignment below also stores the new atlas in the map.
    AtlasTextures*& atlas = m_Atlases[atlasInfo->atlasHash];
    if (atlas == nullptr)
    {
        // A new atlas starts with a use count of 1, which is this call's reference; only the other
        // branch has to add one. Two systems binding two outputs each end with a count of 4.
        atlas = EngineNew<AtlasTextures>(kMemGI);
        atlas->creationGuard.fetch_sub(1, std::memory_order_acq_rel);
    }
    else
    {
        atlas->useCount.fetch_add(1, std::memory_order_acq_rel);
    }
    system->AddAtlasReference(atlas);
    const int32_t size = atlasInfo->atlasSize;
    int32_t format = outputIndex == 0 ? m_IrradianceFormat : kTexFormatRGBA32;
    if (!atlas->EnsureTexture(outputIndex, size, format))
        return nullptr;
    // The static RGBX texture has no binding call of its own, so it is made and filled along with
    // output 1.
    if (outputIndex == 1 && atlas->EnsureTexture(2, size, kTexFormatRGBA32))
    {
        RadiosityData* data = m_DataStore.FindSystem(systemHash);
        const Geo::GeoRGBXTexture* rgbx = data ? data->rgbxTexture : nullptr;
        if (rgbx != nullptr && rgbx->GetPixels() != nullptr)
        {
            // The worker commits into this atlas under the same lock, so the copy cannot overlap a
            // commit.
            std::lock_guard<std::mutex> lock(atlas->commitLock);
            // Cut off at the atlas edge: with a size of 512 and an offset of 448, an 80 texel wide
            // source copies 64.
            int32_t width = std::min(rgbx->GetWidth(), size - info->atlasOffsetX);
            int32_t height = std::min(rgbx->GetHeight(), size - info->atlasOffsetY);
            for (int32_t y = 0; y < height; ++y)
                memcpy(atlas->pixels[2] + size_t(info->atlasOffsetY + y) * size_t(atlas->rowBytes[2]) +
                           size_t(info->atlasOffsetX) * 4,
                       rgbx->GetPixels() + size_t(y) * size_t(rgbx->GetWidth()), size_t(width > 0 ? width : 0) * 4);
        }
        // Marked even when there was no RGBX data to copy, or AreOutputsReady would keep waiting
        // for content in this texture.
        atlas->needsUpload[2].store(1, std::memory_order_release);
        atlas->hasContent[2].store(1, std::memory_order_release);
    }
    if (info->atlasOffsetX < 0 || info->atlasOffsetY < 0 || info->atlasOffsetX >= size || info->atlasOffsetY >= size)
        return nullptr;
    // With rows of 2048 bytes and an offset of (64, 32), this is 32 * 2048 + 64 * 4 = 65792 bytes
    // into the texture.
    return atlas->pixels[outputIndex] + size_t(info->atlasOffsetY) * size_t(atlas->rowBytes[outputIndex]) +
           size_t(info->atlasOffsetX) * 4;
}

// Worked out from the mapping, not from the atlas, so it also answers before the atlas exists. The
// format choice must match GetAtlasOutputPointer, or the writer would step through rows of the
// wrong length. An atlas 512 texels wide gives 2048; an unknown system gives 0.
int32_t EnlightenRuntimeManager::GetAtlasRowBytes(const Hash128& systemHash, int32_t outputIndex) const
{
    auto guid = m_CurrentSystemGuids.find(systemHash);
    const EnlightenSceneMapping* mapping = Inputs().sceneMapping;
    const EnlightenSystemAtlasInformation* atlasInfo = guid != m_CurrentSystemGuids.end() && mapping
                                                           ? mapping->GetAtlasOfSystemHash(GuidToHash(guid->second))
                                                           : nullptr;
    if (atlasInfo == nullptr)
        return 0;
    int32_t format = outputIndex == 0 ? m_IrradianceFormat : kTexFormatRGBA32;
    return GetRowBytesFromWidthAndFormat(atlasInfo->atlasSize, format);
}

Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& systemHash, int32_t index) const
{
    auto guid = m_CurrentSystemGuids.find(systemHash);
    if (guid == m_CurrentSystemGuids.end())
        return nullptr;
    auto system = m_SystemGuidToObject.find(guid->second);
    AtlasTextures* atlas = system != m_SystemGuidToObject.end() ? system->second->GetAtlas() : nullptr;
    return atlas ? atlas->GetTexture(index) : nullptr;
}

// False as soon as one existing texture still waits for its upload or has no content. Systems
// without an atlas and textures not yet made are passed over, so an empty scene counts as ready.
bool EnlightenRuntimeManager::AreOutputsReady() const
{
    for (auto& entry : m_SystemGuidToObject)
    {
        AtlasTextures* atlas = entry.second->GetAtlas();
        if (atlas == nullptr)
            continue;
        for (int32_t i = 0; i < 3; ++i)
        {
            // Output 1 is left out of the test when the lightmaps mode is 0.
            if (i == 1 && m_LightmapsMode == 0)
                continue;
            if (atlas->GetTexture(i) == nullptr)
                continue;
            // The acquire loads pair with the release stores made after the pixels were written.
            if (atlas->needsUpload[i].load(std::memory_order_acquire) != 0 ||
                atlas->hasContent[i].load(std::memory_order_acquire) == 0)
                return false;
        }
    }
    return true;
}

void EnlightenRuntimeManager::BindOutputTextures()
{
    GIRuntimeInputs inputs = Inputs();
    if (inputs.sceneMapping == nullptr)
        return;
    const EnlightenSceneMapping& mapping = *inputs.sceneMapping;
    dynamic_array<LightmapTextureIDs> table(kMemTempAlloc);
    // Adds one entry per atlas in the mapping's order, even when its textures are missing;
    // skipping one would shift the entries after it.
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        const EnlightenSystemInformation* system =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size()
                ? &mapping.m_Systems[size_t(atlas.firstSystemId)]
                : nullptr;
        Texture2D* textures[3] = {};
        for (int32_t i = 0; i < 3 && system != nullptr; ++i)
            textures[i] = GetSystemOutputTexture(system->radiositySystemHash, i);
        // Only a missing output 0 is reported; the other two fall back to black without a message.
        if (textures[0] == nullptr && system != nullptr)
        {
            WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                       system->inputSystemHash.ToHexString().c_str(),
                                       system->radiositySystemHash.ToHexString().c_str())
                              .c_str());
        }
        LightmapTextureIDs ids;
        ids.lightmap = textures[0] ? textures[0]->GetTextureID() : GetBuiltinBlackTextureID();
        ids.directional = textures[1] ? textures[1]->GetTextureID() : GetBuiltinBlackTextureID();
        // Despite the field's name, this slot carries output 2, the systems' static RGBX data.
        ids.shadowMask = textures[2] ? textures[2]->GetTextureID() : GetBuiltinBlackTextureID();
        table.push_back(ids);
    }
    if (inputs.lightmapSettings != nullptr)
        inputs.lightmapSettings->SetRealtimeLightmapTextureIDs(table.data(), int32_t(table.size()));
}
