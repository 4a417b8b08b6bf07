// The JSON writer: encodings of every field type, documents and renderings.
// Expected texts follow the documented encodings (doubles in their shortest
// round-trip form).
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Turns values into JSON text with JSONWriteTransfer and checks that text against literals, or
// reads it back with JSONReadTransfer and checks the value. WriteMember does the shared work: it
// writes its copy of the value as the single member "v" of a fresh writer and returns the
// rendering, compact unless pretty is set. Versioned and Empty stand for a structure with a
// version and one without fields. The tests share no state, so they can run in any order.
template <class T> core::string WriteMember(T value, TransferMetaFlags meta = 0, bool pretty = false)
{
    JSONWriteTransfer writer;
    writer.Transfer(value, "v", meta);
    core::string text;
    writer.OutputToString(text, pretty);
    return text;
}

struct Versioned
{
    int32_t a = 1;
    static const char* GetTypeString() { return "Versioned"; }
    template <class V> void Transfer(V& transfer)
    {
        // Set before the field goes through: the expected texts have the version as the first
        // member, as a quoted string, ahead of "a".
        transfer.SetVersion(2);
        transfer.Transfer(a, "a");
    }
};

struct Empty
{
    static const char* GetTypeString() { return "Empty"; }
    template <class V> void Transfer(V&) {}
};
} // namespace

