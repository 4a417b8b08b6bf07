// Platform facts: version flags by numeric comparison, languages from preferred-language and locale
// strings, and the fallback fonts' order per language.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <fstream>

#include "Platforms/iPhone/System/PlatformServices.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Feeds strings to the pure functions and compares literal answers, runs the file-flag operation
// on a real file, and drives the cached answers through their process-wide state. A cached answer
// stays as first computed, so the tests that change its input call ResetPlatformServices before
// they finish. Without that call a later test would see this one's version or bundle.
TEST(PlatformServices, VersionFlagsCompareNumerically)
{
    const OSVersionFlags v103 = ComputeOSVersionFlags("10.3");
    EXPECT_TRUE(v103.v7_0 && v103.v9_1 && v103.v10_3);
    const OSVersionFlags v91 = ComputeOSVersionFlags("9.1");
    EXPECT_TRUE(v91.v9_0 && v91.v9_1);
    EXPECT_FALSE(v91.v10_0);
    // The third part does not disturb the comparison: 7.1.2 is above 7.0 and below 8.0.
    const OSVersionFlags v7 = ComputeOSVersionFlags("7.1.2");
    EXPECT_TRUE(v7.v7_0);
    EXPECT_FALSE(v7.v8_0);
    // A missing part counts as zero, so "8" equals 8.0 and is below 8.1.
    EXPECT_FALSE(ComputeOSVersionFlags("8").v8_1);
    EXPECT_TRUE(ComputeOSVersionFlags("8").v8_0);
    EXPECT_FALSE(ComputeOSVersionFlags("").v7_0);

    // The flags must follow the version that was set, and the reset below must bring back the
    // default version as well as forget the flags.
    SetSystemVersion("7.1");
    EXPECT_FALSE(GetOSVersionFlags().v8_0);
    EXPECT_STREQ(GetSystemVersion(), "7.1");
    ResetPlatformServices();
    EXPECT_TRUE(GetOSVersionFlags().v10_3);
    EXPECT_STREQ(GetSystemVersion(), "10.3");
}

TEST(PlatformServices, LanguageCodes)
{
    struct Case
    {
        const char* preferred;
        int32_t language;
    };
    // "zh" alone does not settle the answer: the Hant script and Hong Kong give 41, the Hans
    // script 40 and the region CN 6. For other languages the region is ignored, as in "nb-NO".
    const Case cases[] = {{"zh-HK", 41}, {"zh-Hant-TW", 41}, {"zh-Hans", 40}, {"zh-CN", 6}, {"pt-BR", 28},
                          {"xx", 42},    {"", 42},           {"hr", 31},      {"iw", 17},  {"nb-NO", 26},
                          {"en", 10}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromPreferredLanguage(c.preferred), c.language) << c.preferred;
    // A null pointer gets the same answer as an empty string or an unknown language.
    EXPECT_EQ(LanguageFromPreferredLanguage(nullptr), 42);

    struct LocaleCase
    {
        const char* locale;
        const char* preferred;
    };
    // The encoding after ".", the modifier after "@" and the later entries of a ":" list are
    // dropped, so "de_DE@euro" gives "de-DE". "C" and "POSIX" name no language and give an empty
    // string, which the lookup above answers with 42.
    const LocaleCase locales[] = {{"pt_BR.UTF-8", "pt-BR"}, {"zh_CN.UTF-8", "zh-Hans"}, {"zh_TW", "zh-Hant"},
                                  {"de_DE@euro", "de-DE"},  {"fr:en", "fr"},            {"C", ""},
                                  {"POSIX", ""}};
    for (const LocaleCase& c : locales)
        EXPECT_EQ(PreferredLanguageFromLocale(c.locale), c.preferred) << c.locale;
}

