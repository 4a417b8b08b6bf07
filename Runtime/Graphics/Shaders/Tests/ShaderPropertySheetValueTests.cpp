// Shader property sheets: colours stored linear in linear colour space, single
// components, copied vectors and the two content hashes.
#include <gtest/gtest.h>

#include <cstring>

#include <xxhash.h>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// Checks how values flagged as gamma colours are converted when written, what the stored bytes
// then hold, and how the sheet's hashes follow its layout and values. The fixture switches the
// shared texture hooks to linear space before a test and resets them afterwards, so the setting
// decides whether the writes in between convert. Tests compare two views of one property: the
// stored bytes, fetched by name ID, and the colour as it was set, fetched by the index that the
// setter returned. The hash test runs outside the fixture and takes direct XXH32 calls as its
// reference.
class ColorSpaceTest : public ::testing::Test
{
protected:
    void SetUp() override { UseLinearSpace(true); }
    void TearDown() override { ResetTextureHooks(); }
    static void UseLinearSpace(bool linear)
    {
        // The unary plus turns each captureless lambda into a plain function pointer, so both
        // branches of the conditional have one type.
        GetTextureHooks().activeColorSpace = linear ? +[] { return 1; } : +[] { return 0; };
    }
    // What the device reads: the stored bytes.
    static float StoredFloat(const ShaderPropertySheet& sheet, int nameID)
    {
        // Starts at a value that no test here expects, so a read that writes nothing cannot pass
        // for a stored 0.
        float value = -1;
        // An ASSERT macro cannot be used here because the function returns a value; a wrong count
        // is reported and the test goes on.
        EXPECT_EQ(sheet.GetValues(nameID, kGpuValueFloat, &value, 1), 1);
        return value;
    }
    static Vector4f StoredVector(const ShaderPropertySheet& sheet, int nameID)
    {
        Vector4f value;
        EXPECT_EQ(sheet.GetValues(nameID, kGpuValueVector, &value, 1), 1);
        return value;
    }
};
} // namespace

// The sRGB transfer function (IEC 61966-2-1) below 1, a 2.2 power above it.
TEST_F(ColorSpaceTest, GammaColorsAreStoredLinearAndReadBackAsSet)
{
    struct Case
    {
        float set;
        float stored;
    };
    // 0.5 takes the power branch, ((0.5 + 0.055) / 1.055)^2.4 = 0.21404; 0.02 lies on the linear
    // segment, 0.02 / 12.92 = 0.001548; 2.0 takes the plain power, 2^2.2 = 4.5948.
    const Case cases[] = {{0.5f, 0.21404114f}, {0.02f, 0.0015479876f}, {2.0f, 4.5947938f}, {0.0f, 0.0f}};
    ShaderPropertySheet sheet;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        const int index = sheet.SetFloat(1, ShaderPropertySheet::kSetGamma, c.set);
        EXPECT_FLOAT_EQ(StoredFloat(sheet, 1), c.stored);
        // The getter undoes the conversion. The round trip goes through two rounded powers, so the
        // comparison allows a few units in the last place.
        EXPECT_FLOAT_EQ(sheet.GetFloat(index), c.set);
    }
    // 1 is exact both ways.
    const int one = sheet.SetFloat(1, ShaderPropertySheet::kSetGamma, 1.0f);
    EXPECT_EQ(StoredFloat(sheet, 1), 1.0f);
    EXPECT_EQ(sheet.GetFloat(one), 1.0f);

    // The flag stays with the property: a later write without it is converted too.
    sheet.SetFloat(1, 0, 0.5f);
    EXPECT_FLOAT_EQ(StoredFloat(sheet, 1), 0.21404114f);

    // A value without the flag is no colour.
    const int plain = sheet.SetFloat(2, 0, 0.5f);
    EXPECT_EQ(StoredFloat(sheet, 2), 0.5f);
    EXPECT_EQ(sheet.GetFloat(plain), 0.5f);

    // Alpha is no colour component.
    const int colour = sheet.SetVector(3, Vector4f(0.5f, 0.02f, 2.0f, 0.5f), ShaderPropertySheet::kSetGamma);
    const Vector4f stored = StoredVector(sheet, 3);
    EXPECT_FLOAT_EQ(stored.x, 0.21404114f);
    EXPECT_FLOAT_EQ(stored.y, 0.0015479876f);
    EXPECT_FLOAT_EQ(stored.z, 4.5947938f);
    EXPECT_EQ(stored.w, 0.5f);
    const Vector4f read = sheet.GetVector(colour);
    EXPECT_FLOAT_EQ(read.x, 0.5f);
    EXPECT_FLOAT_EQ(read.y, 0.02f);
    EXPECT_FLOAT_EQ(read.z, 2.0f);
    EXPECT_EQ(read.w, 0.5f);
}

