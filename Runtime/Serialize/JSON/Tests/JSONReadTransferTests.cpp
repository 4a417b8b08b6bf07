// The JSON reader: conversions of every JSON kind into field types, member
// lookup, versions, arrays and refused texts. Expected values follow the
// documented conversion rules.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Reads the member "v" of {"v": <json>} into a value that starts as start.
template <class T> T ReadMember(const char* json, T start, TransferMetaFlags meta = 0, bool* didRead = nullptr)
{
    // The JSON is pasted in unchecked, so a case can also add further members after its value, as
    // the test for duplicates does.
    std::string text = std::string("{\"v\":") + json + "}";
    JSONReadTransfer reader(text.c_str(), 0);
    T value = start;
    reader.Transfer(value, "v", meta);
    if (didRead != nullptr)
        *didRead = reader.DidReadLastProperty();
    return value;
}

// Records the version the reader reports, so that tests can compare it with the 2 declared in
// Transfer.
struct VersionedItem
{
    int32_t version = 0;
    int32_t value = 0;
    static const char* GetTypeString() { return "VersionedItem"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        // Read after SetVersion and before the fields, the order in which versioned classes use
        // it.
        version = transfer.GetDataVersion();
        transfer.Transfer(value, "value");
    }
};

struct RenamedHolder
{
    // A value that no case contains, so a field left untouched can be told from one that was read.
    int32_t speed = -1;
    static const char* GetTypeString() { return "JSONRenamedHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(speed, "m_Speed"); }
};
} // namespace

