// The connect settings' stored form: golden bytes in both byte orders, the type tree's sub-record
// names, reading data without the performance-reporting record, and what a reset keeps.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Modules/Web/Connect/OrvixConnectSettings.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Data written before performance reporting existed: every other field as today.
struct SettingsWithoutPerformanceReporting
{
    // The values here differ from the defaults of the real settings (false, empty and 0), so
    // finding them after a read shows that they came from the data.
    bool enabled = true;
    bool testMode = true;
    core::string testEventUrl = core::string("e");
    core::string testConfigUrl = core::string("c");
    int32_t testInitMode = 2;
    CrashReportingSettings crash;
    OrvixPurchasingSettings purchasing;
    OrvixAnalyticsSettings analytics;
    OrvixAdsSettings ads;

    // Gives the name of the real settings type, so that the stored data presents itself as that
    // type and not as this stand-alone struct.
    static const char* GetTypeString() { return "OrvixConnectSettings"; }
    // Names and order have to match the real settings up to the last record. A field renamed here
    // would no longer describe data that the current type can find by name.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Transfer(testMode, "m_TestMode");
        // Two bools take 2 bytes; the alignment adds 2 more, so the first string length begins at
        // byte 4.
        transfer.Align();
        transfer.Transfer(testEventUrl, "m_TestEventUrl");
        transfer.Transfer(testConfigUrl, "m_TestConfigUrl");
        transfer.Transfer(testInitMode, "m_TestInitMode");
        transfer.Align();
        // Each record is stored under its type's name, unlike the plain fields with their m_
        // prefix.
        transfer.Transfer(crash, "CrashReportingSettings");
        transfer.Transfer(purchasing, "OrvixPurchasingSettings");
        transfer.Transfer(analytics, "OrvixAnalyticsSettings");
        transfer.Transfer(ads, "OrvixAdsSettings");
    }
};

class ConnectSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before Install, which needs the class to be known.
        RegisterManagerClasses(&RegisterOrvixConnectSettingsClass);
        m_Settings = m_Managers.Install<OrvixConnectSettings>(kConnectSettingsSlot);
        // The golden bytes start from these defaults, so they are set explicitly before each test.
        m_Settings->SetDefaultValues();
    }

    ObjectRegistryTestScope m_Registry;
    // Declared after the registry scope and so destroyed before it, while the registry is still
    // there.
    InstalledManagers m_Managers;
    OrvixConnectSettings* m_Settings = nullptr;
};

TEST_F(ConnectSettingsTest, BinaryFormAndBigEndianData)
{
    // The defaults: 4 bytes of switches, two empty strings, the test init mode, then the records
    // (crash 12, purchasing 4, analytics 12 with m_InitializeOnStartup set, ads 8, performance 4).
    const std::vector<uint8_t> defaults = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // switches, URLs, init mode
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,             // crash reporting
        0, 0, 0, 0,                                     // purchasing
        0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,             // analytics
        0, 1, 0, 0, 0, 0, 0, 0,                         // ads
        0, 0, 0, 0,                                     // performance reporting
    };
    // The whole default form is 56 bytes: 16 + 12 + 4 + 12 + 8 + 4. A field added to any record
    // changes this table, and with it the data that existing files hold.
    EXPECT_EQ(ToVector(WriteObjectBytes(*m_Settings)), defaults);

    m_Settings->m_Enabled = true;
    m_Settings->m_TestConfigUrl = "ab";
    m_Settings->m_TestInitMode = 2;
    m_Settings->m_PerformanceReportingSettings.m_Enabled = true;
    // Twenty bytes: 4 of switches, a zero length for the empty event URL, the length 2 with "ab"
    // padded to 4 bytes, and the init mode. The big-endian form turns round the length and the
    // number, while single bytes and text stay as they are.
    std::vector<uint8_t> little = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 2, 0, 0, 0};
    std::vector<uint8_t> big = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0, 0, 2};
    for (std::vector<uint8_t>* expected : {&little, &big})
    {
        // The 36 bytes between the init mode and the last record are taken over from the defaults.
        // They hold single-byte switches and zeros, so they are the same in both byte orders. With
        // the last record added, each vector has 60 bytes.
        expected->insert(expected->end(), defaults.begin() + 16, defaults.end() - 4);
        expected->insert(expected->end(), {1, 0, 0, 0});
    }
    EXPECT_EQ(ToVector(WriteObjectBytes(*m_Settings)), little);

    // Both byte orders read back to the same settings.
    const struct
    {
        const std::vector<uint8_t>* bytes;
        // No flag means the machine's own order, which is the little-endian form written above;
        // the big-endian bytes need the swap.
        TransferInstructionFlags flags;
    } orders[] = {{&little, 0}, {&big, kTransferSwapEndianness}};
    for (const auto& order : orders)
    {
        ByteArray bytes(kMemTempAlloc);
        bytes.assign(order.bytes->data(), order.bytes->data() + order.bytes->size());
        // A new object for each order, so a value read in the first round cannot make the second
        // one pass.
        OrvixConnectSettings* copy = m_Managers.Install<OrvixConnectSettings>(kConnectSettingsSlot);
        ReadObjectBytes(*copy, bytes, order.flags);
        EXPECT_TRUE(copy->m_Enabled);
        EXPECT_FALSE(copy->m_TestMode);
        EXPECT_EQ(copy->m_TestConfigUrl, "ab");
        EXPECT_EQ(copy->m_TestInitMode, 2);
        EXPECT_TRUE(copy->m_OrvixAnalyticsSettings.m_InitializeOnStartup);
        EXPECT_TRUE(copy->m_OrvixAdsSettings.m_InitializeOnStartup);
        EXPECT_TRUE(copy->m_PerformanceReportingSettings.m_Enabled);
    }
}

