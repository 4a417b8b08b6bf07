// The text form: what the walk writes for each kind of member, what reading takes back, and the
// texts and values it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/Tests/JsonTestRecords.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

std::string Utf8(KestromString* text)
{
    return KestromStringToUTF8(text);
}

TestTree* SampleTree()
{
    // Goes through the managed constructor, because the Labels->Add calls below need the
    // dictionary that TestTree::Construct makes.
    auto* tree =
        static_cast<TestTree*>(KestromInvokeConstructor(KestromFindConstructor(TestTree::ManagedClass(), {}), nullptr));
    tree->Title = Text("oak \"old\"");
    tree->Point = OrvixEngine::Vector3{1.5f, -2.0f, 0.25f};
    tree->Leaves = ManagedList<TestLeaf>::New();
    tree->Leaves->Add(TestLeaf::New("a", 1));
    // A null item must be written as null and keep its place in the list.
    tree->Leaves->Add(nullptr);
    tree->Labels->Add(3, Text("three"));
    // Added after 3 although it is smaller, so the expected text also shows that entries keep
    // their insertion order and are not sorted.
    tree->Labels->Add(-1, Text("minus"));
    // 0.1 has no exact binary form, so the test covers both the short written form and an exact
    // match after reading.
    tree->Ratio = 0.1;
    tree->Flag = true;
    // 2 to the power of 40 is 1099511627776, which needs more than 32 bits; a path through int32_t
    // would lose it.
    tree->Big = int64_t(1) << 40;
    return tree;
}

// The message of the JSON exception the call raises; empty when it raises none.
template <class Call> std::string JsonFailure(Call&& call)
{
    // An exception of another class fails the EXPECT_EQ here, but its message is still returned,
    // so the caller's comparison shows what was raised.
    try
    {
        call();
    }
    catch (const KestromException& exception)
    {
        KestromObject* object = exception.GetObject();
        EXPECT_EQ(object->klass, JsonSerializationException::ManagedClass());
        // The exception is known only as a plain object here, so the message is read from its
        // place in the object by offset.
        return Utf8(
            *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(object) + kKestromExceptionMessageOffset));
    }
    // No expected message is empty, so a call that wrongly succeeds fails the caller's comparison.
    return {};
}
} // namespace

TEST(JsonText, WritesPublicFieldsInDeclarationOrder)
{
    const std::string text = Utf8(JsonText::Serialize(SampleTree()));
    // -2.0 keeps its decimal digit although it is whole, integer keys become quoted member names,
    // and m_Hidden is absent because it is private.
    EXPECT_EQ(text, "{\"Title\":\"oak \\\"old\\\"\",\"Point\":{\"x\":1.5,\"y\":-2.0,\"z\":0.25},"
                    "\"Leaves\":[{\"Name\":\"a\",\"Count\":1},null],\"Labels\":{\"3\":\"three\",\"-1\":\"minus\"},"
                    "\"Ratio\":0.1,\"Flag\":true,\"Big\":1099511627776}");
}

