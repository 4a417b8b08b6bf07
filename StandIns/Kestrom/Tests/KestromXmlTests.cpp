// The class library's XML reader and number parses: paths in document order, attributes, and the
// class library's exceptions for malformed text, paths and numbers.
#include <gtest/gtest.h>

#include <string>

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromParse.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

namespace
{
// "Namespace.Name" of the exception the body raises, "" when none.
template <class Body> std::string Raised(Body body)
{
    // Only managed exceptions are turned into a name. Any other C++ exception passes through and
    // fails the test through gtest.
    try
    {
        body();
    }
    catch (const KestromException& thrown)
    {
        return thrown.GetObject()->klass->nameSpace + "." + thrown.GetObject()->klass->name;
    }
    return "";
}

// The marker keeps a null string apart from an empty one in comparisons, and keeps null away from
// the UTF-8 conversion.
std::string Text(const KestromString* s)
{
    return s == nullptr ? "(null)" : KestromStringToUTF8(s);
}
} // namespace

TEST(KestromXmlTest, SelectsInDocumentOrderAndReadsAttributes)
{
    KestromXmlDocument document;
    // The b elements sit at two depths, so a path of direct children and a search of all
    // descendants must give different counts.
    document.LoadXml(KestromStringFromUTF8("<a><b id=\"1\"><c>x</c></b><b id=\"2\"/><d><b id=\"3\"/></d></a>"));
    // Only the b elements directly under a match, ids 1 and 2; id 3 lies inside d.
    const std::vector<KestromXmlNode> children = document.SelectNodes("/a/b");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(Text(children[0].GetAttribute("id")), "1");
    EXPECT_EQ(Text(children[1].GetAttribute("id")), "2");
    EXPECT_EQ(Text(children[1].GetAttribute("missing")), "(null)");
    EXPECT_FALSE(children[1].HasAttribute("missing"));
    EXPECT_EQ(Text(children[0].SelectSingleNode("c").get_InnerText()), "x");
    // The search by tag name goes through all depths and so finds ids 1, 2 and 3.
    EXPECT_EQ(document.Root().GetElementsByTagName("b").size(), 3u);
    EXPECT_TRUE(document.SelectSingleNode("/a/e").IsNull());
    EXPECT_EQ(Text(document.SelectSingleNode("/a/d").get_Name()), "d");
    // Two b and one d; c and the inner b are grandchildren and do not count.
    EXPECT_EQ(document.SelectSingleNode("/a").ChildNodes().size(), 3u);
}

TEST(KestromXmlTest, FailuresAreTheClassLibrarysExceptions)
{
    KestromXmlDocument document;
    EXPECT_EQ(Raised([&] { document.LoadXml(KestromStringFromUTF8("<a><b></a>")); }), "System.Xml.XmlException");
    EXPECT_EQ(Raised([&] { document.LoadXml(nullptr); }), "System.ArgumentNullException");
    // A valid load after two failed ones shows that the object is still usable, and makes the next
    // failure come from the path alone.
    document.LoadXml(KestromStringFromUTF8("<a/>"));
    EXPECT_EQ(Raised([&] { document.SelectNodes("/a/["); }), "System.Xml.XPath.XPathException");
    // A default-constructed node has no element behind it, and selecting from it raises instead of
    // giving an empty list.
    EXPECT_EQ(Raised([&] { KestromXmlNode().SelectNodes("a"); }), "System.NullReferenceException");
}

TEST(KestromParseTest, Int32)
{
    // Outer spaces and one sign are accepted. 2147483647 is the largest int32, so one more must
    // raise and not wrap. A lone sign, a fraction or a hex prefix is a format error.
    struct Case
    {
        const char* text;
        int32_t value;
        const char* raised;
    } cases[] = {
        {" 42 ", 42, ""},
        {"-7", -7, ""},
        {"+3", 3, ""},
        {"2147483647", 2147483647, ""},
        {"2147483648", 0, "System.OverflowException"},
        {"1.5", 0, "System.FormatException"},
        {"", 0, "System.FormatException"},
        {"-", 0, "System.FormatException"},
        {"0x10", 0, "System.FormatException"},
    };
    for (const Case& c : cases)
    {
        // Assigned only when the parse returns, so the rows that raise expect the initial 0.
        int32_t value = 0;
        EXPECT_EQ(Raised([&] { value = KestromParseInt32(KestromStringFromUTF8(c.text)); }), c.raised) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(Raised([] { KestromParseInt32(nullptr); }), "System.ArgumentNullException");
}

TEST(KestromParseTest, SingleAndBoolean)
{
    // 2.5 and -100 are exact in binary floating point, so plain equality is sound here.
    EXPECT_EQ(KestromParseSingle(KestromStringFromUTF8(" 2.5 ")), 2.5f);
    EXPECT_EQ(KestromParseSingle(KestromStringFromUTF8("-1e2")), -100.0f);
    // C's strtof accepts "inf" and would stop at the x of "1.5x" with 1.5, so a parse built on it
    // needs checks of its own to refuse both.
    EXPECT_EQ(Raised([] { KestromParseSingle(KestromStringFromUTF8("inf")); }), "System.FormatException");
    EXPECT_EQ(Raised([] { KestromParseSingle(KestromStringFromUTF8("1.5x")); }), "System.FormatException");
    EXPECT_TRUE(KestromParseBoolean(KestromStringFromUTF8("True")));
    EXPECT_FALSE(KestromParseBoolean(KestromStringFromUTF8(" false ")));
    EXPECT_EQ(Raised([] { KestromParseBoolean(KestromStringFromUTF8("yes")); }), "System.FormatException");
}