TEST_F(ColorSpaceTest, GammaSpaceConvertsNothing)
{
    // SetUp has already chosen linear space, so the switch has to come before the first write.
    UseLinearSpace(false);
    ShaderPropertySheet sheet;
    const int f = sheet.SetFloat(1, ShaderPropertySheet::kSetGamma, 0.5f);
    const int v = sheet.SetVector(2, Vector4f(0.5f, 0.25f, 2.0f, 0.5f), ShaderPropertySheet::kSetGamma);
    EXPECT_EQ(StoredFloat(sheet, 1), 0.5f);
    EXPECT_EQ(sheet.GetFloat(f), 0.5f);
    EXPECT_EQ(StoredVector(sheet, 2).z, 2.0f);
    EXPECT_EQ(sheet.GetVector(v).y, 0.25f);
    // The flag is recorded in the descriptor even though the value was stored as given.
    EXPECT_NE(sheet.GetDescriptor(f) & ShaderPropertySheet::kGammaFlag, 0u);
}

// The written component and the default are both 0.5, so the stored vector shows what was
// converted: 0.21404114 where it was, 0.5 where it was not. Setting a colour component of a
// missing property converts the default's x, y and z too, while setting alpha leaves the whole
// default as it is. On an existing property only the addressed component changes, and the others
// keep their stored 0.02.
TEST_F(ColorSpaceTest, SetVectorComponent)
{
    const Vector4f half(0.5f, 0.5f, 0.5f, 0.5f);
    struct Case
    {
        const char* what;
        bool linear;
        bool exists; // the property holds (0.02, 0.02, 0.02, 0.02) as stored bytes first
        int component;
        uint32_t flags;
        Vector4f stored;
    };
    const float g = 0.21404114f; // 0.5 made linear
    const Case cases[] = {
        {"missing colour: default made linear", true, false, 0, ShaderPropertySheet::kSetGamma, {g, g, g, 0.5f}},
        {"missing colour, alpha: default kept",
         true,
         false,
         3,
         ShaderPropertySheet::kSetGamma,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"missing, no colour", true, false, 1, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"gamma space", false, false, 2, ShaderPropertySheet::kSetGamma, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"existing: taken as stored", true, true, 1, ShaderPropertySheet::kSetGamma, {0.02f, g, 0.02f, 0.02f}},
        {"existing, alpha", true, true, 3, ShaderPropertySheet::kSetGamma, {0.02f, 0.02f, 0.02f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseLinearSpace(c.linear);
        ShaderPropertySheet sheet;
        // Written without the gamma flag, so 0.02 is stored as it stands even in linear space, and
        // the flag checked below can only come from the component write.
        if (c.exists)
            sheet.SetVector(7, Vector4f(0.02f, 0.02f, 0.02f, 0.02f), 0);
        const int index = sheet.SetVectorComponent(7, c.component, half, c.flags, 0.5f);
        // Stops here on failure, because the descriptor is looked up with this index below.
        ASSERT_GE(index, 0);
        const Vector4f stored = StoredVector(sheet, 7);
        EXPECT_FLOAT_EQ(stored.x, c.stored.x);
        EXPECT_FLOAT_EQ(stored.y, c.stored.y);
        EXPECT_FLOAT_EQ(stored.z, c.stored.z);
        EXPECT_FLOAT_EQ(stored.w, c.stored.w);
        EXPECT_EQ((sheet.GetDescriptor(index) & ShaderPropertySheet::kGammaFlag) != 0,
                  (c.flags & ShaderPropertySheet::kSetGamma) != 0);
        // Writing to an existing name has to update that property and not append a second one.
        EXPECT_EQ(sheet.GetPropertyCount(), 1);
    }
    ShaderPropertySheet sheet;
    // Components run from 0 to 3. Index 4 is refused with -1 before a property is created, so the
    // sheet stays empty.
    EXPECT_EQ(sheet.SetVectorComponent(7, 4, half, 0, 1.0f), -1);
    EXPECT_TRUE(sheet.IsEmpty());
}

TEST_F(ColorSpaceTest, CopyVectorFromKeepsStoredBytesAndFlags)
{
    ShaderPropertySheet source;
    const int colour = source.SetVector(5, Vector4f(0.5f, 0.5f, 0.5f, 1.0f), ShaderPropertySheet::kSetGamma);
    const int plain = source.SetVector(6, Vector4f(1, 2, 3, 4), 0);

    ShaderPropertySheet copy;
    // Occupies the copy first, so the colour is not the first property there as it is in the
    // source.
    copy.SetFloat(1, 0, 1.0f);
    const int copied = copy.CopyVectorFrom(source, colour);
    EXPECT_EQ(copy.GetNameID(copied), 5);
    EXPECT_NE(copy.GetDescriptor(copied) & ShaderPropertySheet::kGammaFlag, 0u);
    // Not converted a second time.
    EXPECT_FLOAT_EQ(StoredVector(copy, 5).x, 0.21404114f);
    // Getting 0.5 back needs the flag to travel with the bytes: a property without it reads back
    // as stored, which would give 0.214.
    EXPECT_FLOAT_EQ(copy.GetVector(copied).x, 0.5f);
    const int other = copy.CopyVectorFrom(source, plain);
    EXPECT_EQ(copy.GetDescriptor(other) & (ShaderPropertySheet::kGammaFlag | ShaderPropertySheet::kCompanionFlag), 0u);
    EXPECT_EQ(copy.GetVector(other).w, 4.0f);
}

// The reference is xxHash itself, chained as the sheet's layout and values require.
TEST(ShaderPropertySheetHash, LayoutAndFullHashes)
{
    ShaderPropertySheet sheet;
    // An empty sheet gives 0 for both hashes, not the XXH32 of zero bytes.
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetFullHash(), 0u);
    EXPECT_EQ(sheet.GetLayoutHash(), 0u);

    sheet.SetFloat(3, 0, 1.0f);
    sheet.SetVector(4, Vector4f(1, 2, 3, 4), ShaderPropertySheet::kSetGamma);
    sheet.ComputeHash();
    const int32_t names[2] = {3, 4};
    // Offset | count << 20 | flags; the float's value comes first.
    const uint32_t descriptors[2] = {0 | (1u << 20), 4 | (1u << 20) | ShaderPropertySheet::kGammaFlag};
    // Each hash seeds the next: the names seed the descriptors, and the resulting layout hash
    // seeds the values. A change of name or descriptor therefore reaches the full hash as well.
    const uint32_t nameHash = XXH32(names, sizeof(names), 0x8f37154bu);
    const uint32_t layout = XXH32(descriptors, sizeof(descriptors), nameHash);
    // The flagged vector appears unconverted because this test does not use the fixture that turns
    // linear space on.
    const float values[5] = {1, 1, 2, 3, 4};
    EXPECT_EQ(sheet.GetLayoutHash(), layout);
    EXPECT_EQ(sheet.GetFullHash(), XXH32(values, sizeof(values), layout));

    // A value change moves only the full hash.
    const uint32_t full = sheet.GetFullHash();
    sheet.SetFloat(3, 0, 2.0f);
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetLayoutHash(), layout);
    EXPECT_NE(sheet.GetFullHash(), full);

    // A flag is layout.
    sheet.SetFloat(3, ShaderPropertySheet::kSetGamma, 2.0f);
    sheet.ComputeHash();
    EXPECT_NE(sheet.GetLayoutHash(), layout);

    sheet.Clear(true);
    // Hashes are computed again after each change before they are read; here that brings back the
    // empty sheet's zeros.
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetFullHash(), 0u);
    EXPECT_EQ(sheet.GetLayoutHash(), 0u);
}