TEST(JSONReadTransfer, IntegerFieldsConvertEveryKind)
{
    struct Case
    {
        const char* json;
        int32_t expected;
    } cases[] = {
        {"3.7", 3},          {"-2.5", 0},    {"5000000000", -1}, {"-7", -7},  {"3000000000", int32_t(3000000000u)},
        {"\"  -12x\"", -12}, {"\"abc\"", 0}, {"true", 0},        {"null", 0}, {"[1]", 0},
        {"{}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReadMember<int32_t>(c.json, 99)) << c.json;
    // Narrowing keeps the low bits: the clamped 4294967295 is -1 in 16 bits, and 70000 below
    // becomes 70000 - 65536 = 4464.
    EXPECT_EQ(int16_t(-1), ReadMember<int16_t>("5000000000", 5));
    EXPECT_EQ(0, ReadMember<uint16_t>("-1.0e20", 5));
    EXPECT_EQ(uint16_t(70000), ReadMember<uint16_t>("70000", 5));
    EXPECT_EQ(4000000000u, ReadMember<uint32_t>("4000000000", 5));
    EXPECT_EQ(0u, ReadMember<uint32_t>("-3", 5));
}

// Without the flag a boolean is a kind with no number and gives 0, not the old 7. With it, plain
// numbers still pass unchanged, as 200 shows.
TEST(JSONReadTransfer, ByteFieldTakesBooleansOnlyUnderItsFlag)
{
    EXPECT_EQ(1, ReadMember<uint8_t>("true", 7, kTreatIntegerValueAsBoolean));
    EXPECT_EQ(0, ReadMember<uint8_t>("false", 7, kTreatIntegerValueAsBoolean));
    EXPECT_EQ(0, ReadMember<uint8_t>("true", 7));
    EXPECT_EQ(200, ReadMember<uint8_t>("200", 7, kTreatIntegerValueAsBoolean));
}

// Each case starts from the opposite of its result, so a field that was skipped fails. Text counts
// as true when it spells the word in either case, and a number when it isn't zero, so 0.5 is true.
TEST(JSONReadTransfer, BoolFieldsConvertEveryKind)
{
    struct Case
    {
        const char* json;
        bool expected;
    } cases[] = {{"true", true}, {"false", false}, {"\"TRUE\"", true}, {"\"yes\"", false},
                 {"0.5", true},  {"0", false},     {"null", false},    {"{}", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReadMember<bool>(c.json, !c.expected)) << c.json;
}

TEST(JSONReadTransfer, FloatingFieldsConvertNumbersAndShortDecimalText)
{
    // Text is converted without exponents and stops at the "e", giving 1, whereas the bare number
    // on the next line goes through the JSON parser and gives 1000.
    EXPECT_EQ(1.0f, ReadMember<float>("\"1e3\"", 5.0f));
    EXPECT_EQ(1000.0f, ReadMember<float>("1e3", 5.0f));
    EXPECT_EQ(0.0f, ReadMember<float>("true", 5.0f));
    EXPECT_EQ(-2.5, ReadMember<double>("\"-2.5\"", 5.0));
    EXPECT_EQ(0.1, ReadMember<double>("0.1", 5.0));
    EXPECT_EQ(0.1f, ReadMember<float>("0.1", 5.0f));
    // Non-finite values arrive as the writer's strings or as bare tokens.
    EXPECT_TRUE(std::isnan(ReadMember<float>("\"NaN\"", 5.0f)));
    // Bare NaN and Infinity are not standard JSON, so the parser has to be set to accept them.
    EXPECT_TRUE(std::isnan(ReadMember<double>("NaN", 5.0)));
    EXPECT_EQ(-INFINITY, ReadMember<double>("\"-Infinity\"", 5.0));
    EXPECT_EQ(INFINITY, ReadMember<float>("Infinity", 5.0f));
    EXPECT_EQ(-INFINITY, ReadMember<float>("-Inf", 5.0f));
}

TEST(JSONReadTransfer, SixtyFourBitFields)
{
    // The digits are the bytes in memory order, lowest first: 01 followed by zeros is 1, and 01 23
    // 45 67 89 AB CD EF reads as 0xEFCDAB8967452301.
    EXPECT_EQ(1u, ReadMember<uint64_t>("\"0100000000000000\"", 5, kTransferAsHexString));
    EXPECT_EQ(int64_t(0xEFCDAB8967452301ull), ReadMember<int64_t>("\"0123456789ABCDEF\"", 5, kTransferAsHexString));
    // Malformed hexadecimal text leaves the field as it was.
    EXPECT_EQ(5u, ReadMember<uint64_t>("\"01000000\"", 5, kTransferAsHexString));
    // One wrong digit, even the last, refuses the whole text; so does one digit too many on the
    // next line.
    EXPECT_EQ(5u, ReadMember<uint64_t>("\"010000000000000g\"", 5, kTransferAsHexString));
    EXPECT_EQ(5u, ReadMember<uint64_t>("\"01000000000000000\"", 5, kTransferAsHexString));
    EXPECT_EQ(-5000000000ll, ReadMember<int64_t>("-5000000000", 5));
    // The largest uint64_t, which a detour through double would round.
    EXPECT_EQ(18446744073709551615ull, ReadMember<uint64_t>("18446744073709551615", 5));
    // A fraction leaves a 64-bit field as it was, unlike 32-bit fields, where 3.7 gives 3.
    EXPECT_EQ(5u, ReadMember<uint64_t>("1.5", 5));
}

// Whole numbers keep their digits over the full 64-bit range, while fractions get six decimals, so
// 1.5 becomes "1.500000". A null or an array empties the string and does not keep "old".
TEST(JSONReadTransfer, StringFieldsConvertEveryKind)
{
    struct Case
    {
        const char* json;
        const char* expected;
    } cases[] = {{"\"abc\"", "abc"},
                 {"12", "12"},
                 {"3000000000", "3000000000"},
                 {"-5000000000", "-5000000000"},
                 {"18446744073709551615", "18446744073709551615"},
                 {"1.5", "1.500000"},
                 {"true", "true"},
                 {"null", ""},
                 {"[]", ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, ReadMember<core::string>(c.json, core::string("old")).c_str()) << c.json;
    // EXPECT_STREQ compares up to the first zero byte, so this pins the text seen through c_str().
    EXPECT_STREQ("a", ReadMember<core::string>("\"a\\u0000b\"", core::string("old")).c_str());
}

TEST(JSONReadTransfer, AbsentMembersAndUnreadableTextsKeepValues)
{
    bool didRead = true;
    std::string text = "{\"w\":1}";
    {
        JSONReadTransfer reader(text.c_str(), 0);
        int32_t value = 4;
        reader.Transfer(value, "v");
        EXPECT_EQ(4, value);
        // The flag speaks of the latest Transfer only: it is false after the missing "v" and true
        // again after "w".
        EXPECT_FALSE(reader.DidReadLastProperty());
        reader.Transfer(value, "w");
        EXPECT_EQ(1, value);
        EXPECT_TRUE(reader.DidReadLastProperty());
    }
    // One level more than the limit allows, and never closed.
    std::string deep(JSONReadTransfer::kMaxNestingDepth + 1, '[');
    // Some of these don't parse: no text, a second root, a cut-off object. Others are valid JSON
    // whose root is not an object, so a named field has nowhere to be looked up, even when an
    // element inside the array has a "v".
    const char* texts[] = {"", "{\"v\":1} {}", "{\"v\":", "[{\"v\":1}]", "5", "\"v\"", deep.c_str()};
    for (const char* t : texts)
    {
        JSONReadTransfer reader(t, 0);
        int32_t value = 4;
        reader.Transfer(value, "v");
        EXPECT_EQ(4, value) << t;
        EXPECT_FALSE(reader.DidReadLastProperty()) << t;
    }
    // Excluded fields are read unless the reader was asked to skip them.
    EXPECT_EQ(1, ReadMember<int32_t>("1", 7, kExcludeFromJSONFlag, &didRead));
    EXPECT_TRUE(didRead);
    std::string excluded = "{\"v\":1}";
    // With both flags set, the field keeps its 4 and counts as not read, although the member is
    // present.
    JSONReadTransfer skipping(excluded.c_str(), kTransferSkipJSONExcluded);
    int32_t value = 4;
    skipping.Transfer(value, "v", kExcludeFromJSONFlag);
    EXPECT_EQ(4, value);
    EXPECT_FALSE(skipping.DidReadLastProperty());
}

TEST(JSONReadTransfer, DuplicatedMembersReadTheFirst)
{
    // The pasted text makes the document {"v":1, "v": 2}.
    EXPECT_EQ(1, ReadMember<int32_t>("1, \"v\": 2", 0));
}

TEST(JSONReadTransfer, OldFieldNamesAreTriedWhenTheNewOneIsAbsent)
{
    // The first argument has to equal what RenamedHolder::GetTypeString returns, because old names
    // are looked up by the type being read.
    RegisterRenamedField("JSONRenamedHolder", "m_Velocity", "m_Speed");
    struct Case
    {
        // The new name wins even when the old one stands first in the text; with neither present,
        // the field keeps -1.
        const char* json;
        int32_t expected;
    } cases[] = {{"{\"h\":{\"m_Velocity\":3}}", 3},
                 {"{\"h\":{\"m_Velocity\":3,\"m_Speed\":4}}", 4},
                 {"{\"h\":{\"m_Other\":3}}", -1}};
    for (const Case& c : cases)
    {
        JSONReadTransfer reader(c.json, 0);
        RenamedHolder holder;
        // Read as a field, not through TransferRoot, which passes no type name on and so gives the
        // lookup nothing to match.
        reader.Transfer(holder, "h");
        EXPECT_EQ(c.expected, holder.speed) << c.json;
    }
}

// A missing member means version 1, but a null one means 0. Text and fractions are converted as
// for integers, so 2.9 gives 2, and a version above the declared 2 is reported as it stands.
TEST(JSONReadTransfer, DataVersionComesFromSerializedVersion)
{
    struct Case
    {
        const char* json;
        int32_t expected;
    } cases[] = {{"{\"serializedVersion\":\"2\"}", 2},
                 {"{\"serializedVersion\":2.9}", 2},
                 {"{\"serializedVersion\":3}", 3},
                 {"{\"serializedVersion\":null}", 0},
                 {"{}", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReadMember<VersionedItem>(c.json, VersionedItem()).version) << c.json;
}

TEST(JSONReadTransfer, ArraysResizeEmptyOrRefuse)
{
    dynamic_array<int32_t> values(kMemTempAlloc);
    values.push_back(9);
    // The array starts with one element and is resized to the three in the text; each is converted
    // by the rules for integer fields.
    values = ReadMember("[1,\"2\",3.5]", values);
    ASSERT_EQ(3u, values.size());
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(2, values[1]);
    EXPECT_EQ(3, values[2]);
    // A null is a valid empty array and clears the old elements, whereas the object below is
    // refused and leaves them alone.
    values = ReadMember("null", values);
    EXPECT_EQ(0u, values.size());

    values.push_back(9);
    // Must exist before the read, so that it catches the message the refusal logs.
    LogCapture log;
    values = ReadMember("{\"a\":1}", values);
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(9, values[0]);
    EXPECT_TRUE(log.Contains("Unexpected node type."));
}

// The first element's version holds for the whole array: the second declares 2 but is told 1. Its
// other members are still its own, so its value is 6.
TEST(JSONReadTransfer, ArrayElementsShareTheArrayVersion)
{
    dynamic_array<VersionedItem> items(kMemTempAlloc);
    items = ReadMember("[{\"serializedVersion\":\"1\",\"value\":5},{\"serializedVersion\":\"2\",\"value\":6}]", items);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(1, items[0].version);
    EXPECT_EQ(1, items[1].version);
    EXPECT_EQ(5, items[0].value);
    EXPECT_EQ(6, items[1].value);
}

// On an array, GetMember ignores the name, even a null one, and hands out the next element on each
// call. After the last it returns null and does not start again.
TEST(JSONReadTransfer, LookupsOnAnArrayWalkItsElementsOnce)
{
    JSONReadTransfer reader("[4,5]", 0);
    const JSONNode* first = reader.GetMember("x");
    const JSONNode* second = reader.GetMember(nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(4, AsValue(first)->GetInt());
    EXPECT_EQ(5, AsValue(second)->GetInt());
    EXPECT_EQ(nullptr, reader.GetMember("x"));
}

TEST(JSONReadTransfer, InSituParsingDecodesInsideTheBuffer)
{
    // A writable array, not a pointer to a literal, because in situ parsing overwrites the text:
    // the escape's two characters become one newline. It is declared before the reader so that it
    // outlives it.
    char text[] = "{\"v\":\"a\\nb\"}";
    JSONReadTransfer reader(text, 0, kMemTempAlloc, true);
    core::string value;
    reader.Transfer(value, "v");
    EXPECT_STREQ("a\nb", value.c_str());
}