// Stored data is matched to fields by these names, so a changed name or type here means that older
// data is read differently. The comparison includes the order, and a new field has to be added to
// the list at its place.
TEST_F(ConnectSettingsTest, TypeTreeNamesEachRecordAfterItsType)
{
    TypeTree tree(kMemTempAlloc);
    BuildObjectTypeTree(*m_Settings, tree);
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        // Level 0 is the settings object itself and level 1 its direct fields. Deeper nodes, such
        // as the members of a record or the inside of a string, are skipped.
        if (node->m_Level == 1)
            fields.push_back(std::string(node.Name()) + ":" + node.Type());
    }
    const std::vector<std::string> expected = {
        "m_Enabled:bool",
        "m_TestMode:bool",
        "m_TestEventUrl:string",
        "m_TestConfigUrl:string",
        "m_TestInitMode:int",
        "CrashReportingSettings:CrashReportingSettings",
        "OrvixPurchasingSettings:OrvixPurchasingSettings",
        "OrvixAnalyticsSettings:OrvixAnalyticsSettings",
        "OrvixAdsSettings:OrvixAdsSettings",
        "PerformanceReportingSettings:PerformanceReportingSettings",
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(ConnectSettingsTest, DataWithoutPerformanceReportingKeepsItsDefault)
{
    SettingsWithoutPerformanceReporting older;
    // One recognisable value in each of three records shows that the reader goes down into the
    // records and does not stop at the top-level fields.
    older.crash.m_EventUrl = "crash";
    older.analytics.m_TestMode = true;
    older.ads.m_GameId = "game";
    TypeTree stored(kMemTempAlloc);
    // The tree and the bytes must come from the same type, because the reader uses the tree to
    // find its way through the bytes.
    BuildTypeTree(older, stored);
    ByteArray bytes = WriteToBytes(older);

    // The stored data has no such record, so nothing in the bytes can set this switch, and it must
    // still be false after the read.
    m_Settings->m_PerformanceReportingSettings.m_Enabled = false;
    SafeReadObjectBytes(*m_Settings, stored, bytes);
    EXPECT_TRUE(m_Settings->m_Enabled);
    EXPECT_TRUE(m_Settings->m_TestMode);
    EXPECT_EQ(m_Settings->m_TestEventUrl, "e");
    EXPECT_EQ(m_Settings->m_TestConfigUrl, "c");
    EXPECT_EQ(m_Settings->m_TestInitMode, 2);
    EXPECT_EQ(m_Settings->m_CrashReportingSettings.m_EventUrl, "crash");
    EXPECT_TRUE(m_Settings->m_OrvixAnalyticsSettings.m_TestMode);
    EXPECT_EQ(m_Settings->m_OrvixAdsSettings.m_GameId, "game");
    EXPECT_FALSE(m_Settings->m_PerformanceReportingSettings.m_Enabled);
}

TEST_F(ConnectSettingsTest, ResetKeepsTheUrlsAndEmptiesTheGameId)
{
    OrvixConnectSettings& s = *m_Settings;
    // Each field gets a value that differs from what a reset gives, so a field the reset leaves
    // alone is told apart from one it sets.
    s.m_Enabled = s.m_TestMode = true;
    s.m_TestEventUrl = "event";
    s.m_TestConfigUrl = "config";
    s.m_TestInitMode = 5;
    s.m_CrashReportingSettings.m_EventUrl = "crash";
    s.m_CrashReportingSettings.m_NativeEventUrl = "native";
    s.m_CrashReportingSettings.m_Enabled = true;
    s.m_OrvixPurchasingSettings.m_Enabled = s.m_OrvixPurchasingSettings.m_TestMode = true;
    s.m_OrvixAnalyticsSettings.m_Enabled = s.m_OrvixAnalyticsSettings.m_TestMode = true;
    // False is the unusual value here: the reset turns this switch, and the one of the ads record,
    // back on.
    s.m_OrvixAnalyticsSettings.m_InitializeOnStartup = false;
    s.m_OrvixAnalyticsSettings.m_TestEventUrl = "aevent";
    s.m_OrvixAdsSettings.m_Enabled = true;
    s.m_OrvixAdsSettings.m_InitializeOnStartup = false;
    s.m_OrvixAdsSettings.m_GameId = "game";
    s.m_PerformanceReportingSettings.m_Enabled = true;

    s.Reset();
    EXPECT_FALSE(s.m_Enabled || s.m_TestMode);
    EXPECT_EQ(s.m_TestInitMode, 0);
    // Addresses survive the reset, both those at the top level and those within the crash and
    // analytics records; switches and the init mode go back to their defaults.
    EXPECT_EQ(s.m_TestEventUrl, "event");
    EXPECT_EQ(s.m_TestConfigUrl, "config");
    EXPECT_FALSE(s.m_CrashReportingSettings.m_Enabled);
    EXPECT_EQ(s.m_CrashReportingSettings.m_EventUrl, "crash");
    EXPECT_EQ(s.m_CrashReportingSettings.m_NativeEventUrl, "native");
    EXPECT_FALSE(s.m_OrvixPurchasingSettings.m_Enabled || s.m_OrvixPurchasingSettings.m_TestMode);
    EXPECT_FALSE(s.m_OrvixAnalyticsSettings.m_Enabled || s.m_OrvixAnalyticsSettings.m_TestMode);
    EXPECT_TRUE(s.m_OrvixAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_EQ(s.m_OrvixAnalyticsSettings.m_TestEventUrl, "aevent");
    EXPECT_FALSE(s.m_OrvixAdsSettings.m_Enabled);
    EXPECT_TRUE(s.m_OrvixAdsSettings.m_InitializeOnStartup);
    // The game identifier is text like the URLs but is not kept with them.
    EXPECT_TRUE(s.m_OrvixAdsSettings.m_GameId.empty());
    EXPECT_FALSE(s.m_PerformanceReportingSettings.m_Enabled);

    // The accessors reach the table's settings; each record knows its owner.
    EXPECT_EQ(GetCrashReportingSettings(), &s.m_CrashReportingSettings);
    EXPECT_EQ(GetAdsSettings(), &s.m_OrvixAdsSettings);
    // The count is asserted before the list is indexed. The list follows the stored order, so
    // crash reporting is at 0 and performance reporting at 4; a new record changes the count.
    ASSERT_EQ(s.GetSubRecords().size(), 5u);
    EXPECT_EQ(s.GetSubRecords()[0], &s.m_CrashReportingSettings);
    EXPECT_EQ(s.GetSubRecords()[4], &s.m_PerformanceReportingSettings);
    for (BaseConnectSettings* record : s.GetSubRecords())
        EXPECT_EQ(record->GetOwner(), &s);
}
} // namespace
