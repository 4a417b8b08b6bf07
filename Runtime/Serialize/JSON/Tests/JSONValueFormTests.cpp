// The JSON forms of the engine's value types: member names and versions as
// documented, round trips that keep every bit, and the fix-ups after reading.
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Takes a copy because Transfer needs a value it may modify, which lets callers pass temporaries.
template <class T> core::string Write(T value)
{
    JSONWriteTransfer writer;
    writer.Transfer(value, "v");
    core::string text;
    writer.OutputToString(text);
    return text;
}

// Members missing from the text keep what start holds, so start decides what an incomplete text
// yields.
template <class T> T Read(const char* text, T start = T())
{
    JSONReadTransfer reader(text, 0);
    reader.Transfer(start, "v");
    return start;
}

template <class T> T RoundTrip(T value, T start)
{
    return Read<T>(Write(value).c_str(), start);
}

// Compares bytes because == would treat -0.0f as equal to 0.0f and a NaN as different from itself.
template <class T> void ExpectSameBytes(const T& a, const T& b)
{
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(T))) << Write(a).c_str();
}

// Values that a careless conversion would change: one with no exact decimal form, a negative zero,
// the smallest denormal, two that JSON numbers can't express and so travel as strings, and the
// largest finite float.
const float kAwkward[] = {
    0.1f,         -0.0f, 1e-45f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
    3.4028235e38f};
} // namespace

TEST(JSONValueForms, FixedVectorsAndRectanglesRoundTripBitExactly)
{
    const float* f = kAwkward;
    // Starting from 9s makes a member that was not read show up as a difference.
    ExpectSameBytes(Vector2f(f[0], f[1]), RoundTrip(Vector2f(f[0], f[1]), Vector2f(9, 9)));
    ExpectSameBytes(Vector3f(f[2], f[3], f[4]), RoundTrip(Vector3f(f[2], f[3], f[4]), Vector3f(9, 9, 9)));
    ExpectSameBytes(Vector4f(f[5], f[0], f[1], f[2]), RoundTrip(Vector4f(f[5], f[0], f[1], f[2]), Vector4f()));
    ExpectSameBytes(Quaternionf(f[3], f[4], f[5], f[0]),
                    RoundTrip(Quaternionf(f[3], f[4], f[5], f[0]), Quaternionf(9, 9, 9, 9)));
    ExpectSameBytes(Rectf(f[0], f[1], f[2], f[5]), RoundTrip(Rectf(f[0], f[1], f[2], f[5]), Rectf()));
    // Covers both ends of int. The minimum is spelled -2147483647 - 1 because 2147483648 doesn't
    // fit an int literal.
    ExpectSameBytes(RectInt(-1, 2147483647, -2147483647 - 1, 4),
                    RoundTrip(RectInt(-1, 2147483647, -2147483647 - 1, 4), RectInt()));
    ExpectSameBytes(ColorRGBA(f[0], f[1], f[3], f[4]), RoundTrip(ColorRGBA(f[0], f[1], f[3], f[4]), ColorRGBA()));
    ExpectSameBytes(PackedColorRGBA(0, 255, 128, 7), RoundTrip(PackedColorRGBA(0, 255, 128, 7), PackedColorRGBA()));
    AABB box(Vector3f(f[0], f[1], f[2]), Vector3f(f[3], f[4], f[5]));
    ExpectSameBytes(box, RoundTrip(box, AABB()));
    Matrix4x4f matrix;
    // Cycles through the six values and adds 1 per round, so that entries 0, 6 and 12 differ (0.1,
    // 1.1 and 2.1) and a swap between them would be noticed.
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = kAwkward[i % 6] + float(i / 6);
    ExpectSameBytes(matrix, RoundTrip(matrix, Matrix4x4f()));
    ExpectSameBytes(BitField(0xFFFFFFFFu), RoundTrip(BitField(0xFFFFFFFFu), BitField()));
}

TEST(JSONValueForms, MembersAndVersionsAsDocumented)
{
    // Pins the exact text, member order included. Floats keep a ".0" even when whole, which tells
    // Rectf from RectInt below, which has no version either.
    EXPECT_STREQ("{\"v\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}}",
                 Write(Rectf(1, 2, 3, 4)).c_str());
    EXPECT_STREQ("{\"v\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4}}", Write(RectInt(1, 2, 3, 4)).c_str());
    EXPECT_STREQ("{\"v\":{\"r\":255,\"g\":0,\"b\":1,\"a\":2}}", Write(PackedColorRGBA(255, 0, 1, 2)).c_str());
    EXPECT_STREQ("{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", Write(BitField(0x20)).c_str());
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = 0.0f;
    // The only entry that isn't zero, so finding 5.0 under e03 proves that names give the row
    // first and then the column.
    matrix.Get(0, 3) = 5.0f;
    EXPECT_NE(nullptr, std::strstr(Write(matrix).c_str(), "\"e03\":5.0"));
}

