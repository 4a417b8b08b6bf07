// The player settings: defaults, the repairs of the consistency check, what
// is applied after loading, the read-only byte after m_MTRendering, and the
// conversions of older data (renamed fields, the old splash colour).
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Data written before two fields were renamed.
struct StoredRenamedPlayerSettings
{
    // True, so that the renamed integer field must end up as 1.
    bool singlePassStereoRendering = true;
    core::string iPhoneBundleVersion = "2.7";
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        // The current version, so the old fields can be found by the registered renames alone and
        // not by a version check.
        transfer.SetVersion(13);
        transfer.Transfer(singlePassStereoRendering, "singlePassStereoRendering");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
    }
};

// A stored layout that keeps the baked flag as a field of its own.
struct StoredBakedPlayerSettings
{
    bool mtRendering = true;
    bool baked = true;
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(13);
        // The two flags are stored next to each other and padded afterwards, so the second has a
        // name in the tree instead of being an unnamed byte.
        transfer.Transfer(mtRendering, "m_MTRendering");
        transfer.Transfer(baked, "mobileMTRenderingBaked");
        transfer.Align();
    }
};

// Answers the presence query with yes, so the cursor path can be tested without a real device.
bool GfxDevicePresent()
{
    return true;
}

// Holds one settings object with default values. Tests change it, write it, and read the bytes
// into further objects.
class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterManagerClasses(&RegisterPlayerSettingsClass);
        m_Settings = NewSettings();
    }

    // Defaults are a separate step after production. Objects that receive a complete layout can do
    // without it; one that is read from a partial layout starts here.
    static PlayerSettings* NewSettings()
    {
        PlayerSettings* settings = ProduceManager<PlayerSettings>();
        settings->SetDefaultValues();
        return settings;
    }

    // Written and read back through the binary visitors, then repaired.
    PlayerSettings* RoundTrip(PlayerSettings& source)
    {
        ByteArray bytes = WriteObjectBytes(source);
        PlayerSettings* copy = ProduceManager<PlayerSettings>();
        ReadObjectBytes(*copy, bytes);
        // Repairs happen on the copy alone, so the source may hold values out of range and these
        // go through the data unrepaired.
        copy->CheckConsistency();
        return copy;
    }

    ObjectRegistryTestScope m_Scope;
    PlayerSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(PlayerSettingsTest, DefaultValues)
{
    const PlayerSettings& s = *m_Settings;
    EXPECT_EQ(s.defaultScreenOrientation, 4);
    EXPECT_EQ(s.targetDevice, 2);
    EXPECT_EQ(s.accelerometerFrequency, 60);
    // The same colour that replaces the old default when data from before version 13 is read.
    EXPECT_EQ(s.m_SplashScreenBackgroundColor, ColorRGBA(0.13725491f, 0.12156863f, 0.1254902f, 1.0f));
    EXPECT_EQ(s.m_SplashScreenBackgroundLandscapeUvs.width, 1.0f);
    EXPECT_EQ(s.defaultScreenWidth, 1024);
    EXPECT_EQ(s.defaultScreenHeightWeb, 600);
    EXPECT_TRUE(s.m_MTRendering);
    EXPECT_FALSE(s.mobileMTRenderingBaked);
    // One entry for each log type, as the after-load test shows by applying them one by one.
    ASSERT_EQ(s.m_StackTraceTypes.size(), 6u);
    for (int32_t kind : s.m_StackTraceTypes)
        EXPECT_EQ(kind, 1);
    EXPECT_EQ(s.iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(s.macAppStoreCategory, core::string("public.app-category.games"));
    EXPECT_EQ(s.macFullscreenMode, 2);
    EXPECT_EQ(s.xboxOneLoggingLevel, 1);
    EXPECT_TRUE(s.m_SupportedAspectRatios.others);
    EXPECT_TRUE(s.m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ(s.bundleVersion, core::string("1.0"));
    EXPECT_EQ(s.vrSettings.hololens.depthFormat, 1);
    EXPECT_EQ(s.vrSettings.daydream.depthFormat, 0);
    ASSERT_EQ(s.m_ColorGamuts.size(), 1u);
    EXPECT_EQ(s.m_ColorGamuts[0], 0);
    EXPECT_EQ(s.androidMaxAspectRatio, 2.1f);
    EXPECT_EQ(s.androidSupportedAspectRatio, 1);
}

TEST_F(PlayerSettingsTest, ConsistencyCheckRepairs)
{
    // The first case pads 4 entries to 6, lowers colour space 7 to 1 and threshold 500 to 100. The
    // second cuts 8 entries to 6 and raises -3 to 0. The third is already valid and must stay as
    // it is, and the last fills an empty list.
    const struct
    {
        size_t stackTraceCount;
        int32_t colorSpace;
        uint32_t threshold;
        int32_t expectColorSpace;
        uint32_t expectThreshold;
    } cases[] = {{4, 7, 500, 1, 100}, {8, -3, 100, 0, 100}, {6, 1, 7, 1, 7}, {0, 0, 101, 0, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stackTraceCount);
        m_Settings->m_StackTraceTypes.clear();
        // Writes the pattern 2, 0, 0, 2 and so on. It never contains 1, so entries added by the
        // repair can be told from stored ones.
        for (size_t i = 0; i < c.stackTraceCount; ++i)
            m_Settings->m_StackTraceTypes.push_back(static_cast<int32_t>(i % 3 == 0 ? 2 : 0));
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        m_Settings->xboxOnePresentImmediateThreshold = c.threshold;
        PlayerSettings* loaded = RoundTrip(*m_Settings);
        EXPECT_EQ(loaded->GetActiveColorSpace(), c.expectColorSpace);
        EXPECT_EQ(loaded->xboxOnePresentImmediateThreshold, c.expectThreshold);
        ASSERT_EQ(loaded->m_StackTraceTypes.size(), 6u);
        // For a count of 4 the result is 2, 0, 0, 2, 1, 1: stored entries stay and the missing
        // ones become 1.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(loaded->m_StackTraceTypes[i], i < c.stackTraceCount ? (i % 3 == 0 ? 2 : 0) : 1) << i;
    }
}

TEST_F(PlayerSettingsTest, ReadOnlyByteAfterMTRendering)
{
    // Values other than the defaults, compared again below to show that the extra byte shifts
    // nothing in the fields around it.
    m_Settings->companyName = "Studio";
    m_Settings->m_ActiveColorSpace = 1;
    m_Settings->bundleVersion = "4.2";
    m_Settings->disableOldInputManagerSupport = true;
    m_Settings->m_MTRendering = false;
    ByteArray without = WriteObjectBytes(*m_Settings);
    m_Settings->m_MTRendering = true;
    // Set in memory too, which makes the zero found in the written data meaningful: the writer
    // ignores this field.
    m_Settings->mobileMTRenderingBaked = true;
    ByteArray bytes = WriteObjectBytes(*m_Settings);
    // The byte-by-byte comparison below needs buffers of equal length.
    ASSERT_EQ(without.size(), bytes.size());
    // The one byte that differs is m_MTRendering; the writer leaves the next one 0.
    size_t offset = 0;
    // Stops at the first difference, where one buffer has 0 and the other 1.
    while (offset < bytes.size() && bytes[offset] == without[offset])
        ++offset;
    // The byte after the difference is read and then changed, so it has to lie inside the buffer.
    ASSERT_LT(offset + 1, bytes.size());
    EXPECT_EQ(bytes[offset], 1);
    EXPECT_EQ(bytes[offset + 1], 0);

    PlayerSettings* written = RoundTrip(*m_Settings);
    EXPECT_FALSE(written->GetMobileMTRenderingBaked());

    // Patched by hand, since writing an object can't produce a 1 here.
    bytes[offset + 1] = 1;
    PlayerSettings* baked = ProduceManager<PlayerSettings>();
    ReadObjectBytes(*baked, bytes);
    EXPECT_TRUE(baked->GetMobileMTRenderingBaked());
    EXPECT_TRUE(baked->m_MTRendering);
    // These fields would come out wrong if the reader took one byte too many or too few for the
    // flag.
    EXPECT_EQ(baked->GetActiveColorSpace(), 1);
    EXPECT_EQ(baked->companyName, core::string("Studio"));
    EXPECT_EQ(baked->bundleVersion, core::string("4.2"));
    EXPECT_EQ(baked->m_StackTraceTypes.size(), 6u);
    EXPECT_TRUE(baked->disableOldInputManagerSupport);

    TypeTree tree;
    BuildObjectTypeTree(*m_Settings, tree);
    EXPECT_EQ(tree.Root()->m_Version, 13);
    // The tree does not list the flag, so a reader that follows this tree can't see the byte.
    EXPECT_TRUE(FindNodeByPath(tree.Root(), "mobileMTRenderingBaked").IsNull());
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "defaultCursor").Type(), "PPtr<Texture2D>");
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "m_SplashScreenLogos.Array.data.logo").Type(), "PPtr<Sprite>");
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "vrSettings.cardboard").Type(), "Google");
    // The stored name contains spaces; names are matched as text, so it must stay exactly like
    // this.
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "Prepare IOS For Recording").Type(), "bool");
    EXPECT_STREQ(tree.Root().Children().Name(), "productGUID");

    // Through the converting reader, a stored tree that has the field supplies it.
    PlayerSettings* safe = ProduceManager<PlayerSettings>();
    ByteArray plain = WriteObjectBytes(*m_Settings);
    SafeReadObjectBytes(*safe, tree, plain);
    // This tree has no such field, so the flag keeps its false value.
    EXPECT_FALSE(safe->GetMobileMTRenderingBaked());
    EXPECT_EQ(safe->bundleVersion, core::string("4.2"));

    StoredBakedPlayerSettings stored;
    ByteArray storedBytes = WriteToBytes(stored);
    TypeTree storedTree;
    BuildTypeTree(stored, storedTree);
    // Starts from defaults because the stored layout has two fields and leaves the rest of the
    // object untouched.
    PlayerSettings* fromTree = NewSettings();
    SafeReadObjectBytes(*fromTree, storedTree, storedBytes);
    EXPECT_TRUE(fromTree->GetMobileMTRenderingBaked());
}

