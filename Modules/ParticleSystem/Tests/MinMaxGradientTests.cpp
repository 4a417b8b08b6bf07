// MinMaxGradient: modes and the gradients they make, the integer colour blend, four-particle
// evaluation and the stored form with its packed version-1 colours.
#include <gtest/gtest.h>

#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/MinMaxGradientTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Checks how MinMaxGradient picks its colours in each mode, with results worked out to the exact
// byte, and how it is stored. The mode decides which gradients Initialize creates and whether
// evaluation uses the particles' times, their random factors or both. Blends of two colours run in
// integers, so the expected values include the rounding of that arithmetic. The storage tests
// write a holder and read it back, in the last test from an older layout that the reader has to
// convert.
struct GradientHolder
{
    MinMaxGradient value;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

void ExpectColor(PackedColorRGBA c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

void SetTwoKeys(Gradient& gradient, const ColorRGBA& from, const ColorRGBA& to)
{
    const GradientColorKey keys[2] = {{from, 0.0f}, {to, 1.0f}};
    gradient.SetColorKeys(keys, 2);
}
} // namespace

TEST(MinMaxGradientTest, ModesMakeTheGradientsTheyUse)
{
    const struct
    {
        uint16_t mode;
        bool max, min;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, false},
                 {3, true, true},   {4, true, false}, {7, false, false}};
    // Modes 1 and 4 use one gradient and mode 3 uses two. The others must leave both pointers
    // null, as code that reads them tells an unused gradient by that.
    for (const auto& c : cases)
    {
        MinMaxGradient gradient;
        gradient.Initialize(c.mode);
        EXPECT_EQ(gradient.GetMaxGradient() != nullptr, c.max) << c.mode;
        EXPECT_EQ(gradient.GetMinGradient() != nullptr, c.min) << c.mode;
    }
}

