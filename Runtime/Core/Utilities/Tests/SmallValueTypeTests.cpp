// GUIDs, date-time ticks, colours, bit fields and the system copy buffer.
#include <cmath>
#include <gtest/gtest.h>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Utilities/BitUtility.h"
#include "Runtime/Core/Utilities/DateTime.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"

// Pins down the exact formats and arithmetic of small value types, from GUID text and tick counts
// to colour packing and stored bit masks. Each test stands alone and compares with literal
// results; only the copy buffer keeps state outside its test, and it is left empty.
TEST(GUID, TextFormIsNibbleReversedPerWord)
{
    EXPECT_STREQ(GUIDToString(GUID(0x01234567, 0, 0, 0)).c_str(), "76543210000000000000000000000000");
    EXPECT_STREQ(GUIDToString(GUID(0, 0, 0, 0xFEDCBA98)).c_str(), "00000000000000000000000089abcdef");
    EXPECT_EQ(GUIDToString(GUID()).size(), 32u);
    // The four words share no bits, so 15 shows that each of them enters the hash.
    EXPECT_EQ(GUID(1, 2, 4, 8).Hash(), 15u);
    EXPECT_FALSE(GUID().IsValid());
}

TEST(GUID, GeneratedIdentifiersAreRandomVersionFour)
{
    GUID a, b;
    GenerateGUID(a);
    GenerateGUID(b);
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(a.data);
    // The high four bits of byte 6 hold the version, 4, and the top two bits of byte 8 the
    // variant, binary 10.
    EXPECT_EQ(bytes[6] & 0xF0, 0x40);
    EXPECT_EQ(bytes[8] & 0xC0, 0x80);
}

TEST(DateTime, TicksSinceYearOne)
{
    EXPECT_EQ(DateTime().ticks, 0);
    // A tick is 100 nanoseconds: the 62135596800 seconds from year 1 to 1970 times 10000000.
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ticks, 621355968000000000LL);
    EXPECT_EQ(DateTime::FromUnixSeconds(1).ticks, 621355968010000000LL);
}

TEST(BitUtility, BitsToWords)
{
    EXPECT_EQ(BitsToWords(0), 0u);
    EXPECT_EQ(BitsToWords(1), 1u);
    EXPECT_EQ(BitsToWords(32), 1u);
    EXPECT_EQ(BitsToWords(33), 2u);
}

TEST(SystemCopyBuffer, HoldsACopyOfTheText)
{
    core::string text("copied");
    SetSystemCopyBuffer(text);
    // Changing the source afterwards shows that the buffer does not share its text.
    text.assign("changed");
    EXPECT_STREQ(GetSystemCopyBuffer().c_str(), "copied");
    SetSystemCopyBuffer(core::string());
    EXPECT_TRUE(GetSystemCopyBuffer().empty());
}

TEST(ColorRGBA, ArithmeticKeepsValuesAboveOne)
{
    // These values and the results below are exactly representable as floats, so plain equality
    // works, even after adding and subtracting b.
    ColorRGBA a(0.5f, 1.0f, 2.0f, 1.0f);
    ColorRGBA b(0.25f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(a + b, ColorRGBA(0.75f, 1.5f, 3.0f, 1.5f));
    EXPECT_EQ(a - b, ColorRGBA(0.25f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(a * b, ColorRGBA(0.125f, 0.5f, 2.0f, 0.5f));
    EXPECT_EQ(a * 2.0f, ColorRGBA(1.0f, 2.0f, 4.0f, 2.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, ColorRGBA(0.25f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(Lerp(a, b, 0.5f), ColorRGBA(0.375f, 0.75f, 1.5f, 0.75f));
    ColorRGBA c = a;
    c += b;
    c -= b;
    EXPECT_EQ(c, a);
}

TEST(PackedColorRGBA, FromFloatColourClampsAndRounds)
{
    // 0.5 * 255 is 127.5 and rounds up to 128, while 0.998 * 255 is 254.49 and rounds down to 254.
    EXPECT_EQ(PackedColorRGBA::FromColorRGBA(ColorRGBA(0.5f, 1.2f, -1.0f, 0.998f)), PackedColorRGBA(128, 255, 0, 254));
    // NaN needs a defined result of its own, because converting it straight to an integer is
    // undefined in C++.
    EXPECT_EQ(PackedColorRGBA::FromColorRGBA(ColorRGBA(NAN, 0, 0, 0)).r, 0);
    PackedColorRGBA c(1, 2, 3, 4);
    EXPECT_EQ(c.AsUInt32(), 0x04030201u); // r is the least significant byte
    EXPECT_EQ(PackedColorRGBA::FromUInt32(0x04030201u), c);
}

TEST(BitField, VersionOneMasksAreWidened)
{
    struct Case
    {
        uint32_t stored;
        int version;
        uint32_t read;
    };
    // With bit 5 set, a version 1 mask gets its upper 16 bits filled: 0x20 becomes 0xFFFF0020. The
    // mask 0x1F stays as it is, and so does a version 2 mask.
    const Case cases[] = {
        {0x0000FFFF, 1, 0xFFFFFFFF},
        {0x0000001F, 1, 0x0000001F},
        {0x00000020, 2, 0x00000020},
        {0x00000020, 1, 0xFFFF0020},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitField::UpgradeStoredBits(c.stored, c.version), c.read) << std::hex << c.stored;

    BitField layers;
    layers.Set(31, true);
    layers.Set(3, true);
    layers.Set(3, false);
    EXPECT_EQ(layers.m_Bits, 0x80000000u);
    EXPECT_TRUE(layers.IsSet(31));
}