TEST_F(PlayerSettingsTest, OldSplashColourIsReplacedBeforeVersion13)
{
    // The old default as 34, 44 and 54 out of 255; the check below confirms that the decimal form
    // gives the same colour, since the replacement depends on recognising it.
    const ColorRGBA oldDefault(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
    EXPECT_EQ(oldDefault, ColorRGBA(0.13333334f, 0.17254902f, 0.21176471f, 1.0f));
    const ColorRGBA other(0.5f, 0.25f, 0.125f, 1.0f);
    const ColorRGBA newDefault(0.13725491f, 0.12156863f, 0.1254902f, 1.0f);
    // The colour is replaced when the version is below 13 and the stored value is the old default.
    // Another colour in version 12 is kept, and so is the old default in version 13.
    const struct
    {
        int version;
        ColorRGBA stored;
        ColorRGBA expected;
    } cases[] = {{12, oldDefault, newDefault}, {12, other, other}, {13, oldDefault, oldDefault}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        m_Settings->m_SplashScreenBackgroundColor = c.stored;
        ByteArray bytes = WriteObjectBytes(*m_Settings);
        TypeTree tree;
        BuildObjectTypeTree(*m_Settings, tree);
        // Changes just the version in the root node. Fields and bytes stay as the current code
        // wrote them, so any difference in the result comes from the version.
        tree.GetNodes()[0].m_Version = static_cast<int16_t>(c.version);
        PlayerSettings* loaded = ProduceManager<PlayerSettings>();
        SafeReadObjectBytes(*loaded, tree, bytes);
        EXPECT_EQ(loaded->m_SplashScreenBackgroundColor, c.expected);
        // The conversion touches the colour and leaves a neighbouring setting as stored.
        EXPECT_EQ(loaded->defaultScreenWidth, 1024);
    }
}

TEST_F(PlayerSettingsTest, RenamedFieldsOfOlderData)
{
    // Without these registrations the old names match no current field, and the settings would
    // keep their defaults.
    RegisterPlayerSettingsRenamedFields();
    // The stored flag reaches the int field through the standard bool-to-int conversion.
    RegisterStandardTypeConversions();
    StoredRenamedPlayerSettings stored;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    SafeReadObjectBytes(*m_Settings, tree, bytes);
    // The stored true becomes 1 in the integer field that replaced the flag.
    EXPECT_EQ(m_Settings->m_StereoRenderingPath, 1);
    // Differs from the default "1.0", so the value must have come from the old field.
    EXPECT_EQ(m_Settings->bundleVersion, core::string("2.7"));
}

TEST_F(PlayerSettingsTest, OrientationQueries)
{
    m_Settings->allowedAutorotateToPortraitUpsideDown = false;
    m_Settings->allowedAutorotateToLandscapeLeft = false;
    LogCapture log;
    // Two orientations are switched off above, which gives false at 1 and 3; the other two stay on
    // by default.
    const bool expected[] = {true, false, true, false};
    for (int32_t orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(m_Settings->IsOrientationEnabled(orientation), expected[orientation]) << orientation;
    // Checked before the bad values are tried, so queries in range are shown to log nothing.
    EXPECT_TRUE(log.Messages().empty());
    // The nearest values on either side of the valid range 0 to 3. Each returns false and logs one
    // message.
    for (int32_t orientation : {4, -1})
    {
        EXPECT_FALSE(m_Settings->IsOrientationEnabled(orientation));
    }
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0], "orientation out of range");
}

