// The lightmap settings' fields, stored form, texture snapshot and lightmap list. The scene merging
// and unloading live in LightmapSettingsScenes.cpp.
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

// RegisterLightmapSettingsClass passes this record to the type registry.
ObjectTypeInfo LightmapSettings::s_TypeRecord;

namespace
{
// One set for the whole program. The callers in this file test each pointer before using it, so an
// unset hook gives a fallback: no texture identifiers, zero decode values, or the encoded
// non-linear realtime values.
LightmapSettingsHooks s_Hooks;

// The texture identifier of a reference; false when it does not resolve to a texture.
bool ResolveTextureID(const PPtr<Object>& texture, int32_t& textureID)
{
    // Set before any return, so a reference that can't be resolved leaves 0 in the table.
    textureID = 0;
    if (s_Hooks.getTextureID == nullptr)
        return false;
    // Instance ID 0 is the null reference and skips the object lookup; the hook is still called,
    // with null, and its answer counts.
    Object* object = texture.GetInstanceID() != 0 ? static_cast<Object*>(texture) : nullptr;
    return s_Hooks.getTextureID(object, textureID);
}
} // namespace

LightmapSettingsHooks& GetLightmapSettingsHooks()
{
    return s_Hooks;
}

// Hands back the old set so that a caller can install its own for a while and then restore it.
LightmapSettingsHooks SetLightmapSettingsHooks(const LightmapSettingsHooks& hooks)
{
    LightmapSettingsHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

template <class V> void LightmapData::Transfer(V& transfer)
{
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_Lightmap, "m_Lightmap", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_DirLightmap, "m_DirLightmap", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_ShadowMask, "m_ShadowMask", "PPtr<Texture2D>");
    // Version 1 data kept this texture under another name, so the safe read looks it up a second
    // time into the same field. The other visitors don't compare versions and compile this out.
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
            transfer.TransferWithTypeString(m_DirLightmap, "m_IndirectLightmap", "PPtr<Texture2D>");
    }
}

template <class V> void GISettings::Transfer(V& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    // The two bools leave the stream off a four-byte boundary, and whatever is stored next expects
    // to start on one.
    transfer.Align();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Old data said whether the environment lighting was dynamic; absent or unreadable counts as yes.
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            // Replaces the mode handled above, since data this old expressed it only as the flag:
            // true becomes 0, false becomes 1.
            m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
        }
    }
}

// The Transfer bodies are templates defined in this source file, so other files can link to them
// only through these instantiations.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(LightmapData)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(GISettings)

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Data(SharedLightmapData::Create()), m_Lightmaps(kMemDynamicArray),
      m_SceneLightmapRanges(kMemDynamicArray)
{
}

LightmapSettings::~LightmapSettings()
{
    // Gives up this object's reference only; a snapshot handed out by AcquireLightmapData lives on
    // until its holder releases it.
    m_Data->Release();
}

// Transfer reads texture references but not the identifiers derived from them, so the table is
// built here once loading is done.
void LightmapSettings::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    UpdateLightmapTextureIDs();
}

void LightmapSettings::SetDefaultValues()
{
    LevelGameManager::SetDefaultValues();
    m_UseShadowmask = true;
    m_GISettings = GISettings();
}

// Copy on write: call it before changing m_Data, so that holders of a snapshot keep seeing the old
// values. With a count of 1 nobody else is looking and the data is changed in place; with 2, this
// object moves to a clone and the other holder keeps the original. Pointers into m_Data taken
// before the call may then belong to the old copy.
void LightmapSettings::UnshareLightmapData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    SharedLightmapData* copy = m_Data->Clone();
    m_Data->Release();
    m_Data = copy;
}

SharedLightmapData& LightmapSettings::AcquireLightmapData()
{
    // The caller owns this reference and has to release it. Until then the next change here works
    // on a clone.
    m_Data->AddRef();
    return *m_Data;
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    UnshareLightmapData();
    m_Data->lightmapsMode = mode;
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    UpdateLightmapTextureIDs();
}

