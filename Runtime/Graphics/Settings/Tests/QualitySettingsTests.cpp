// The quality levels: the default table, the repair of read values, the level chosen after load,
// the conversions of older stored records and what applying a level pushes to its owners.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Checks QualitySettings directly through its fields and indirectly through serialized bytes. The
// variables below stand in for the owners of the applied values: SetUp installs small functions as
// hooks, which answer from these variables or record into them. Older stored data is modelled by
// StoredLevel and StoredQuality, which Read turns into a type tree plus bytes and passes to the
// safe reader, so the conversions run as part of reading. SetUp resets the hook variables before
// each test, but not s_StoredLevelVersion, which the test that changes it has to put back.
int32_t s_StartupLevel = 0;
bool s_Playing = false;
// Starts at a value no test expects, as does s_LODBias, so a hook that was not called shows up as
// a mismatch instead of passing by chance.
int32_t s_MaximumLOD = -100;
float s_LODBias = -1.0f;
int s_Reapplied = 0;

// Ignores both arguments and returns the test's number even when it lies outside the list, which
// leaves the clamping to the code under test.
int32_t StartupLevel(int32_t, int32_t)
{
    return s_StartupLevel;
}
bool Playing()
{
    return s_Playing;
}
void SetMaximumLOD(int32_t level)
{
    s_MaximumLOD = level;
}
void SetLODBias(float bias)
{
    s_LODBias = bias;
}
// Counts calls because the test asks whether the screen was reapplied, not with which values.
void Reapply()
{
    ++s_Reapplied;
}

// The version of stored levels; one for all, as an array's type tree has one element type.
int s_StoredLevelVersion = 2;

// A level as older data stores it, with the vertical-sync switch of the first ones.
struct StoredLevel
{
    // The name and the 7 pixel lights occur nowhere in the default table, so a test can tell a
    // value that was read from one that was filled in.
    core::string name = "Stored";
    int32_t pixelLightCount = 7;
    int32_t shadowProjection = 1;
    bool syncToVBL = false;

    static const char* GetTypeString() { return "QualitySetting"; }
    // Runs once to build the type tree and once to write the bytes. Both runs must take the same
    // branches, so s_StoredLevelVersion may not change between them, or the tree would no longer
    // describe the bytes.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(s_StoredLevelVersion);
        transfer.Transfer(name, "name");
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        transfer.Transfer(shadowProjection, "shadowProjection");
        if (s_StoredLevelVersion == 1)
            transfer.Transfer(syncToVBL, "syncToVBL");
    }
};

// A manager as older data stores it: the list, the three per-target indices of version 4 and below
// and the six named records of version 3 and below.
struct StoredQuality
{
    // Defaults to the current version, which leaves out the per-target indices; a test that wants
    // a manager-level conversion lowers it.
    int version = QualitySettings::kSerializedVersion;
    int32_t current = 1;
    dynamic_array<StoredLevel> levels;
    bool withMobile = true;
    int32_t mobile = 4;
    int32_t editor = 1;
    bool withNamedRecords = false;
    StoredLevel named[6];

    static const char* GetTypeString() { return "QualitySettings"; }
    template <class V> void Transfer(V& transfer)
    {
        // The record names are the field names of the old layout, and their order gives the level
        // index: "Simple" is named[2] and ends up as level 2, which the default table calls
        // "Medium".
        static const char* const kNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        if (version <= 4)
        {
            // Leaves the field out of both tree and bytes, so the reader meets a missing index and
            // not one that is zero.
            if (withMobile)
                transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(editor, "m_EditorQuality");
        }
        // Not tied to the version: a test for version 3 or below has to set this flag as well, or
        // no named record is written.
        if (withNamedRecords)
            for (int i = 0; i < 6; ++i)
                transfer.Transfer(named[i], kNames[i]);
    }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    // The registry scope comes first because the classes are registered inside it, and the type
    // indices are assigned after the last registration so that they cover every class registered
    // here.
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterGameManagerClasses();
        RegisterQualitySettingsClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        // Applying a level changes texture state that outlives the settings object, such as the
        // global mip limit, so it is reset both here and in TearDown to keep tests independent of
        // their order.
        ResetTextureGlobals();
        s_StartupLevel = 0;
        s_Playing = false;
        s_MaximumLOD = -100;
        s_LODBias = -1.0f;
        s_Reapplied = 0;
        QualitySettingsHooks& hooks = GetQualitySettingsHooks();
        hooks.readStartupLevel = &StartupLevel;
        hooks.isPlaying = &Playing;
        hooks.setMaximumLODLevel = &SetMaximumLOD;
        hooks.setLODBias = &SetLODBias;
        hooks.reapplyResolution = &Reapply;
    }
    void TearDown() override
    {
        // Replaces the hooks with default-constructed ones, so no pointer to this file's functions
        // stays installed after the test.
        GetQualitySettingsHooks() = QualitySettingsHooks();
        ResetTextureGlobals();
        delete m_Scope;
    }
    // Returns a bare object whose level list is still empty. Tests call SetDefaultValues, resize
    // the list or read data into it before they use a level.
    static QualitySettings* Produce()
    {
        return static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                             QualitySettings::GetClassTypeRecord(), 0, kMemBaseObject,
                                                             kCreateObjectDefault));
    }
    // Tree and bytes come from the same stored object, so the safe reader sees the old layout
    // exactly as described. No AwakeAfterLoad or CheckConsistency is called here; what the tests
    // find afterwards is the result of the read itself.
    static QualitySettings* Read(StoredQuality& stored)
    {
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        QualitySettings* settings = Produce();
        SafeReadObjectBytes(*settings, tree, bytes);
        return settings;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
};
} // namespace