TEST(MinMaxGradientTest, BlackToWhiteAtAHalf)
{
    MinMaxGradient gradient;
    gradient.Initialize(kMinMaxGradientRandomBetweenColors);
    // Only the lower colour is set; the upper one stays at the white that Initialize gives it.
    gradient.minColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    const float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The weight w is r x 255 with the fraction dropped: 0.5 gives 127.5 and so 127, 0.25 gives
    // 63.75 and so 63.
    const float r[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    PackedColorRGBA out[4];
    EvaluateMinMaxGradient4(gradient, t, r, out);
    // w = 127, floor((255 127 + 128) / 256) = 127.
    ExpectColor(out[0], 127, 127, 127, 255);
    // w = 0: floor(128 / 256) = 0, so the lower colour is reached exactly, while the upper one is
    // missed by one step at w = 255.
    ExpectColor(out[1], 0, 0, 0, 255);
    // w = 255: 254 of 255 steps, floor((255 255 + 128) / 256) = 254.
    ExpectColor(out[2], 254, 254, 254, 255);
    // w = 63: floor((255 63 + 128) / 256) = 63.
    ExpectColor(out[3], 63, 63, 63, 255);
}

TEST(MinMaxGradientTest, GradientModesEvaluateAtTheirTimes)
{
    MinMaxGradient gradient;
    gradient.Initialize(kMinMaxGradientSingleGradient);
    SetTwoKeys(gradient.GetOrCreateMaxGradient(), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    const float t[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    const float r[4] = {1.0f, 1.0f, 0.0f, 0.5f};
    PackedColorRGBA out[4];
    EvaluateMinMaxGradient4(gradient, t, r, out);
    ExpectColor(out[0], 255, 0, 0, 255);
    // Halfway, red and blue are both 127.5, which rounds up to 128.
    ExpectColor(out[1], 128, 0, 128, 255);
    ExpectColor(out[2], 0, 0, 255, 255);

    // A random colour from the gradient takes the random factors as times.
    gradient.SetMode(kMinMaxGradientRandomColorFromGradient);
    // The factors are 1, 1, 0 and 0.5, so the first particle now gets the blue end and the third
    // the red one, the reverse of the results by time.
    EvaluateMinMaxGradient4(gradient, t, r, out);
    ExpectColor(out[0], 0, 0, 255, 255);
    ExpectColor(out[2], 255, 0, 0, 255);
    ExpectColor(out[3], 128, 0, 128, 255);

    // Two gradients: the integer blend of both at the times.
    gradient.SetMode(kMinMaxGradientRandomBetweenGradients);
    // Both keys are the same green, so the lower side does not depend on the time.
    SetTwoKeys(gradient.GetOrCreateMinGradient(), ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    EvaluateMinMaxGradient4(gradient, t, r, out);
    // w = 255 from green to red. Red is floor((255 255 + 128) / 256) = 254. Green falls by 255:
    // floor((-255 255 + 128) / 256) = -254, which leaves 1. Rounding toward zero would leave 2.
    ExpectColor(out[0], 254, 1, 0, 255);
    ExpectColor(out[2], 0, 255, 0, 255);
}

TEST(MinMaxGradientTest, AnUnknownModeIsTheSingleColour)
{
    MinMaxGradient gradient;
    gradient.Initialize(kMinMaxGradientSingleColor);
    gradient.maxColor = ColorRGBA(0.0f, 1.0f, 0.0f, 0.5f);
    gradient.SetMode(12);
    const float t[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    PackedColorRGBA out[4];
    // The same array serves as times and as random factors, since a single colour depends on
    // neither. The alpha of 0.5 is 127.5 and rounds up to 128.
    EvaluateMinMaxGradient4(gradient, t, t, out);
    for (const PackedColorRGBA& c : out)
        ExpectColor(c, 0, 255, 0, 128);
}

TEST(MinMaxGradientTest, StoredFormKeepsBothGradientsWhateverTheMode)
{
    GradientHolder written;
    written.value.Initialize(kMinMaxGradientRandomBetweenGradients);
    SetTwoKeys(written.value.GetOrCreateMaxGradient(), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f),
               ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    // Colours are stored as four floats, and these fractions are exact in binary, so they can be
    // compared exactly after reading.
    written.value.maxColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    ByteArray bytes = WriteToBytes(written);
    // Mode and padding, two colours, two gradients of 168 bytes.
    EXPECT_EQ(bytes.size(), 4u + 2 * 16 + 2 * 168);
    TypeTree tree;
    BuildTypeTree(written, tree);
    for (bool safe : {false, true})
    {
        GradientHolder read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        EXPECT_EQ(read.value.minMaxState, kMinMaxGradientRandomBetweenGradients);
        ASSERT_NE(read.value.GetMaxGradient(), nullptr);
        ASSERT_NE(read.value.GetMinGradient(), nullptr);
        // Key 1 is the second colour passed to SetTwoKeys, pure green.
        EXPECT_EQ(read.value.GetMaxGradient()->m_Keys[1].g, 1.0f);
        EXPECT_EQ(read.value.maxColor.b, 0.75f);
    }

    // A single colour writes default gradients and reads none back.
    GradientHolder single;
    single.value.Initialize(kMinMaxGradientSingleColor);
    bytes = WriteToBytes(single);
    // The size is 372 bytes again: the layout does not depend on the mode, so the plain reader can
    // step through it without knowing which gradients are used.
    EXPECT_EQ(bytes.size(), 4u + 2 * 16 + 2 * 168);
    GradientHolder read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.value.GetMaxGradient(), nullptr);
    EXPECT_EQ(read.value.GetMinGradient(), nullptr);
}

namespace
{
struct StoredGradientV1
{
    uint16_t mode = kMinMaxGradientRandomBetweenColors;
    PackedColorRGBA maxColor = PackedColorRGBA(255, 0, 51, 255);
    bool writeMin = false;
    // The stored type carries the current type's name, so the reader treats it as an older version
    // of MinMaxGradient and not as another type.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(mode, "minMaxState");
        transfer.Align();
        // Only the upper colour is written, which lets the test see what the reader puts in place
        // of a missing lower one.
        transfer.Transfer(maxColor, "maxColor");
    }
};
struct StoredGradientHolder
{
    StoredGradientV1 value;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};
} // namespace

TEST(MinMaxGradientTest, VersionOneColoursArePacked)
{
    StoredGradientHolder stored;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    GradientHolder read;
    // Starts from transparent black, so the opaque white expected below has to come from the read
    // and cannot be left over from construction.
    read.value.minColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(read.value.maxColor.r, 1.0f);
    EXPECT_EQ(read.value.maxColor.g, 0.0f);
    // Packed channels are divided by 255: 51 / 255 = 0.2, and 255 gives exactly 1.
    EXPECT_FLOAT_EQ(read.value.maxColor.b, 0.2f);
    // The absent lower colour is opaque white.
    EXPECT_EQ(read.value.minColor.r, 1.0f);
    EXPECT_EQ(read.value.minColor.a, 1.0f);
}