TEST_F(PlayerSettingsTest, AfterLoadAppliesStackTracesAndCursor)
{
    // Stack trace types are global to the process, so they are saved here and put back at the end.
    StackTraceLogType saved[6];
    for (int type = 0; type < 6; ++type)
        saved[type] = GetStackTraceLogType(static_cast<LogType>(type));
    // Gives 0, 1, 2, 0, 1, 2, so an entry applied to the wrong neighbouring type would show.
    for (int type = 0; type < 6; ++type)
        m_Settings->m_StackTraceTypes[type] = type % 3;
    // The settings object stands in for a texture; the test needs nothing more than an existing
    // object with an instance ID.
    m_Settings->defaultCursor = PPtr<Object>(m_Settings);
    m_Settings->cursorHotspot = Vector2f(3.0f, 4.0f);

    // Without a graphics device no cursor is recorded.
    m_Settings->AwakeAfterLoad(2);
    EXPECT_EQ(m_Settings->GetCursorState().defaultTexture, 0);
    // The stack traces are applied even though the cursor was skipped.
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), type % 3) << type;

    GfxDevicePresenceQuery previous = SetGfxDevicePresenceQuery(&GfxDevicePresent);
    // A device is present now, but with argument 0 the cursor is still not recorded; with 1 it is.
    m_Settings->AwakeAfterLoad(0);
    EXPECT_EQ(m_Settings->GetCursorState().defaultTexture, 0);
    m_Settings->AwakeAfterLoad(1);
    EXPECT_EQ(m_Settings->GetCursorState().defaultTexture, m_Settings->GetInstanceID());
    EXPECT_EQ(m_Settings->GetCursorState().currentHotspot.y, 4.0f);
    EXPECT_TRUE(m_Settings->GetCursorState().changed);
    // The query is global as well and must not stay in place for other tests.
    SetGfxDevicePresenceQuery(previous);

    for (int type = 0; type < 6; ++type)
        SetStackTraceLogType(static_cast<LogType>(type), saved[type]);
}

