// Path rules of scenes inside bundle archives.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Objects/AssetBundles/ArchivePaths.h"

namespace
{
std::string Str(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}
} // namespace

TEST(ArchivePaths, StartsWithPathCaseInsensitive)
{
    struct Case
    {
        const char* s;
        const char* prefix;
        bool expected;
    };
    const Case cases[] = {
        {"AssetsX/a", "Assets", false},
        {"assets/a", "Assets/", true},
        {"Assets/a", "assets", true},
        {"Assets", "ASSETS", true},
        {"Asse", "Assets", false},
        {"", "", true},
        {"abc", "", true},
        {"Bssets/a", "Assets", false},
        {"ASSETS/A", "assets/a", true},
        {"assets/ab", "assets/a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsWithPathCaseInsensitive(c.s, c.prefix), c.expected) << c.s << " | " << c.prefix;
}

TEST(ArchivePaths, BackslashesBecomeSlashes)
{
    core::string path("a\\b\\\\c/d");
    ConvertBackslashesToSlashes(path);
    EXPECT_EQ(Str(path), "a/b//c/d");
}

TEST(ArchivePaths, BundleArchivePrefix)
{
    struct Case
    {
        const char* fileName;
        const char* prefix;
    };
    const Case cases[] = {
        {"CAB-3f2a", "CAB-3f2a/"},
        {"CustomAssetBundle-91", "CustomAssetBundle-91/"},
        {"BuildPlayer-level3.data", "BuildPlayer-level3/"},
        {"BuildPlayer-Forest", "BuildPlayer-Forest/"},
        {"cab-3f2a", ""}, // the prefixes are case-sensitive
        {"sharedassets0.assets", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(GetBundleArchivePrefix(c.fileName)), c.prefix) << c.fileName;
}

TEST(ArchivePaths, ScenePathKeys)
{
    struct Case
    {
        const char* scene;
        const char* key;
    };
    const Case cases[] = {
        {"levels/forest", "Assets/levels/forest.orvix"}, {"Assets/Levels/Forest.orvix", "Assets/Levels/Forest.orvix"},
        {"assets/Forest", "assets/Forest.orvix"},        {"Levels/Forest.orvix", "Assets/Levels/Forest.orvix"},
        {"AssetsX/a", "Assets/AssetsX/a.orvix"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(MakeBundleScenePathKey(c.scene)), c.key) << c.scene;
    EXPECT_EQ(Str(GetSceneNameFromPath("Assets/Levels/Forest.orvix")), "Forest");
    EXPECT_EQ(Str(GetSceneNameFromPath("forest")), "forest");
}