TEST(JSONValueForms, BitFieldUpgradesVersionOneMasks)
{
    // No serializedVersion means version 1, whose masks get their upper 16 bits set: 0x00000020
    // becomes 0xFFFF0020. With version 2 the same 32 stays 0x20.
    EXPECT_EQ(0xFFFF0020u, Read<BitField>("{\"v\":{\"m_Bits\":32}}").m_Bits);
    EXPECT_EQ(0x20u, Read<BitField>("{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}").m_Bits);
    // With m_Bits absent the old mask stays 7; the upgrade does not touch it, though the version
    // counts as 1.
    EXPECT_EQ(0x7u, Read<BitField>("{\"v\":{}}", BitField(7)).m_Bits);
}

// Keys are compared byte by byte, so the -0.0f must keep its sign.
TEST(JSONValueForms, CurvesRoundTripAndInvalidate)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.1f, 2.0f));
    curve.AddKey(Keyframe(1.0f, -0.0f));
    curve.SetPreInfinityInternal(kCurveWrapClamp);
    curve.SetPostInfinityInternal(kCurveWrapPingPong);
    AnimationCurve read = RoundTrip(curve, AnimationCurve());
    ASSERT_EQ(2, read.GetKeyCount());
    for (int i = 0; i < 2; ++i)
        ExpectSameBytes(curve.GetKeys()[i], read.GetKeys()[i]);
    EXPECT_EQ(kCurveWrapClamp, read.GetPreInfinityInternal());
    EXPECT_EQ(kCurveWrapPingPong, read.GetPostInfinityInternal());
    // Evaluating exactly at the first key's time has to return that key's value, so it fails if
    // the curve still answers from its state before the read.
    EXPECT_EQ(2.0f, read.Evaluate(0.1f));
}

TEST(JSONValueForms, GradientsRoundTripAndRepairKeyCounts)
{
    Gradient gradient;
    // Fills all eight slots, beyond the five colour keys in use, since unused slots are written
    // and read back too. The times reach 63000 and 65535, close to or at the top of uint16_t.
    for (int i = 0; i < 8; ++i)
    {
        gradient.m_Keys[i] = ColorRGBA(kAwkward[i % 6], 0.25f * i, 1.0f, 0.5f);
        gradient.m_ColorTimes[i] = uint16_t(i * 9000);
        gradient.m_AlphaTimes[i] = uint16_t(65535 - i);
    }
    gradient.m_NumColorKeys = 5;
    gradient.m_NumAlphaKeys = 8;
    gradient.m_Mode = 1;
    Gradient read = RoundTrip(gradient, Gradient());
    for (int i = 0; i < 8; ++i)
    {
        ExpectSameBytes(gradient.m_Keys[i], read.m_Keys[i]);
        EXPECT_EQ(gradient.m_ColorTimes[i], read.m_ColorTimes[i]);
        EXPECT_EQ(gradient.m_AlphaTimes[i], read.m_AlphaTimes[i]);
    }
    EXPECT_EQ(5, read.m_NumColorKeys);
    EXPECT_EQ(8, read.m_NumAlphaKeys);
    EXPECT_EQ(1, read.m_Mode);
    // The version has to stand before the first key.
    EXPECT_NE(nullptr, std::strstr(Write(gradient).c_str(), "{\"v\":{\"serializedVersion\":\"2\",\"key0\":"));

    // Version 1 keys are byte colours; version 2 takes the same numbers as floats.
    Gradient old = Read<Gradient>("{\"v\":{\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255},\"m_NumColorKeys\":2}}");
    // Byte colours are scaled to 0..1, so 255 becomes 1.0.
    EXPECT_EQ(1.0f, old.m_Keys[0].r);
    EXPECT_EQ(0.0f, old.m_Keys[0].g);
    EXPECT_EQ(1.0f, old.m_Keys[0].a);
    Gradient current = Read<Gradient>(
        "{\"v\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255},\"m_NumColorKeys\":2}}");
    // The same 255 under version 2 is already a float and is not scaled.
    EXPECT_EQ(255.0f, current.m_Keys[0].r);

    // Counts outside 2..8 are repaired: the evaluators index the keys by them.
    EXPECT_EQ(2, Read<Gradient>("{\"v\":{\"m_NumColorKeys\":0}}").GetColorKeyCount());
    // 200 and 9 both come down to 8, the number of slots, just as 0 went up to 2 above.
    Gradient clamped = Read<Gradient>("{\"v\":{\"m_NumColorKeys\":200,\"m_NumAlphaKeys\":9}}");
    EXPECT_EQ(8, clamped.GetColorKeyCount());
    EXPECT_EQ(8, clamped.GetAlphaKeyCount());
}