TEST_F(PlayerSettingsTest, RemapVisitsEveryReference)
{
    SplashScreenLogo logo;
    logo.logo = PPtr<Object>(40);
    // The same logo is added twice, and each copy must be visited and rewritten by itself.
    m_Settings->m_SplashScreenLogos.push_back(logo);
    m_Settings->m_SplashScreenLogos.push_back(logo);
    m_Settings->preloadedAssets.push_back(PPtr<Object>(50));
    m_Settings->defaultCursor = PPtr<Object>(10);
    m_Settings->m_HolographicTrackingLossScreen = PPtr<Object>(20);
    // Adds 1 to each ID it is given, so 10 becomes 11 and 40 becomes 41, and records every visit.
    RecordingIDFunctor functor(1);
    InstanceIDRemapTransfer remap(&functor, true);
    m_Settings->TransferInstanceIDRemap(remap);
    // The cursor, two logos, four textures and one preloaded asset.
    EXPECT_EQ(functor.seen.size(), 8u);
    EXPECT_EQ(m_Settings->defaultCursor.GetInstanceID(), 11);
    EXPECT_EQ(m_Settings->m_SplashScreenLogos[1].logo.GetInstanceID(), 41);
    EXPECT_EQ(m_Settings->preloadedAssets[0].GetInstanceID(), 51);
    EXPECT_EQ(m_Settings->m_HolographicTrackingLossScreen.GetInstanceID(), 21);
}

TEST_F(PlayerSettingsTest, ColourSpaceQueryBeforeAndAfterLoading)
{
    InitializeManagerTypeTable();
    // With no settings in the table the answer is -1, which can't be confused with a real colour
    // space, since those are 0 or 1.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    m_Settings->m_ActiveColorSpace = 1;
    // From here on the query reads the object in this slot, without any load taking place.
    SetManagerInTable(kPlayerSettingsSlot, m_Settings);
    EXPECT_EQ(GetPlayerSettingsIfLoaded(), m_Settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
}