void LightmapSettings::UpdateLightmapTextureIDs()
{
    // Must precede ResetBakedTable, because the table pointer leads into the shared data.
    UnshareLightmapData();
    LightmapTextureIDs* table = m_Data->ResetBakedTable(int32_t(m_Lightmaps.size()));
    bool hasShadowMasks = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        ResolveTextureID(m_Lightmaps[i].m_Lightmap, table[i].lightmap);
        ResolveTextureID(m_Lightmaps[i].m_DirLightmap, table[i].directional);
        // The operator doesn't short-circuit, so the call still runs and fills this entry's
        // identifier after an earlier shadow mask was found. A logical or would leave later
        // entries unresolved.
        hasShadowMasks |= ResolveTextureID(m_Lightmaps[i].m_ShadowMask, table[i].shadowMask);
    }
    m_Data->hasShadowMasks = hasShadowMasks;
}

void LightmapSettings::SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, int32_t count)
{
    UnshareLightmapData();
    m_Data->SetRealtimeTable(ids, count);
}

bool LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    // Counted in 64 bits so that the sum tested against the limit can't overflow.
    const int64_t count = int64_t(lightmaps.size());
    const int64_t held = int64_t(m_Lightmaps.size());
    if (count <= 0)
        return true;
    // Reaching the limit exactly is allowed. A refusal happens before anything is changed, so the
    // list and the ranges stay as they were.
    if (count + held > kMaxLightmaps)
    {
        ErrorStringObject(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                                       int(count), int(kMaxLightmaps))
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    // The range starts at the size from before the insertion: with 4 lightmaps held and 3 appended
    // it is first 4, count 3.
    AddSceneRange(m_SceneLightmapRanges, sceneHandle, int32_t(held), int32_t(count));
    UpdateLightmapTextureIDs();
    return true;
}

LightmapIndexShift LightmapSettings::RemoveLightmapsOfScene(int32_t sceneHandle)
{
    const int found = FindSceneRange(m_SceneLightmapRanges, sceneHandle);
    if (found < 0)
        return LightmapIndexShift();
    const size_t index = size_t(found);
    // Taken before the erase below, which changes the size; the range is copied for the same
    // reason.
    const bool wasLast = index + 1 == m_SceneLightmapRanges.size();
    const SceneRange range = m_SceneLightmapRanges[index];
    // A range is recorded only for lightmaps that were appended, but clamp anyway: the list is ours to keep
    // in bounds whatever the ranges say.
    const int32_t held = int32_t(m_Lightmaps.size());
    const int32_t first = std::clamp(range.firstIndex, 0, held);
    // The sum is widened so that a large count can't wrap. With 5 lightmaps held, a range of first
    // 2 and count 40 ends at 5.
    const int32_t end = int32_t(std::clamp(int64_t(range.firstIndex) + range.count, int64_t(first), int64_t(held)));
    if (end > first)
        m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + end);
    m_SceneLightmapRanges.erase(m_SceneLightmapRanges.begin() + index);
    // After the erase, index names the range that followed. Later ranges move down by the number
    // really removed, which the clamping may have made smaller than the recorded count.
    for (size_t i = index; i < m_SceneLightmapRanges.size(); ++i)
        m_SceneLightmapRanges[i].firstIndex -= end - first;
    UpdateLightmapTextureIDs();
    if (wasLast || end == first)
        return LightmapIndexShift();
    LightmapIndexShift shift;
    // For scenes of 2 and 3 lightmaps, removing the first gives threshold 2 and delta -2, so an
    // object using lightmap 3 has to use 1 afterwards.
    shift.threshold = end;
    shift.delta = first - end;
    return shift;
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    if (m_LightProbes.GetInstanceID() == 0)
        return nullptr;
    // The reference can point at any object, so the checked cast turns one of another type into
    // null.
    return dynamic_object_cast<LightProbes>(static_cast<Object*>(m_LightProbes));
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->HasProbes();
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->HasTetrahedra();
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (s_Hooks.getLightmapDecodeValues == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Only the first lightmap is consulted. With an empty list or a null reference the hook gets
    // null and picks the values itself.
    Object* lightmap = nullptr;
    if (!m_Lightmaps.empty() && m_Lightmaps[0].m_Lightmap.GetInstanceID() != 0)
        lightmap = m_Lightmaps[0].m_Lightmap;
    return s_Hooks.getLightmapDecodeValues(lightmap);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    // Format 22 holds the irradiance as it is; the others are encoded with a range of 5.
    const bool hdrOutput = s_Hooks.getRealtimeGIOutputFormat != nullptr && s_Hooks.getRealtimeGIOutputFormat() == 22;
    // A missing hook counts as no for both questions, which gives (5, 0.45454547, 0, 0).
    const bool linear = s_Hooks.isLinearColorSpace != nullptr && s_Hooks.isLinearColorSpace();
    return Vector4f(hdrOutput ? 1.0f : 5.0f, linear ? 1.0f : 0.45454547f, 0.0f, 0.0f);
}

