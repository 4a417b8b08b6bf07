// Path-string manipulation.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Files/PathNameUtility.h"

namespace
{
// Checks the path functions against small tables of input and expected text. Operations that take
// one path and return one share this pair and ExpectEach, while those with more arguments are
// called directly. The tables concentrate on the edges: empty sides, doubled or trailing slashes,
// and dots in folder names.
struct PathCase
{
    const char* in;
    const char* out;
};

// The plain function pointer accepts any operation of this shape. The name is passed along because
// a failure inside the loop would otherwise not tell which operation was running.
void ExpectEach(core::string (*op)(const core::string&), const std::vector<PathCase>& cases, const char* name)
{
    for (const PathCase& c : cases)
        EXPECT_STREQ(op(core::string(c.in)).c_str(), c.out) << name << "(" << c.in << ")";
}
} // namespace

TEST(PathNameUtility, PathJoin)
{
    struct Case
    {
        const char *a, *b, *joined;
    };
    // The first row has a "/" on both sides and still expects one separator; the "/" row checks
    // that the root is not lost when its only character is the separator.
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},  {"", "b", "b"},     {"a", "", "a"},
        {"/", "b", "/b"},    {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PathJoin(core::string(c.a), core::string(c.b)).c_str(), c.joined) << c.a << " + " << c.b;
}

TEST(PathNameUtility, Extensions)
{
    EXPECT_STREQ(PathAppendExtension(core::string("file"), core::string("txt")).c_str(), "file.txt");
    EXPECT_STREQ(PathAppendExtension(core::string("file"), core::string("")).c_str(), "file");
    // "file." and "noext" both give an empty extension, and a leading dot counts as any other, so
    // ".hidden" has the extension "hidden".
    ExpectEach(GetPathExtension,
               {{"dir/file.tar.gz", "gz"}, {"dir.x/file", ""}, {"file.", ""}, {"noext", ""}, {".hidden", "hidden"}},
               "GetPathExtension");
    ExpectEach(PathRemoveExtension,
               {{"dir.x/file", "dir.x/file"}, {"dir/file.tar.gz", "dir/file.tar"}, {"noext", "noext"}, {"a.b", "a"}},
               "PathRemoveExtension");
}

TEST(PathNameUtility, Components)
{
    // Runs of slashes count as one separator, so "a//b" gives "a", but a path made absolute by
    // them keeps one "/".
    ExpectEach(PathParent, {{"/a/b//", "/a"}, {"/a", "/"}, {"abc", ""}, {"a/b", "a"}, {"a//b", "a"}, {"//a", "/"}},
               "PathParent");
    ExpectEach(PathLastComponent, {{"/a/b", "b"}, {"abc", "abc"}, {"a/", ""}}, "PathLastComponent");
    ExpectEach(PathWithoutFirstComponent, {{"a/b/c", "b/c"}, {"abc", ""}, {"/a", "a"}}, "PathWithoutFirstComponent");
    ExpectEach(PathWithoutLeadingSlash, {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a", "a"}},
               "PathWithoutLeadingSlash");
}

TEST(PathNameUtility, BackslashesAndRoots)
{
    core::string text("C:\\dir\\file");
    ConvertBackslashesInPlace(text);
    EXPECT_STREQ(text.c_str(), "C:/dir/file");

    // "old\root" has 8 characters and is only counted, so "/x/y" is left and joins the converted
    // "new/base".
    EXPECT_STREQ(
        ReplacePathRoot(core::string("old\\root/x/y"), core::string("old\\root"), core::string("new\\base")).c_str(),
        "new/base/x/y");
    // A path shorter than the old root leaves only the new root.
    EXPECT_STREQ(ReplacePathRoot(core::string("ab"), core::string("abcdef"), core::string("n")).c_str(), "n");
}

TEST(PathNameUtility, SkipPathPrefix)
{
    const char* path = "/data/Assets//Textures/a.png";
    EXPECT_STREQ(SkipPathPrefix(path, "Assets", 6, kSkipPrefixAnywhere), "Textures/a.png");
    // Returning the path unchanged is the sign of no match: "Assets" occurs in it, but not at the
    // start.
    EXPECT_STREQ(SkipPathPrefix(path, "Assets", 6, kSkipPrefixAtStart), path);
    EXPECT_STREQ(SkipPathPrefix(path, "/data", 5, kSkipPrefixAtStart), "Assets//Textures/a.png");
    EXPECT_STREQ(SkipPathPrefix(path, "Missing", 7, kSkipPrefixAnywhere), path);
    EXPECT_STREQ(SkipPathPrefix(path, "Assetsxyz", 6, kSkipPrefixAnywhere), "Textures/a.png"); // counted prefix
}

TEST(PathNameUtility, SplitString)
{
    // The 7 is the length of the text. The gap in "//" and the end after the last "/" would be
    // empty pieces, so three remain.
    StringVector pieces = SplitString("a//b/c/", 7, '/');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[0].c_str(), "a");
    EXPECT_STREQ(pieces[1].c_str(), "b");
    EXPECT_STREQ(pieces[2].c_str(), "c");
}