TEST(JSONWriteTransfer, ScalarEncodings)
{
    // The float 0.1f prints the digits of its widened double, while the double 0.1 stays short.
    // Hex strings put the lowest byte first, so 1 becomes 0100000000000000. In the last case the
    // closing quote after a shows that the writer itself ends the string at the embedded null.
    struct Case
    {
        // Held by value because WriteMember returns a temporary; a pointer into it would dangle
        // before the loop compares.
        core::string text;
        const char* expected;
    } cases[] = {
        {WriteMember(0.1f), "{\"v\":0.10000000149011612}"},
        {WriteMember(0.1), "{\"v\":0.1}"},
        {WriteMember(0.0f), "{\"v\":0.0}"},
        {WriteMember(1.0f), "{\"v\":1.0}"},
        {WriteMember(std::numeric_limits<float>::quiet_NaN()), "{\"v\":\"NaN\"}"},
        {WriteMember(std::numeric_limits<double>::infinity()), "{\"v\":\"Infinity\"}"},
        {WriteMember(-std::numeric_limits<float>::infinity()), "{\"v\":\"-Infinity\"}"},
        {WriteMember(int32_t(-5)), "{\"v\":-5}"},
        {WriteMember(uint32_t(4000000000u)), "{\"v\":4000000000}"},
        {WriteMember(int16_t(-2)), "{\"v\":-2}"},
        {WriteMember(uint8_t(200)), "{\"v\":200}"},
        {WriteMember(uint8_t(3), kTreatIntegerValueAsBoolean), "{\"v\":true}"},
        {WriteMember(uint8_t(0), kTreatIntegerValueAsBoolean), "{\"v\":false}"},
        {WriteMember(true), "{\"v\":true}"},
        {WriteMember(uint64_t(1)), "{\"v\":1}"},
        {WriteMember(uint64_t(1), kTransferAsHexString), "{\"v\":\"0100000000000000\"}"},
        {WriteMember(int64_t(-1), kTransferAsHexString), "{\"v\":\"ffffffffffffffff\"}"},
        {WriteMember(int64_t(-5000000000ll)), "{\"v\":-5000000000}"},
        {WriteMember(core::string("a\"b")), "{\"v\":\"a\\\"b\"}"},
        {WriteMember(core::string("a\0b", 3)), "{\"v\":\"a\"}"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, c.text.c_str());
}

TEST(JSONWriteTransfer, DocumentsClassesAndContainers)
{
    Empty empty;
    // An array without elements must still appear, as [], just as the structure without fields
    // appears as {}.
    dynamic_array<int32_t> none(kMemTempAlloc);
    dynamic_array<int32_t> two(kMemTempAlloc);
    two.push_back(1);
    two.push_back(2);
    Versioned versioned;
    struct Case
    {
        core::string text;
        const char* expected;
    } cases[] = {
        {WriteMember(empty), "{\"v\":{}}"},
        {WriteMember(none), "{\"v\":[]}"},
        {WriteMember(two), "{\"v\":[1,2]}"},
        {WriteMember(versioned), "{\"v\":{\"serializedVersion\":\"2\",\"a\":1}}"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, c.text.c_str());

    // A writer that was given no member still renders an object, not an empty text.
    JSONWriteTransfer root;
    core::string text;
    root.OutputToString(text);
    EXPECT_STREQ("{}", text.c_str());
}

TEST(JSONWriteTransfer, DuplicatesExclusionAndPrettyOutput)
{
    // Only the combination of this writer flag and the member's own exclusion flag drops a member;
    // the plain writer below keeps the same "h".
    JSONWriteTransfer writer(kTransferSkipJSONExcluded);
    int32_t first = 1, second = 2, hidden = 3;
    writer.Transfer(first, "v");
    // A repeated name neither replaces the first member nor is refused: both are written in call
    // order, and the reader below takes the first, 1.
    writer.Transfer(second, "v");
    writer.Transfer(hidden, "h", kExcludeFromJSONFlag);
    core::string text;
    writer.OutputToString(text);
    EXPECT_STREQ("{\"v\":1,\"v\":2}", text.c_str());

    JSONReadTransfer reader(text.c_str(), 0);
    int32_t read = 0;
    reader.Transfer(read, "v");
    EXPECT_EQ(1, read);

    JSONWriteTransfer plain;
    plain.Transfer(hidden, "h", kExcludeFromJSONFlag);
    // The string still holds the previous document, so the expected text also shows that output
    // replaces the content and does not append.
    plain.OutputToString(text);
    EXPECT_STREQ("{\"h\":3}", text.c_str());

    Versioned versioned;
    // Pretty output indents by four spaces per level, puts a space after the colon and ends
    // without a newline.
    EXPECT_STREQ("{\n    \"v\": {\n        \"serializedVersion\": \"2\",\n        \"a\": 1\n    }\n}",
                 WriteMember(versioned, 0, true).c_str());
}

// Written text reads back into the same bits, including the values JSON has no
// number for.
TEST(JSONWriteTransfer, ScalarsRoundTripBitExactly)
{
    // Includes the negative zero, the smallest denormal and the largest finite float. 16777217
    // does not fit a float's 24-bit precision, so the array already holds 16777216.
    const float floats[] = {0.1f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            16777217.0f,
                            -3.5f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : floats)
    {
        core::string text = WriteMember(value);
        JSONReadTransfer reader(text.c_str(), 0);
        // No test value is 7, so a read that leaves the variable untouched fails the check.
        float read = 7.0f;
        reader.Transfer(read, "v");
        // NaN compares unequal to itself and its text carries no payload bits, so only being a NaN
        // is checked.
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(read)) << text.c_str();
        else
            EXPECT_EQ(0, std::memcmp(&value, &read, sizeof(float))) << text.c_str();
    }
    const double doubles[] = {0.1, -0.0, 5e-324, std::numeric_limits<double>::max(), 1.0 / 3.0};
    for (double value : doubles)
    {
        core::string text = WriteMember(value);
        JSONReadTransfer reader(text.c_str(), 0);
        double read = 7.0;
        reader.Transfer(read, "v");
        // Bytes are compared because == would accept 0.0 for -0.0.
        EXPECT_EQ(0, std::memcmp(&value, &read, sizeof(double))) << text.c_str();
    }
    const uint64_t hexValues[] = {0, 1, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull};
    for (uint64_t value : hexValues)
    {
        core::string text = WriteMember(value, kTransferAsHexString);
        JSONReadTransfer reader(text.c_str(), 0);
        uint64_t read = 7;
        // The flag is given on both sides, since the member is a string of 16 hex digits and not a
        // number.
        reader.Transfer(read, "v", kTransferAsHexString);
        EXPECT_EQ(value, read) << text.c_str();
    }
}
