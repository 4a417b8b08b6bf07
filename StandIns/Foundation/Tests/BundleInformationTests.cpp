// The main bundle's property lists, the install mode rule and the application-info fill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "StandIns/Foundation/InstallInformation.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/Foundation/PropertyList.h"

namespace
{
// Tests that run property list text through the parser, the install mode rule and the
// application-info fill. The parser and rule tests work on strings in memory, while the BundleTest
// cases write real files into a temporary folder that acts as the main bundle. The bundle path,
// the computed install mode and the fill functions outlive a single test, so the fixture sets or
// resets them around each case. A test that changes the profile after the mode was computed must
// reset the mode before asking again.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

// An empty body gives a root element without a value, which the parser must refuse; the
// broken-text cases use this.
std::string Plist(const std::string& body)
{
    return std::string(kHeader) + body + "</plist>\n";
}

// Gives each test its own empty bundle folder, so a test that writes no file sees a bundle without
// a profile or Info.plist.
class BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/bundle-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        MainBundle::SetPath(core::string(m_Folder.c_str()));
        // The mode is computed once and kept, so a value left by an earlier test would otherwise
        // answer for this folder.
        ResetInstallModeForTests();
    }
    void TearDown() override
    {
        DeletePathIfExists(core::string(m_Folder.c_str()), true);
        // Points the bundle at a path that does not exist, so later tests cannot depend on the
        // deleted folder.
        MainBundle::SetPath(core::string("/nonexistent-bundle"));
        ResetInstallModeForTests();
        SetApplicationInfoFillFunctions(nullptr);
    }
    void Write(const char* name, const std::string& contents)
    {
        // The temporary stream closes at the end of the statement, so the contents are written out
        // before the caller's next line reads them. An existing file is replaced, and binary mode
        // keeps zero bytes and line ends as given.
        std::ofstream(m_Folder + "/" + name, std::ios::binary) << contents;
    }
    std::string m_Folder;
};
} // namespace

