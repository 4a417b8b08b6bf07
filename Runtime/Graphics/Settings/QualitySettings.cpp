// The quality levels: their stored form (with the conversions of older records), the default table,
// the repair of read values, the choice of the level after load and what a level pushes to its owners.
#include "Runtime/Graphics/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Holds the list of quality levels, brings stored records of older versions into the present form
// and hands the current level's limits to the texture code and to whatever has filled the hook
// table. Transfer reads and converts, CheckConsistency forces values into range and guarantees at
// least one level, and AwakeAfterLoad settles the current index before ApplySettings pushes that
// level out. The hook table and the levelLoaded registration are shared by the whole process and
// do not belong to one manager object. The current index has to be valid for the list before
// GetCurrent is used, because that accessor indexes without a test.
ObjectTypeInfo QualitySettings::s_TypeRecord;

namespace
{
// Entries start as null and are filled through the reference that GetQualitySettingsHooks returns.
// The methods below test an entry before calling it, so a program that sets none of them still
// loads and applies levels.
QualitySettingsHooks s_Hooks;

const char* const kDefaultLevelNames[QualitySettings::kDefaultLevelCount] = {"Very Low", "Low",       "Medium",
                                                                             "High",     "Very High", "Ultra"};
// The names the six levels were stored under before they were renamed.
const char* const kOldLevelFields[QualitySettings::kDefaultLevelCount] = {"Fastest", "Fast",      "Simple",
                                                                          "Good",    "Beautiful", "Fantastic"};

// Looks the manager up at call time instead of keeping a pointer, so the registered callback does
// nothing when there is no manager. It passes -1 and false, which leaves the screen out of the
// push.
void ReapplyCurrentLevel()
{
    if (QualitySettings* settings = TryGetQualitySettings())
        settings->ApplySettings(-1, false);
}

// Into 1, 2 or 4: below 1 is 1, above 4 is 4, 3 is 2.
int32_t ClampToOneTwoOrFour(int32_t value)
{
    // Once the value is in 1 to 4, 3 is the only number left that is not allowed, so one test
    // finishes the job.
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to a supported sample count and uses 0 for no multisampling: 1 gives 0, 3 gives 2, 6
// gives 4 and 16 gives 8. Negative input also ends as 0.
int32_t ClampSampleCount(int32_t samples)
{
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}
} // namespace

QualitySettingsHooks& GetQualitySettingsHooks()
{
    return s_Hooks;
}

// The order of the calls is the order of the fields in the binary stream, so moving or inserting
// one changes the layout and calls for a new version with a conversion.
template <class V> void QualitySetting::Transfer(V& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kSmallFixedVectorFlag);
    transfer.Transfer(shadowmaskMode, "shadowmaskMode");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", kFieldHiddenFlag);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    // Four one-byte switches come just before this; the alignment keeps the following integers on
    // a multiple of four bytes.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor");
    transfer.Align();
    // Only the safe read knows the version a record was stored with, so the conversion is compiled
    // for that visitor alone.
    if constexpr (V::IsSafeRead())
    {
        // The first records had a vertical-sync switch instead of a count.
        if (transfer.IsVersionAtMost(1))
        {
            // Starts as false so that a record without the field ends with a count of 0. A stored
            // true becomes 1, one vertical blank per frame.
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(QualitySetting)

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QualitySettings(label)
{
}

// Takes back the registration made in AwakeAfterLoad. It is keyed by the function, not by the
// object.
QualitySettings::~QualitySettings()
{
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&ReapplyCurrentLevel);
}

// Replaces whatever the list held. Fields without a column in the table keep the values of a newly
// constructed record, for example shadowProjection 1, shadowNearPlaneOffset 3 and maximumLODLevel
// 0 on all six levels.
void QualitySettings::FillDefaultLevels(dynamic_array<QualitySetting>& levels)
{
    struct Row
    {
        // The rows below are filled by position, so the order of these members must match the
        // order of the numbers in them. In the fourth row, 40.0f is shadowDistance and the six
        // integers after it end with antiAliasing 0 and vSyncCount 1.
        int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int32_t shadowmaskMode, blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
        bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
        float lodBias;
        int32_t particleRaycastBudget;
    };
    // Rows run parallel to kDefaultLevelNames, and kHighLevel (3) picks the "High" row. Reordering
    // them changes the level that CheckConsistency puts into an empty list.
    static const Row kRows[kDefaultLevelCount] = {
        {0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, 1, false, false, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    levels.clear();
    levels.resize(kDefaultLevelCount);
    for (int i = 0; i < kDefaultLevelCount; ++i)
    {
        const Row& row = kRows[i];
        QualitySetting& level = levels[size_t(i)];
        // Assigning a fresh record first gives the fields that the table lacks their constructed
        // values, whatever the resized element held.
        level = QualitySetting();
        level.name = kDefaultLevelNames[i];
        level.pixelLightCount = row.pixelLightCount;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.shadowCascades;
        level.shadowDistance = row.shadowDistance;
        level.shadowmaskMode = row.shadowmaskMode;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropicTextures;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSyncCount;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.realtimeReflectionProbes;
        level.billboardsFaceCameraPosition = row.billboardsFaceCameraPosition;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.particleRaycastBudget;
    }
}

// Reads the present layout first and then lets the conversions overwrite it. The version 4 step
// comes before the version 3 step, so a record of version 3 or lower passes through both and ends
// with the list built by the second.
template <class V> void QualitySettings::Transfer(V& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Align();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(4))
        {
            // These values stand when the record lacks the fields, since a safe read leaves a
            // missing field's variable alone.
            int32_t standalone = 3, mobile = 2;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
            // Older records take their current level from the mobile default: a stored 1 makes
            // level 1 current, and a missing field gives 2.
            m_CurrentQuality = mobile;
            // New names are given only to a list of exactly six levels, where position tells which
            // default level is meant. A list of another length keeps its stored names.
            if (m_QualitySettings.size() == kDefaultLevelCount)
                for (int i = 0; i < kDefaultLevelCount; ++i)
                    m_QualitySettings[size_t(i)].name = kDefaultLevelNames[i];
        }
        if (transfer.IsVersionAtMost(3))
        {
            // Up to version 3 the levels were six separate fields instead of a list. They are read
            // over the default levels, so a field that is absent keeps its defaults. The array
            // uses the member's memory label because its storage is swapped into the member.
            dynamic_array<QualitySetting> levels(m_QualitySettings.get_memory_label());
            FillDefaultLevels(levels);
            for (int i = 0; i < kDefaultLevelCount; ++i)
                transfer.Transfer(levels[size_t(i)], kOldLevelFields[i]);
            // The defaults carry shadowProjection 1, so records up to version 2 need the 0 set
            // after the levels have been read.
            if (transfer.IsVersionAtMost(2))
                for (QualitySetting& level : levels)
                    level.shadowProjection = 0;
            m_QualitySettings.swap(levels);
        }
    }
    // Stands outside the version branches, so it is transferred for all versions, and it is the
    // last field of the stream.
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::SetDefaultValues()
{
    GlobalGameManager::SetDefaultValues();
    FillDefaultLevels(m_QualitySettings);
    // The last index, 5, which is "Ultra" in the table just filled.
    m_CurrentQuality = kDefaultLevelCount - 1;
}

// Afterwards the list has at least one level and m_CurrentQuality is a valid index into it, which
// is what GetCurrent relies on.
void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        // Builds all six defaults in temporary memory to copy one of them, so an empty list
        // becomes a single "High" level.
        dynamic_array<QualitySetting> defaults(kMemTempAlloc);
        FillDefaultLevels(defaults);
        m_QualitySettings.push_back(defaults[kHighLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::clamp(level.shadows, 0, 2);
        level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampToOneTwoOrFour(level.shadowCascades);
        level.antiAliasing = ClampSampleCount(level.antiAliasing);
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.shadowNearPlaneOffset = std::max(level.shadowNearPlaneOffset, 0.0f);
        level.blendWeights = ClampToOneTwoOrFour(level.blendWeights);
        level.textureQuality = std::clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 2);
        level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
        // Not greater than 0.01 (NaN included) becomes 0.01.
        if (!(level.lodBias > 0.01f))
            level.lodBias = 0.01f;
        level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
    }
    // The list cannot be empty here, so the upper bound is at least 0, as std::clamp requires. A
    // stored index of 9 becomes 5 with six levels and 0 with one.
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int32_t(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    const int32_t count = int32_t(m_QualitySettings.size());
    int32_t level = m_CurrentQuality;
    // The hook may replace the stored level, so its answer is clamped again: 7 with six levels
    // becomes 5. With an empty list the index is 0 and ApplySettings returns at once.
    if (s_Hooks.readStartupLevel != nullptr)
        level = s_Hooks.readStartupLevel(level, count);
    m_CurrentQuality = count > 0 ? std::clamp(level, 0, count - 1) : 0;
    ApplySettings(-1, false);
    // Scenes bring textures and LOD groups of their own: they follow the level too.
    CallbackArray<void()>& levelLoaded = GetGlobalCallbackRegistry().levelLoaded;
    // Awaking can happen more than once, and the test keeps the function from being registered
    // twice.
    if (!levelLoaded.IsRegistered(&ReapplyCurrentLevel))
        levelLoaded.Register(&ReapplyCurrentLevel);
}

// Changes the current level only; the other levels keep their distances. Nothing is pushed,
// because shadow code reads the distance when it needs it.
void QualitySettings::SetShadowDistance(float distance)
{
    if (m_QualitySettings.empty())
        return;
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

// m_CurrentQuality must already name the new level when this is called; previousLevel is the index
// it had before.
void QualitySettings::ApplySettings(int32_t previousLevel, bool screenChanges)
{
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    SetAnisotropicFilteringMode(level.anisotropicTextures, false);
    SetGlobalTextureMipLimit(level.textureQuality, true);
    if (s_Hooks.setLODBias != nullptr)
        s_Hooks.setLODBias(level.lodBias);
    int32_t maximumLOD = level.maximumLODLevel;
    // While playing, the pushed LOD level cannot fall below the stripped one: a level with 0 and a
    // stripped value of 2 push 2. Outside play the level's own value is used.
    if (s_Hooks.isPlaying != nullptr && s_Hooks.isPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (s_Hooks.setMaximumLODLevel != nullptr)
        s_Hooks.setMaximumLODLevel(maximumLOD);
    if (!screenChanges || previousLevel < 0 || previousLevel >= int32_t(m_QualitySettings.size()))
        return;
    // The screen is asked again only when one of these two values changed. With the default
    // levels, going from "High" to "Very High" changes anti-aliasing from 0 to 2 and triggers it,
    // while "Very High" to "Ultra" does not, as both have 2 samples and a sync count of 1.
    const QualitySetting& previous = m_QualitySettings[size_t(previousLevel)];
    if ((previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount) &&
        s_Hooks.reapplyResolution != nullptr)
        s_Hooks.reapplyResolution();
}

QualitySettings* TryGetQualitySettings()
{
    Object* manager = GetManagerFromTable(kQualitySettingsSlot);
    // The type is tested before the cast, so a slot that is empty or holds an object of another
    // class gives null.
    return manager != nullptr && manager->Is<QualitySettings>() ? static_cast<QualitySettings*>(manager) : nullptr;
}

QualitySettings& GetQualitySettings()
{
    return *TryGetQualitySettings();
}

void RegisterQualitySettingsClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        QualitySettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "QualitySettings", "",
        kClassIDQualitySettings, sizeof(QualitySettings), &ProduceObjectOfClass<QualitySettings>, false, true));
}

static ClassRegistrar s_QualitySettingsRegistrar(&RegisterQualitySettingsClass);