TEST(PlatformServices, FallbackFontsPutTheLanguagesScriptsFirst)
{
    // The caller owns the array. It is reused for three languages, so each call must overwrite the
    // order left by the one before.
    const char* names[17];
    BuildFallbackFontNames("ko-KR", names);
    EXPECT_STREQ(names[0], "Apple SD Gothic Neo");
    EXPECT_STREQ(names[3], "Heiti SC");
    BuildFallbackFontNames("zh-Hant", names);
    EXPECT_STREQ(names[0], "Heiti TC");
    EXPECT_STREQ(names[3], "Apple SD Gothic Neo");
    BuildFallbackFontNames("en", names);
    EXPECT_STREQ(names[0], "Hiragino Kaku Gothic ProN");
    // This name stays last whatever the language, directly before the null that ends the list.
    EXPECT_STREQ(names[15], ".LastResort");
    EXPECT_EQ(names[16], nullptr);
}

// The file-flag operation on a real file: only bits 1 and 8 reach the backup attribute, and "nothing to
// do" answers true.
TEST(PlatformServices, FileFlagsSetAndClearTheBackupAttribute)
{
    ScopedTempFolder folder;
    const std::string file = folder.Path() + "/save.dat";
    std::ofstream(file) << "x";
    // Reads the mark with getxattr, not through the code under test. The buffer holds one byte, so
    // a missing attribute and a longer value both fail and give -1.
    auto attribute = [&file] {
        char value = 0;
        const ssize_t size = getxattr(file.c_str(), GetExcludeFromBackupAttributeName(), &value, 1);
        return size == 1 ? int(value) : -1;
    };
    struct Case
    {
        uint32_t mask, values;
        bool result;
        int attributeAfter;
    };
    // The rows run in order on one file, so each expected attribute depends on the rows above it.
    // The pair 0x1, 0x0 comes twice for that reason: first with no mark present, then after the
    // third row has set one that must survive.
    const Case cases[] = {
        {0x2, 0x2, true, -1}, // neither bit: nothing done
        {0x1, 0x0, true, -1}, // no value and no temporary bit: nothing done
        {0x1, 0x1, true, 1},  // don't back up
        {0x1, 0x0, true, 1},  // still nothing to do: the mark stays
        {0x8, 0x0, true, -1}, // the temporary bit in the mask clears the mark
        {0x8, 0x8, true, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SetFileFlagsIPhone(file.c_str(), c.mask, c.values), c.result) << c.mask << " " << c.values;
        EXPECT_EQ(attribute(), c.attributeAfter) << c.mask << " " << c.values;
    }
    // The last row left the mark set, so this call has something to remove.
    EXPECT_TRUE(SetBackupExclusion(file.c_str(), false));
    EXPECT_EQ(attribute(), -1);
    EXPECT_FALSE(SetBackupExclusion((folder.Path() + "/missing").c_str(), true)) << "the platform's failure is false";
    EXPECT_FALSE(SetBackupExclusion(nullptr, true));
}
TEST(PlatformServices, LaunchStoryboardNameIsReadOnceFromTheBundle)
{
    ScopedTempFolder folder;
    const core::string bundle(folder.Path().c_str());
    // Each call rewrites the whole file, so no key of an earlier body remains. The stream is a
    // temporary that closes at the end of the statement, which puts the text on disk before the
    // bundle is read.
    auto writeInfo = [&folder](const char* body) {
        std::ofstream(folder.Path() + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" << body << "</dict></plist>";
    };
    ResetPlatformServices();
    writeInfo("");
    MainBundle::SetPath(bundle);
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);
    writeInfo("<key>UILaunchStoryboardName</key><string>LaunchScreen</string>");
    MainBundle::SetPath(bundle);
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr) << "an absent name is not looked up again";

    // The file has held the name since before the previous check; only this reset makes it be
    // looked up again.
    ResetPlatformServices();
    EXPECT_STREQ(GetLaunchStoryboardName(), "LaunchScreen");
    writeInfo("<key>UILaunchStoryboardName</key><integer>3</integer>");
    MainBundle::SetPath(bundle);
    EXPECT_STREQ(GetLaunchStoryboardName(), "LaunchScreen") << "kept for the life of the process";
    ResetPlatformServices();
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr) << "a name that is no string counts as none";
    // The folder goes away with the test, so the bundle path is moved off it and the cached answer
    // dropped for the tests that follow.
    MainBundle::SetPath(core::string("/nonexistent-bundle"));
    ResetPlatformServices();
}
} // namespace