TEST(PropertyList, ParsesNestedValuesAndRefusesBrokenText)
{
    PropertyListValue value;
    const std::string text = Plist("<dict><key>a</key><integer>-12</integer><key>b</key><array><true/><real>1.5</real>"
                                   "<string>x &amp; y</string></array><key>c</key><dict/></dict>");
    // ASSERT rather than EXPECT, because the lines below dereference what Find returns.
    ASSERT_TRUE(ParsePropertyList(text.data(), text.size(), "t", value));
    ASSERT_NE(value.Find("a"), nullptr);
    EXPECT_EQ(value.Find("a")->GetInteger(), -12);
    const PropertyListValue* b = value.Find("b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetCount(), 3u);
    EXPECT_TRUE(b->GetItem(0).GetBoolean());
    // 1.5 has an exact binary form, so comparing with equality is sound here.
    EXPECT_EQ(b->GetItem(1).GetReal(), 1.5);
    EXPECT_EQ(b->GetItem(2).GetString(), "x & y");
    EXPECT_EQ(value.Find("c")->GetKind(), PropertyListValue::kDictionary);
    EXPECT_EQ(value.Find("missing"), nullptr);

    // In order: another format, a key without a value, a value without a key, letters after
    // digits, an integer beyond the 64-bit range (about 1e20 against a maximum near 9.2e18), an
    // unknown element, an empty root and unclosed elements.
    const std::string broken[] = {
        "bplist00binary", Plist("<dict><key>a</key></dict>"), Plist("<dict><string>v</string></dict>"),
        Plist("<integer>12abc</integer>"), Plist("<integer>99999999999999999999</integer>"), Plist("<widget/>"),
        Plist(""), "<plist><dict>",
    };
    for (const std::string& text : broken)
    {
        GfxLogCapture log;
        EXPECT_FALSE(ParsePropertyList(text.data(), text.size(), "broken.plist", value)) << text;
        // The value still holds the dictionary from the successful parse when the first case runs,
        // so this also shows that failure clears old content.
        EXPECT_EQ(value.GetKind(), PropertyListValue::kNone);
        EXPECT_TRUE(log.Contains("Property list 'broken.plist' could not be read")) << text;
    }
}

TEST(InstallMode, FollowsTheProvisioningProfile)
{
    struct Case
    {
        const char* body;
        InstallMode mode;
    };
    // A true ProvisionsAllDevices means enterprise. Otherwise a non-empty device list is needed,
    // and get-task-allow then separates developer (true) from ad hoc (false); an empty list counts
    // as a store installation.
    const Case cases[] = {
        {"<dict/>", kInstallModeStore},
        {"<dict><key>ProvisionsAllDevices</key><true/></dict>", kInstallModeEnterprise},
        {"<dict><key>ProvisionsAllDevices</key><false/></dict>", kInstallModeStore},
        {"<dict><key>ProvisionedDevices</key><array/></dict>", kInstallModeStore},
        {"<dict><key>ProvisionedDevices</key><array><string>d1</string></array><key>Entitlements</key><dict>"
         "<key>get-task-allow</key><true/></dict></dict>",
         kInstallModeDeveloper},
        {"<dict><key>ProvisionedDevices</key><array><string>d1</string><string>d2</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict></dict>",
         kInstallModeAdHoc},
    };
    EXPECT_EQ(InstallModeFromProfile(nullptr), kInstallModeStore);
    for (const Case& c : cases)
    {
        const std::string text = Plist(c.body);
        PropertyListValue profile;
        ASSERT_TRUE(ParsePropertyList(text.data(), text.size(), "p", profile));
        EXPECT_EQ(InstallModeFromProfile(&profile), c.mode) << c.body;
    }
}

TEST_F(BundleTest, NoProfileIsAStoreInstallation)
{
    EXPECT_EQ(GetInstallMode(), kInstallModeStore);
    EXPECT_EQ(GetBundleInstallerName(), "Apple Store");
}

TEST_F(BundleTest, ProfileInsideTheSignatureEnvelopeIsRead)
{
    // Lengths are passed explicitly because the bytes around the property list include zeros, at
    // which construction from a plain literal would stop.
    Write("embedded.mobileprovision",
          std::string("\x30\x82\x1f\x00binary-signature", 20) +
              Plist("<dict><key>ProvisionedDevices</key><array><string>d</string></array><key>Entitlements</key>"
                    "<dict><key>get-task-allow</key><false/></dict></dict>") +
              std::string("\x00\x01trailer", 9));
    EXPECT_EQ(GetInstallMode(), kInstallModeAdHoc);
    EXPECT_EQ(GetBundleInstallerName(), "");
    // Computed once: a changed profile is not read again.
    Write("embedded.mobileprovision", Plist("<dict><key>ProvisionsAllDevices</key><true/></dict>"));
    EXPECT_EQ(GetInstallMode(), kInstallModeAdHoc);
}

TEST_F(BundleTest, ProfileIsReadFromItsRootElementToItsEnd)
{
    struct Case
    {
        std::string contents;
        InstallMode mode;
    };
    const std::string enterprise = "<dict><key>ProvisionsAllDevices</key><true/></dict>";
    const Case cases[] = {
        // No XML declaration: the property list starts at its root element.
        {std::string("\x30\x82sig", 5) + "<plist version=\"1.0\">" + enterprise + "</plist>\x00", kInstallModeEnterprise},
        // Cut before its end: no profile, so a store installation.
        {std::string(kHeader) + enterprise, kInstallModeStore},
        {"signature only", kInstallModeStore},
    };
    for (const Case& c : cases)
    {
        Write("embedded.mobileprovision", c.contents);
        // Without this reset the second and third cases would get the enterprise mode kept from
        // the first.
        ResetInstallModeForTests();
        EXPECT_EQ(GetInstallMode(), c.mode) << c.contents;
    }
}

TEST_F(BundleTest, IdentifierAndVersionFillTheApplicationInfoCache)
{
    Write("Info.plist", Plist("<dict><key>CFBundleIdentifier</key><string>com.example.game</string>"
                              "<key>CFBundleShortVersionString</key><string>1.4</string>"
                              "<key>CFBundleVersion</key><string>140</string></dict>"));
    InstallBundleApplicationInfo();
    ApplicationInfoCache cache;
    EXPECT_EQ(cache.GetBundleIdentifier(), "com.example.game");
    // Both version keys are present, and the short version string wins over the bundle version
    // 140.
    EXPECT_EQ(cache.GetApplicationVersion(), "1.4");
    EXPECT_EQ(cache.GetInstallerName(), "Apple Store");
}

TEST_F(BundleTest, VersionFallsBackToTheBundleVersion)
{
    Write("Info.plist", Plist("<dict><key>CFBundleVersion</key><string>140</string></dict>"));
    EXPECT_EQ(GetBundleApplicationVersion(), "140");
    // A missing identifier gives an empty string rather than a failure.
    EXPECT_EQ(GetBundleApplicationIdentifier(), "");
}