TEST_F(QualitySettingsTest, DefaultLevelsFollowTheTable)
{
    QualitySettings* settings = Produce();
    EXPECT_TRUE(settings->m_QualitySettings.empty()) << "the constructor leaves the list empty";
    settings->SetDefaultValues();
    ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
    // The defaults select the last row, "Ultra"; later tests rely on this when they address level
    // 5 directly.
    EXPECT_EQ(settings->m_CurrentQuality, 5);

    struct Row
    {
        const char* name;
        int pixelLights, shadows, resolution, cascades;
        float distance;
        int mask, weights, texture, aniso, aa, vsync;
        bool softParticles, softVegetation, probes, billboards;
        float lodBias;
        int budget;
    };
    const Row rows[6] = {
        {"Very Low", 0, 0, 0, 1, 15, 0, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {"Low", 0, 0, 0, 1, 20, 0, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {"Medium", 1, 1, 0, 1, 20, 0, 2, 0, 1, 0, 1, false, false, false, false, 0.7f, 64},
        {"High", 2, 2, 1, 2, 40, 1, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {"Very High", 3, 2, 2, 2, 70, 1, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {"Ultra", 4, 2, 2, 4, 150, 1, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    for (int i = 0; i < 6; ++i)
    {
        const QualitySetting& level = settings->m_QualitySettings[size_t(i)];
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(level.name, row.name);
        EXPECT_EQ(level.pixelLightCount, row.pixelLights);
        EXPECT_EQ(level.shadows, row.shadows);
        EXPECT_EQ(level.shadowResolution, row.resolution);
        EXPECT_EQ(level.shadowCascades, row.cascades);
        EXPECT_EQ(level.shadowDistance, row.distance);
        EXPECT_EQ(level.shadowmaskMode, row.mask);
        EXPECT_EQ(level.blendWeights, row.weights);
        EXPECT_EQ(level.textureQuality, row.texture);
        EXPECT_EQ(level.anisotropicTextures, row.aniso);
        EXPECT_EQ(level.antiAliasing, row.aa);
        EXPECT_EQ(level.vSyncCount, row.vsync);
        EXPECT_EQ(level.softParticles, row.softParticles);
        EXPECT_EQ(level.softVegetation, row.softVegetation);
        EXPECT_EQ(level.realtimeReflectionProbes, row.probes);
        EXPECT_EQ(level.billboardsFaceCameraPosition, row.billboards);
        // Floats are compared exactly, so a changed default needs the same float value in the row
        // above, not merely a close one.
        EXPECT_EQ(level.lodBias, row.lodBias);
        EXPECT_EQ(level.particleRaycastBudget, row.budget);
        // Fields outside the table keep the constructed values in every level.
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowNearPlaneOffset, 3.0f);
        EXPECT_EQ(level.shadowCascade2Split, 1.0f / 3.0f);
        EXPECT_EQ(level.shadowCascade4Split.y, 0.2f);
        EXPECT_EQ(level.maximumLODLevel, 0);
        EXPECT_EQ(level.asyncUploadTimeSlice, 2);
        EXPECT_EQ(level.asyncUploadBufferSize, 4);
        EXPECT_EQ(level.resolutionScalingFixedDPIFactor, 1.0f);
    }
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryRange)
{
    struct Case
    {
        const char* field;
        // A pointer to member lets one loop check different fields; it restricts this table to
        // int32_t fields, so the float ranges are checked separately below.
        int32_t QualitySetting::*member;
        int32_t stored, expected;
    };
    // Counts that step in powers of two drop to the next lower valid one: 3 cascades become 2, 5
    // become 4, and 6 samples become 4. Values past an end go to that end, as with 16 samples to 8
    // or 0 cascades to 1. A single sample becomes 0.
    const Case cases[] = {
        {"cascades 3", &QualitySetting::shadowCascades, 3, 2},
        {"cascades 5", &QualitySetting::shadowCascades, 5, 4},
        {"cascades 0", &QualitySetting::shadowCascades, 0, 1},
        {"anti-aliasing 1", &QualitySetting::antiAliasing, 1, 0},
        {"anti-aliasing 3", &QualitySetting::antiAliasing, 3, 2},
        {"anti-aliasing 6", &QualitySetting::antiAliasing, 6, 4},
        {"anti-aliasing 16", &QualitySetting::antiAliasing, 16, 8},
        {"blend weights 3", &QualitySetting::blendWeights, 3, 2},
        {"blend weights 9", &QualitySetting::blendWeights, 9, 4},
        {"pixel lights -1", &QualitySetting::pixelLightCount, -1, 0},
        {"shadows 3", &QualitySetting::shadows, 3, 2},
        {"texture quality 11", &QualitySetting::textureQuality, 11, 10},
        {"maximum LOD 8", &QualitySetting::maximumLODLevel, 8, 7},
        {"vsync 3", &QualitySetting::vSyncCount, 3, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        // A new object with one level per case keeps the repair of one field from hiding that of
        // another.
        QualitySettings* settings = Produce();
        settings->m_QualitySettings.resize(1);
        settings->m_QualitySettings[0].*c.member = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_QualitySettings[0].*c.member, c.expected);
    }

    QualitySettings* settings = Produce();
    // The two bad values sit in different levels, which shows that the repair walks the whole
    // list. The index 7 falls back to 1, the last of two levels.
    settings->m_QualitySettings.resize(2);
    settings->m_QualitySettings[0].lodBias = 0.0f;
    settings->m_QualitySettings[1].shadowDistance = -2.0f;
    settings->m_CurrentQuality = 7;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_QualitySettings[0].lodBias, 0.01f);
    EXPECT_EQ(settings->m_QualitySettings[1].shadowDistance, 0.0f);
    EXPECT_EQ(settings->m_CurrentQuality, 1);
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesOneHighLevel)
{
    QualitySettings* settings = Produce();
    // Index 3 would be "High" in the full table, but the repaired list has one entry, so the index
    // must drop to 0 while the entry itself carries the values of "High".
    settings->m_CurrentQuality = 3;
    settings->CheckConsistency();
    ASSERT_EQ(settings->m_QualitySettings.size(), 1u);
    EXPECT_EQ(settings->m_QualitySettings[0].name, "High");
    EXPECT_EQ(settings->m_QualitySettings[0].pixelLightCount, 2);
    EXPECT_EQ(settings->m_QualitySettings[0].shadowDistance, 40.0f);
    EXPECT_EQ(settings->m_CurrentQuality, 0);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelWithinTheList)
{
    const struct
    {
        // With six levels, 9 is clamped to 5 and -3 to 0. Since the defaults already select 5, it
        // is the other two cases that prove the preference is used at all.
        int32_t preference, expected;
    } cases[] = {{9, 5}, {-3, 0}, {2, 2}};
    for (const auto& c : cases)
    {
        QualitySettings* settings = Produce();
        settings->SetDefaultValues();
        s_StartupLevel = c.preference;
        settings->AwakeAfterLoad(0);
        EXPECT_EQ(settings->m_CurrentQuality, c.expected) << c.preference;
        // The chosen level was applied: its texture limit and bias reached their owners.
        EXPECT_EQ(GetGlobalTextureMipLimit(), settings->GetCurrent().textureQuality);
        // The three cases pick levels with different biases, 2.0, 0.3 and 0.7, so a value left
        // over from the previous round would fail here.
        EXPECT_EQ(s_LODBias, settings->GetCurrent().lodBias);
    }
}

TEST_F(QualitySettingsTest, TheStrippedLODLevelHoldsOnlyWhilePlaying)
{
    QualitySettings* settings = Produce();
    settings->SetDefaultValues();
    // Every default level has a maximum LOD of 0, so the 2 seen while playing can only come from
    // this field.
    settings->m_StrippedMaximumLODLevel = 2;
    s_Playing = true;
    settings->ApplySettings(-1, false);
    EXPECT_EQ(s_MaximumLOD, 2);
    s_Playing = false;
    settings->ApplySettings(-1, false);
    // The recorded value was 2 a moment ago; getting 0 shows that the level's own value was pushed
    // again once play ended.
    EXPECT_EQ(s_MaximumLOD, 0);
}

TEST_F(QualitySettingsTest, TheScreenIsReappliedOnlyForChangedSamplesOrSync)
{
    QualitySettings* settings = Produce();
    settings->SetDefaultValues();
    settings->m_CurrentQuality = 4;   // "Very High": 2 samples, vsync 1
    // The first argument is the index of the previous level, which is compared with the current
    // one. Levels 4 and 5 both have 2 samples and a sync count of 1, so nothing is reapplied.
    settings->ApplySettings(5, true); // "Ultra" has the same
    EXPECT_EQ(s_Reapplied, 0);
    settings->ApplySettings(3, true); // "High": no samples
    EXPECT_EQ(s_Reapplied, 1);
    // Level 3 differs from the current one just as before, but the false flag suppresses the call;
    // with -1 there is nothing to compare against. The counter therefore stays at 1.
    settings->ApplySettings(3, false); // not asked for
    settings->ApplySettings(-1, true); // no previous level
    EXPECT_EQ(s_Reapplied, 1);
}

TEST_F(QualitySettingsTest, ShadowDistanceIsTheOneValueChangedAtRunTime)
{
    QualitySettings* settings = Produce();
    settings->SetDefaultValues();
    EXPECT_EQ(settings->GetCurrentShadowDistance(), 150.0f);
    // A negative distance is stored as 0, the same lower bound that CheckConsistency applies.
    settings->SetShadowDistance(-5.0f);
    EXPECT_EQ(settings->GetCurrentShadowDistance(), 0.0f);
    settings->SetShadowDistance(33.0f);
    // The setter writes into the current level's entry in the list, so the default 150 of "Ultra"
    // is overwritten, not shadowed by a separate value.
    EXPECT_EQ(settings->m_QualitySettings[5].shadowDistance, 33.0f);
}

TEST_F(QualitySettingsTest, BinaryRoundTripKeepsEveryLevel)
{
    QualitySettings* settings = Produce();
    settings->SetDefaultValues();
    // The changed values all differ from the defaults, and the copy starts with an empty list, so
    // they can reach it only through the bytes.
    settings->m_CurrentQuality = 2;
    settings->m_StrippedMaximumLODLevel = 3;
    settings->m_QualitySettings[1].name = "Renamed level";
    settings->m_QualitySettings[1].shadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    settings->m_QualitySettings[4].softVegetation = false;
    ByteArray bytes = WriteObjectBytes(*settings);
    QualitySettings* copy = Produce();
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->m_QualitySettings.size(), 6u);
    EXPECT_EQ(copy->m_CurrentQuality, 2);
    EXPECT_EQ(copy->m_StrippedMaximumLODLevel, 3);
    EXPECT_EQ(copy->m_QualitySettings[1].name, "Renamed level");
    EXPECT_EQ(copy->m_QualitySettings[1].shadowCascade4Split.z, 0.6f);
    EXPECT_FALSE(copy->m_QualitySettings[4].softVegetation);
    EXPECT_EQ(copy->m_QualitySettings[5].particleRaycastBudget, 4096);

    // Through the running type tree the same.
    TypeTree tree;
    // The same bytes are now read with the tree of the current layout, which checks that tree and
    // written data agree field by field.
    BuildObjectTypeTree(*settings, tree);
    QualitySettings* safe = Produce();
    SafeReadObjectBytes(*safe, tree, bytes);
    ASSERT_EQ(safe->m_QualitySettings.size(), 6u);
    EXPECT_EQ(safe->m_QualitySettings[1].name, "Renamed level");
    EXPECT_EQ(safe->m_CurrentQuality, 2);
}

TEST_F(QualitySettingsTest, TypeTreeVersionsAndTheHiddenVegetationFlag)
{
    QualitySettings* settings = Produce();
    settings->SetDefaultValues();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    // Raising the manager's version or the level's version of 2 below means updating these numbers
    // along with the conversions for older data.
    EXPECT_EQ(tree.Root()->m_Version, 5);
    int vegetation = 0, levelRecords = 0;
    for (const TypeTreeNode& node : nodes)
    {
        const char* name = tree.GetString(node.m_NameStrOffset);
        if (std::string(name) == "softVegetation")
        {
            ++vegetation;
            // Bit 0 of the meta flag marks the field as hidden. The node is still in the tree, and
            // the round trip above shows that its value is stored; softParticles serves as the
            // visible counterpart.
            EXPECT_EQ(node.m_MetaFlag & 1u, 1u);
        }
        else if (std::string(name) == "softParticles")
        {
            EXPECT_EQ(node.m_MetaFlag & 1u, 0u);
        }
        if (std::string(tree.GetString(node.m_TypeStrOffset)) == "QualitySetting")
        {
            ++levelRecords;
            EXPECT_EQ(node.m_Version, 2);
        }
    }
    // The counts keep the loop from passing without having met a matching node. Six levels still
    // give one level record, since the tree describes the element type once.
    EXPECT_EQ(vegetation, 1);
    EXPECT_EQ(levelRecords, 1);
}

TEST_F(QualitySettingsTest, OlderRecordsAreConverted)
{
    {
        SCOPED_TRACE("version 4 with six levels: renamed, starting at the mobile level");
        StoredQuality stored;
        stored.version = 4;
        stored.levels.resize(6);
        // The mobile index differs from both the editor index and the stored current index, which
        // are 1, so a result of 4 identifies its source.
        stored.mobile = 4;
        stored.editor = 1;
        QualitySettings* settings = Read(stored);
        ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
        EXPECT_EQ(settings->m_QualitySettings[0].name, "Very Low");
        EXPECT_EQ(settings->m_QualitySettings[5].name, "Ultra");
        // The 7 is the stored value, where the default table has 2 for this level: the conversion
        // changes the names and keeps the stored settings.
        EXPECT_EQ(settings->m_QualitySettings[3].pixelLightCount, 7);
        EXPECT_EQ(settings->m_CurrentQuality, 4);
    }
    {
        SCOPED_TRACE("version 4 without the mobile index starts at level 2");
        StoredQuality stored;
        stored.version = 4;
        stored.levels.resize(3);
        // With the editor index at 0 and the current index at 1, the expected 2 matches neither,
        // so it must be the fallback.
        stored.withMobile = false;
        stored.editor = 0;
        QualitySettings* settings = Read(stored);
        ASSERT_EQ(settings->m_QualitySettings.size(), 3u);
        EXPECT_EQ(settings->m_QualitySettings[0].name, "Stored") << "only six levels are renamed";
        EXPECT_EQ(settings->m_CurrentQuality, 2);
    }
    {
        SCOPED_TRACE("version 3: the six named records over the default table");
        StoredQuality stored;
        stored.version = 3;
        stored.withNamedRecords = true;
        // The level array stays empty here, so the six levels come from the default table with the
        // named records laid over them. The 9 marks one record and proves that it lands at its own
        // index.
        stored.named[2].pixelLightCount = 9;
        QualitySettings* settings = Read(stored);
        ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
        EXPECT_EQ(settings->m_QualitySettings[2].pixelLightCount, 9);
        EXPECT_EQ(settings->m_QualitySettings[2].name, "Stored") << "a stored name replaces the default";
        EXPECT_EQ(settings->m_QualitySettings[5].shadowDistance, 150.0f) << "unstored fields keep the table";
        EXPECT_EQ(settings->m_QualitySettings[5].shadowProjection, 1);
    }
    {
        SCOPED_TRACE("version 2: every level's projection is 0");
        StoredQuality stored;
        // The records store a projection of 1, so the 0 expected in every level shows that the
        // conversion overrides what was read.
        stored.version = 2;
        stored.withNamedRecords = true;
        QualitySettings* settings = Read(stored);
        ASSERT_EQ(settings->m_QualitySettings.size(), 6u);
        for (const QualitySetting& level : settings->m_QualitySettings)
            EXPECT_EQ(level.shadowProjection, 0);
    }
    {
        SCOPED_TRACE("a version-1 level's sync switch becomes the count");
        StoredQuality stored;
        // The manager keeps its current version, so this block exercises the conversion of the
        // level alone.
        stored.levels.resize(2);
        stored.levels[0].syncToVBL = true;
        s_StoredLevelVersion = 1;
        QualitySettings* settings = Read(stored);
        // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and
        // SetUp would not reset the version for the tests that follow.
        s_StoredLevelVersion = 2;
        ASSERT_EQ(settings->m_QualitySettings.size(), 2u);
        EXPECT_EQ(settings->m_QualitySettings[0].vSyncCount, 1);
        EXPECT_EQ(settings->m_QualitySettings[1].vSyncCount, 0);
    }
}