void LightmapSettings::ApplyLegacyBakeMode()
{
    if (m_Data->legacyBakeMode != 2)
        return;
    // Storing 1 makes the conversion happen once; a later transfer then leaves the two flags as
    // they have been set since.
    m_Data->legacyBakeMode = 1;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

// Runs after the current fields were read, and its steps go from setting to setting in a fixed
// order. Old data can match several of them: version 1 passes through every one.
template <class V> void LightmapSettings::TransferVersionConversions(V& transfer)
{
    if (transfer.IsVersionAtMost(3))
        m_Data->lightmapsMode = SharedLightmapData::kDirectional;
    if (transfer.IsVersionAtMost(1))
    {
        m_Data->legacyBakeMode = 1;
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
    if (transfer.IsVersionAtMost(8) && m_Data->lightmapsMode >= 2)
        m_Data->lightmapsMode = SharedLightmapData::kDirectional;
    if (transfer.IsVersionAtMost(9))
    {
        int32_t shadowMaskMode = 0;
        transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        // When the old field is absent the result is false, whatever the field held before; a
        // stored mode of 1 or more gives true.
        m_UseShadowmask = transfer.DidReadLastProperty() && shadowMaskMode > 0;
    }
    if (transfer.IsVersionAtMost(10))
    {
        // Starts from the result so far and replaces it only if this older spelling was really
        // read. Version 9 data without it therefore keeps what the shadow mask mode gave.
        bool useShadowMask = m_UseShadowmask;
        transfer.Transfer(useShadowMask, "m_UseShadowMask");
        if (transfer.DidReadLastProperty())
            m_UseShadowmask = useShadowMask;
    }
}

template <class V> void LightmapSettings::Transfer(V& transfer)
{
    // Has to come before the first field, since the steps below write into the shared data. A
    // remap needs it only when it stores changed IDs.
    if constexpr (V::IsReading())
        UnshareLightmapData();
    if constexpr (V::IsRemap())
    {
        if (transfer.IsWritingBack())
            UnshareLightmapData();
    }
    LevelGameManager::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.TransferWithTypeString(m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Align();
    // Goes through a local so that visitors which don't read leave the shared value untouched.
    int32_t lightmapsMode = m_Data->lightmapsMode;
    transfer.Transfer(lightmapsMode, "m_LightmapsMode");
    transfer.Align();
    if constexpr (V::IsReading())
        m_Data->lightmapsMode = lightmapsMode;
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
    if constexpr (V::IsSafeRead())
        TransferVersionConversions(transfer);
    ApplyLegacyBakeMode();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettings()
{
    // The checked cast keeps an object of another type in that slot from being taken for the
    // lightmap settings.
    return dynamic_object_cast<LightmapSettings>(GetManagerPtrFromTable(kLightmapSettingsSlot));
}

GISettings& GetLightmapSettingsData()
{
    // Callable only while the manager slot holds lightmap settings, because the pointer is
    // dereferenced directly; use GetLightmapSettings where it may be absent.
    return GetLightmapSettings()->GetGISettings();
}

void RegisterLightmapSettingsClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        LightmapSettings::s_TypeRecord, LevelGameManager::GetClassTypeRecord(), "LightmapSettings", "",
        kClassIDLightmapSettings, sizeof(LightmapSettings), &ProduceObjectOfClass<LightmapSettings>, false, true));
}

// Constructed during static initialization, so nothing else has to name this class for its
// registration function to be handed over.
static ClassRegistrar s_LightmapSettingsRegistrar(&RegisterLightmapSettingsClass);
