// Array removal, the indented writing of XML nodes and the named outline's defaults.
#include <gtest/gtest.h>

#include "Game/Scripts/Common/ArrayUtil.h"
#include "Game/Scripts/Common/NamedOutline.h"
#include "Game/Scripts/Common/XmlUtil.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// An empty list gives an array of length zero, not null, which the last removal check relies on.
ManagedArray<KestromString*>* Texts(std::initializer_list<const char*> texts)
{
    ManagedArray<KestromString*>* array = ManagedArray<KestromString*>::New(texts.size());
    size_t i = 0;
    for (const char* text : texts)
        array->Elements()[i++] = KestromStringFromUTF8(text);
    return array;
}

// The semicolon after each element makes count and order both visible: two elements read "a;c;"
// and an empty array reads "".
std::string Joined(ManagedArray<KestromString*>* array)
{
    std::string text;
    for (uint64_t i = 0; i < array->Length(); ++i)
        text += KestromStringToUTF8(array->Elements()[i]) + ";";
    return text;
}

TEST(ArrayUtilTest, RemovalKeepsTheOrderAndLeavesTheInput)
{
    ManagedArray<KestromString*>* abc = Texts({"a", "b", "c"});
    EXPECT_EQ(Joined(ArrayUtil::RemoveAt(abc, 1)), "a;c;");
    EXPECT_EQ(Joined(abc), "a;b;c;");
    EXPECT_EQ(ArrayUtil::RemoveAt(Texts({"only"}), 0)->Length(), 0u);
    // Index 3 equals the length of abc, so it is the first index past the end.
    EXPECT_EQ(CatchRaised([&] { ArrayUtil::RemoveAt(abc, 3); }).className, "IndexOutOfRangeException");
    EXPECT_EQ(Joined(ArrayUtil::Remove(abc, abc->Elements()[1])), "a;c;");
    // Null means that nothing was removed. Removing the last remaining element by index gives an
    // empty array instead, so callers must tell the two apart.
    EXPECT_EQ(ArrayUtil::Remove(abc, KestromStringFromUTF8("z")), nullptr);
    EXPECT_EQ(ArrayUtil::Remove(Texts({}), KestromStringFromUTF8("a")), nullptr);
}

TEST(XmlUtilTest, IndentedTextOfANode)
{
    KestromXmlDocument document;
    document.LoadXml(KestromStringFromUTF8("<a k=\"1\"><b><c/></b><d>text</d></a>"));
    const KestromXmlNode a = document.SelectSingleNode("/a");
    // The number is the count of spaces per level: c lies two levels below a, so with 2 it is
    // indented by four.
    EXPECT_EQ(KestromStringToUTF8(XmlUtil::ToIndentedString(a, 2)),
              "<a k=\"1\">\n  <b>\n    <c />\n  </b>\n  <d>text</d>\n</a>");
    // Depth counts from the node passed in, so b starts at column zero although it is nested in a.
    EXPECT_EQ(KestromStringToUTF8(XmlUtil::ToIndentedString(a.SelectSingleNode("b"), 4)), "<b>\n    <c />\n</b>");
}

TEST(NamedOutlineTest, StartsNamedEmptyWithNoPoints)
{
    NamedOutline* outline = NamedOutline::New();
    EXPECT_EQ(KestromStringToUTF8(outline->name), "");
    // Checked apart from the text, so a null name fails here whatever the conversion makes of
    // null.
    EXPECT_NE(outline->name, nullptr);
    EXPECT_EQ(outline->points->get_Count(), 0);
}
} // namespace
