// Paths and names from data: what stays inside its folder and what is refused, with the reason.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Files/DataPath.h"

namespace
{
// Runs tables of names and paths through the data path checks and compares both the verdict and
// the exact wording of the refusal. The first test covers paths on their own, the second covers
// absolute paths measured against a folder, and the last two cover plain names and the escaped
// form used for display. The reasons are compared as whole strings, so rewording a message means
// changing these tables too.
struct PathCase
{
    // A std::string rather than a C string, so that a case can carry a NUL in its middle.
    std::string text;
    bool containedPath;
    bool plainName;
    // The reason of the path check's refusal; empty when it accepts.
    const char* pathReason;
};

TEST(DataPath, PathsAndNamesFromDataAreCheckedBeforeTheyAreJoined)
{
    // Only a component that is exactly ".." is refused, so "..data" and "a/.../b" pass.
    // "Resources/.." is refused although it would end at the folder itself. The NUL case gives its
    // length, 6 + 1 + 4 = 11, because the literal would otherwise end at "level0".
    const PathCase cases[] = {
        {"level0", true, true, ""},
        {"Library/orvix default resources", true, false, ""},
        {"Resources/orvix_builtin_extra", true, false, ""},
        {"com.example.game", true, true, ""},
        {"..data", true, true, ""},
        {"a/.../b", true, false, ""},
        {"", false, false, "it is empty"},
        {"../../../../../../../etc/passwd", false, false, "it leads out of its folder with \"..\""},
        {"./../../b-outside/orvix_extra", false, false, "it leads out of its folder with \"..\""},
        {"Resources/..", false, false, "it leads out of its folder with \"..\""},
        {"a\\..\\b", false, false, "it leads out of its folder with \"..\""},
        {"..", false, false, "it leads out of its folder with \"..\""},
        {".", true, false, ""},
        {"/etc/passwd", false, false, "it is an absolute path"},
        {"\\\\server\\share", false, false, "it is an absolute path"},
        {"C:/Windows", false, false, "it is an absolute path"},
        {std::string("level0\0.txt", 11), false, false, "it holds a NUL character"},
        {"com.example\ngame", false, false, "it holds a control character"},
        {"tab\tname", false, false, "it holds a control character"},
        {"del\x7Fname", false, false, "it holds a control character"},
    };
    for (const PathCase& c : cases)
    {
        // Passing the size keeps the characters behind an embedded NUL.
        const core::string text(c.text.data(), c.text.size());
        SCOPED_TRACE(DescribeDataPath(text).c_str());
        core::string reason;
        EXPECT_EQ(IsContainedDataPath(text, &reason), c.containedPath);
        if (!c.containedPath)
        {
            EXPECT_STREQ(reason.c_str(), c.pathReason);
        }
        EXPECT_EQ(IsPlainDataName(text), c.plainName);
    }
}

TEST(DataPath, AnAbsolutePathIsKeptOnlyBelowTheFolder)
{
    const core::string folder("/games/demo/Data");
    core::string reason;
    EXPECT_TRUE(IsDataPathInsideFolder("/games/demo/Data/sharedassets0.assets", folder, &reason));
    EXPECT_TRUE(IsDataPathInsideFolder("level0", folder, &reason));
    EXPECT_FALSE(IsDataPathInsideFolder("/games/demo/Data/../../etc/passwd", folder, &reason));
    EXPECT_STREQ(reason.c_str(), "it leads out of its folder with \"..\"");
    // "DataX" begins with the same text as the folder but is a different component. The folder
    // itself, with or without a final "/", does not count as being below it.
    for (const char* outside : {"/games/demo/DataX/level0", "/etc/passwd", "/games/demo/Data", "/games/demo/Data/"})
    {
        EXPECT_FALSE(IsDataPathInsideFolder(outside, folder, &reason)) << outside;
        EXPECT_STREQ(reason.c_str(), "it is an absolute path") << outside;
    }
}

TEST(DataPath, NamesRefuseSeparatorsAndTheFolderItself)
{
    core::string reason;
    EXPECT_FALSE(IsPlainDataName("Preferences/game", &reason));
    EXPECT_STREQ(reason.c_str(), "it holds a path separator");
    EXPECT_FALSE(IsPlainDataName(".", &reason));
    EXPECT_STREQ(reason.c_str(), "it names a folder itself");
}

TEST(DataPath, ControlCharactersAreShownEscaped)
{
    // The explicit lengths count the characters after the escapes are read; the next case needs
    // its length of 3 to get past the NUL.
    EXPECT_STREQ(DescribeDataPath(core::string("a\nb\x7F", size_t(4))).c_str(), "a\\x0Ab\\x7F");
    EXPECT_STREQ(DescribeDataPath(core::string("a\0b", size_t(3))).c_str(), "a\\x00b");
    EXPECT_STREQ(DescribeDataPath("plain/name").c_str(), "plain/name");
}
} // namespace