TEST(JsonText, ReadsBackWhatItWrote)
{
    TestTree* back = JsonText::Deserialize<TestTree>(JsonText::Serialize(SampleTree()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Utf8(back->Title), "oak \"old\"");
    EXPECT_EQ(back->Point.y, -2.0f);
    // ASSERT rather than EXPECT, since the next lines index into the list.
    ASSERT_EQ(back->Leaves->Count(), 2);
    EXPECT_EQ(Utf8((*back->Leaves)[0]->Name), "a");
    EXPECT_EQ((*back->Leaves)[1], nullptr);
    ASSERT_EQ(back->Labels->Count(), 2);
    EXPECT_EQ(back->Labels->KeyAt(0), 3);
    EXPECT_EQ(Utf8((*back->Labels)[-1]), "minus");
    EXPECT_EQ(back->Ratio, 0.1);
    EXPECT_TRUE(back->Flag);
    EXPECT_EQ(back->Big, int64_t(1) << 40);
    // Made by its constructor, and not read from the text.
    EXPECT_EQ(back->m_Hidden, 7);
}

TEST(JsonText, NumbersWithoutJsonFormTravelAsTexts)
{
    KestromObject* nan = ManagedBox(std::nanf(""));
    // JSON has no literal for NaN or the infinities, so they are written as quoted names.
    EXPECT_EQ(Utf8(JsonText::Serialize(nan)), "\"NaN\"");
    EXPECT_EQ(Utf8(JsonText::Serialize(ManagedBox(-INFINITY))), "\"-Infinity\"");
    EXPECT_TRUE(std::isinf(ManagedUnbox<float>(JsonText::DeserializeTyped(Text("\"Infinity\""), JsonTypeOf<float>()))));
}

TEST(JsonText, RefusesWhatIsNoValueOfTheType)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // 4294967296 is 2 to the power of 32: cut down to 32 bits it would silently become 0, so the
    // range must be checked before narrowing. The last text simply stops after a colon and is
    // refused as malformed.
    const Case cases[] = {
        {"{\"Count\":\"x\"}", "A whole number was expected for System.Int32."},
        {"{\"Count\":4294967296}", "The number is out of the range of System.Int32."},
        {"{\"Count\":1.5}", "A whole number was expected for System.Int32."},
        {"{\"Name\":3}", "A text was expected."},
        {"[1]", "An object was expected for Tests.TestLeaf."},
        {"{\"Name\":", "The text is no JSON, or nests deeper than 64 levels."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonFailure([&] { JsonText::Deserialize<TestLeaf>(Text(c.text)); }), c.expected) << c.text;
    // Dictionary keys arrive as member names, so each has to parse as a number of the key type.
    EXPECT_EQ(JsonFailure([&] { JsonText::Deserialize<TestTree>(Text("{\"Labels\":{\"x\":\"a\"}}")); }),
              "The key 'x' is no number of the dictionary's keys.");
    // A repeated key is an error here; neither value silently wins.
    EXPECT_EQ(JsonFailure([&] { JsonText::Deserialize<TestTree>(Text("{\"Labels\":{\"1\":\"a\",\"1\":\"b\"}}")); }),
              "The key '1' appears twice.");
}

TEST(JsonText, RefusesNestingDeeperThanTheWalkReads)
{
    // 65 nested arrays are one more than the limit of 64. Every bracket is closed, so the depth
    // alone is the reason for the refusal.
    std::string deep(65, '[');
    deep += std::string(65, ']');
    EXPECT_EQ(JsonFailure([&] { JsonText::Deserialize<ManagedList<TestLeaf>>(Text(deep.c_str())); }),
              "The text is no JSON, or nests deeper than 64 levels.");
}

TEST(JsonText, ZeroWithAHugeExponentReadsAsZero)
{
    // A finding of the text fuzzer: the number of this text, in a member the reader skips and in
    // one it reads.
    EXPECT_EQ(JsonText::Deserialize<TestTree>(Text("{\"Other\":0e204,\"Ratio\":0e204}"))->Ratio, 0.0);
}

TEST(JsonText, UnknownMembersAreSkipped)
{
    // The unknown member holds an object with an array inside, so the reader has to pass over the
    // whole nested value to find Count behind it. Name is not in the text and stays null.
    TestLeaf* leaf = JsonText::Deserialize<TestLeaf>(Text("{\"Other\":{\"a\":[1,2]},\"Count\":9}"));
    EXPECT_EQ(leaf->Count, 9);
    EXPECT_EQ(leaf->Name, nullptr);
}

TEST(JsonText, IndentedFormattingSpreadsMembersOverLines)
{
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    // Formatting 1 asks for the indented form: two spaces for each level, a space after the colon
    // and no line break at the end.
    settings->set_Formatting(1);
    EXPECT_EQ(Utf8(JsonText::SerializeWith(TestLeaf::New("b", 2), settings)),
              "{\n  \"Name\": \"b\",\n  \"Count\": 2\n}");
}
