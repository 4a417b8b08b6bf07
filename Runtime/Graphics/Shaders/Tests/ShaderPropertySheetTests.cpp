// Shader property sheets: setters and lookups, arrays and their caps, texture
// bindings, the 1 MiB value limit, the flat image and the preparation of GPU
// program values from a sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Sizes the vector from the sheet before writing, since WriteToBuffer gets only a pointer and no
// length. The result lets tests compare two sheets byte for byte.
std::vector<uint8_t> FlatImageOf(const ShaderPropertySheet& sheet)
{
    std::vector<uint8_t> image(ShaderPropertySheet::GetSerializedSize(sheet));
    ShaderPropertySheet::WriteToBuffer(sheet, image.data());
    return image;
}
} // namespace

TEST(ShaderPropertySheet, SettingAValueTwiceKeepsOneEntry)
{
    ShaderPropertySheet sheet;
    EXPECT_EQ(sheet.GetRefCount(), 1);
    EXPECT_EQ(sheet.GetFlag(), 1);
    const int first = sheet.SetFloat(7, 0, 1.5f);
    // With no flags, a set of a name already held as a float overwrites that entry and gives back
    // its index, so the count below stays 1.
    EXPECT_EQ(sheet.SetFloat(7, 0, 2.5f), first);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(sheet.GetFloat(first), 2.5f);
    // Flag bit 1 always adds.
    EXPECT_EQ(sheet.SetFloat(7, ShaderPropertySheet::kSetAlwaysAdd, 3.0f), 1);
    // Two entries now share name 7: the added one took index 1, right after the first at index 0.
    EXPECT_EQ(sheet.GetPropertyCount(), 2);
    // The gamma flag is recorded on the descriptor.
    const int colour = sheet.SetVector(9, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), ShaderPropertySheet::kSetGamma);
    EXPECT_NE(sheet.GetDescriptor(colour) & ShaderPropertySheet::kGammaFlag, 0u);
    EXPECT_TRUE(sheet.HasProperty(9));
    EXPECT_FALSE(sheet.HasProperty(10));
}

TEST(ShaderPropertySheet, KindsStayGroupedAndOffsetsNeverMove)
{
    // Entries are ordered by kind, but value bytes are appended in order of arrival. Here the
    // 32-byte texture record takes offset 0 and the matrix offset 32, while by index the matrix
    // comes first (0) and the texture second (1).
    ShaderPropertySheet sheet;
    sheet.SetTextureByID(100, 5, 2, 0);
    sheet.SetMatrix(50, Matrix4x4f::identity, 0);
    const int textureOffset = sheet.FindTextureOffset(100);
    const int matrixOffset = sheet.FindMatrixOffset(50);
    EXPECT_EQ(sheet.FindPropertyIndex(100, kShaderPropTexture), 1);

    // A float goes before the later kinds: their indices shift, their offsets stay.
    EXPECT_EQ(sheet.SetFloat(3, 0, 4.0f), 0);
    EXPECT_EQ(sheet.FindPropertyIndex(50, kShaderPropMatrix), 1);
    EXPECT_EQ(sheet.FindPropertyIndex(100, kShaderPropTexture), 2);
    EXPECT_EQ(sheet.FindTextureOffset(100), textureOffset);
    EXPECT_EQ(sheet.FindMatrixOffset(50), matrixOffset);
    // The float is index 0 yet its value lies last, behind the 32 bytes of the texture record and
    // the 64 of the matrix, at offset 96.
    EXPECT_EQ(sheet.FindFloatOffset(3), 32 + 64);
    // The kind is part of the lookup: name 3 exists, but only as a float.
    EXPECT_EQ(sheet.FindVectorOffset(3), -1);
    // The buffer range is empty, so its end equals the property count: one float, one matrix and
    // one texture.
    EXPECT_EQ(sheet.GetKindBegin(kShaderPropTexture), 2);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropBuffer), 3);
}

// Lookups compare several names at once and finish a range with a load that overlaps
// names already compared: every range size must find each of its names at its own
// index and nothing of the neighbouring kinds, which here reuse the same name IDs.
TEST(ShaderPropertySheet, LookupsFindEveryNameOfEveryRangeSize)
{
    // Sizes 0 to 40 cover an empty range, very short ones and many different remainders, whatever
    // number of names is compared at a time.
    for (int count = 0; count <= 40; ++count)
    {
        SCOPED_TRACE(count);
        ShaderPropertySheet sheet;
        for (int i = 0; i < 5; ++i)
            sheet.SetFloat(1000 + i, 0, 0.0f);
        // The same IDs as neighbours: a match outside the range would be found first.
        sheet.SetFloat(count + 1, 0, 0.0f);
        for (int i = 0; i < count; ++i)
            sheet.SetVector(1 + i, Vector4f(float(i), 0, 0, 0), 0);
        // These two entries directly follow the vectors, so a load running past the range would
        // see their names. For count 3 the floats are 0 to 5, the vectors 6 to 8 and the matrices
        // 9 and 10.
        sheet.SetMatrix(count + 1, Matrix4x4f::identity, 0);
        sheet.SetMatrix(count + 2, Matrix4x4f::identity, 0);
        const int begin = sheet.GetKindBegin(kShaderPropVector);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(sheet.FindPropertyIndex(1 + i, kShaderPropVector), begin + i);
            // Each vector carries its own number in x, so an index that is off by one shows up as
            // a wrong value too.
            EXPECT_EQ(sheet.GetVector(begin + i).x, float(i));
        }
        EXPECT_EQ(sheet.FindPropertyIndex(count + 1, kShaderPropVector), -1);
        EXPECT_EQ(sheet.FindPropertyIndex(count + 2, kShaderPropVector), -1);
        EXPECT_EQ(sheet.FindPropertyIndex(1000, kShaderPropVector), -1);
        // Kind 7 is not one of the sheet's kinds and must find nothing, although the name is
        // present: for count 40 it is 21, a vector, and for count 0 it is 1, a float and a matrix.
        EXPECT_EQ(sheet.FindPropertyIndex(1 + count / 2, ShaderPropertyKind(7)), -1);
    }
}

TEST(ShaderPropertySheet, ArraysAreCappedAndNeverGrow)
{
    // The warnings print property names, so the two IDs come from the name registry instead of
    // being plain numbers as in the other tests.
    PropertyNameRegistryTestScope names;
    const int bigName = GetPropertyNameID("_SheetBigArray");
    const int smallName = GetPropertyNameID("_SheetSmallArray");
    GfxLogCapture log;
    ShaderPropertySheet sheet;
    // A count of 0 is refused with -1 and leaves no entry behind.
    EXPECT_EQ(sheet.SetArray(1, kShaderPropFloat, nullptr, 0), -1);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);

    const int big = sheet.SetArray(bigName, kShaderPropVector, nullptr, 2000);
    EXPECT_TRUE(log.Contains("Property (_SheetBigArray) exceeds maximum allowed array size (2000). Cap to (1023)."));
    EXPECT_EQ(ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(big)), 1023u);

    const float four[4] = {1, 2, 3, 4};
    const int small = sheet.SetArray(smallName, kShaderPropFloat, four, 4);
    log.Clear();
    float ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = float(10 + i);
    // The size of an array is fixed when it is created. Ten values into four slots keep the index,
    // store 10 to 13 and drop the remaining six with a warning.
    EXPECT_EQ(sheet.SetArray(smallName, kShaderPropFloat, ten, 10), small);
    EXPECT_TRUE(
        log.Contains("Property (_SheetSmallArray) exceeds previous array size (10 vs 4). Cap to previous size."));
    float got[8] = {};
    // There is room for eight values, but the return value is the four that exist; the slots
    // behind them are left alone, so got[4] keeps its 0.
    EXPECT_EQ(sheet.GetValues(smallName, kGpuValueFloat, got, 8), 4);
    EXPECT_EQ(got[0], 10.0f);
    EXPECT_EQ(got[3], 13.0f);
    EXPECT_EQ(got[4], 0.0f);

    // Adding an existing array gives its index; a new one is zero-filled.
    EXPECT_EQ(sheet.AddArrayProperty(smallName, kShaderPropFloat, 7), small);
    const int added = sheet.AddArrayProperty(4, kShaderPropMatrix, 2);
    Matrix4x4f matrices[2];
    // The test never fills matrices itself, so the zero in the last element of the second one must
    // come from the sheet.
    EXPECT_EQ(sheet.GetValues(4, kGpuValueMatrix, matrices, 2), 2);
    EXPECT_EQ(matrices[1].m_Data[15], 0.0f);
    EXPECT_EQ(ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(added)), 2u);

    // Adding a new array past the cap warns the same way.
    log.Clear();
    const int capped = sheet.AddArrayProperty(bigName + 100000, kShaderPropFloat, 1500);
    EXPECT_EQ(ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(capped)), 1023u);
    EXPECT_TRUE(log.Contains("exceeds maximum allowed array size (1500). Cap to (1023)."));
}

TEST(ShaderPropertySheet, TexturesBoundByIDKeepTheirRecord)
{
    ShaderPropertySheet sheet;
    // Arguments after the name are the texture ID, the dimension and the extra value, as the
    // record shows below.
    const int index = sheet.SetTextureByID(20, 11, 2, 7);
    const ShaderTextureProperty* texture = sheet.GetTexture(20);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureID, 11);
    EXPECT_EQ(texture->dimension, 2);
    EXPECT_EQ(texture->extra, 7);
    // The last three fields were not passed in. They are a new record's defaults, with -1 standing
    // for no default name and no companion vector.
    EXPECT_EQ(texture->requiredDimension, 1);
    EXPECT_EQ(texture->defaultNameID, -1);
    EXPECT_EQ(texture->scaleOffsetIndex, -1);
    // No companions were made.
    EXPECT_EQ(sheet.GetPropertyCount(), 1);

    EXPECT_EQ(sheet.SetTextureByID(20, 12, 4, 0), index);
    EXPECT_EQ(sheet.GetTexture(20)->textureID, 12);
    EXPECT_EQ(sheet.GetTexture(20)->dimension, 4);

    // Seen through its base interface, the sheet fills a binding instead of handing out a pointer
    // to the record.
    const GpuProgramPropertySource& source = sheet;
    GfxTextureBinding binding;
    ASSERT_TRUE(source.GetTexture(20, 3, 5, binding));
    EXPECT_EQ(binding.texture, 12);
    EXPECT_EQ(binding.dimension, 4);
    // The two numbers passed in are packed into one word, the first in the low 16 bits and the
    // second above: 3 + 5 * 65536 = 327683.
    EXPECT_EQ(binding.unit, 3 | (5 << 16));
    EXPECT_FALSE(source.GetTexture(21, 0, 0, binding));

    uint32_t buffer = 0;
    EXPECT_FALSE(sheet.GetBuffer(30, buffer));
    sheet.SetBuffer(30, 0xABCD, 0);
    EXPECT_TRUE(sheet.GetBuffer(30, buffer));
    EXPECT_EQ(buffer, 0xABCDu);
}

// Offsets have 20 bits: values past 1 MiB are refused rather than wrapped.
TEST(ShaderPropertySheet, ValuesPastTheAddressableMegabyteAreRefused)
{
    GfxLogCapture log;
    ShaderPropertySheet sheet;
    // Each array takes 1023 * 64 = 65472 bytes, so sixteen make 1047552 and leave 1024 of the
    // 1048576.
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(sheet.AddArrayProperty(i, kShaderPropMatrix, 1023), 0);
    // 16 * 1023 * 64 bytes are used; 1024 more fit exactly.
    EXPECT_GE(sheet.AddArrayProperty(100, kShaderPropMatrix, 16), 0);
    // The sheet is exactly full, so even four bytes are refused, both as an array and as a single
    // value.
    EXPECT_EQ(sheet.AddArrayProperty(101, kShaderPropFloat, 1), -1);
    EXPECT_EQ(sheet.SetFloat(102, 0, 1.0f), -1);
    EXPECT_TRUE(log.Contains("a property sheet holds at most 1048576 value bytes"));
    // Sixteen arrays plus the one that filled the rest: the refused properties left no entry
    // without a value.
    EXPECT_EQ(sheet.GetPropertyCount(), 17);
}

TEST(ShaderPropertySheet, ClearAndCopy)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(1, 0, 2.0f);
    sheet.SetVector(2, Vector4f(1, 2, 3, 4), 0);
    // A new sheet has flag 1, so 0 shows that the copy takes the flag over. The reference count is
    // not taken over and starts at 1.
    sheet.SetFlag(0);

    ShaderPropertySheet copy(sheet, kMemTempAlloc);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy.GetFlag(), 0);
    EXPECT_EQ(FlatImageOf(copy), FlatImageOf(sheet));

    sheet.Clear(true);
    EXPECT_TRUE(sheet.IsEmpty());
    EXPECT_EQ(sheet.FindFloatOffset(1), -1);
    sheet.SetFloat(5, 0, 1.0f);
    // Offset 0 shows that clearing also resets the value storage; otherwise the new float would
    // lie behind the old values.
    EXPECT_EQ(sheet.FindFloatOffset(5), 0);
    sheet.Clear(false);
    EXPECT_TRUE(sheet.IsEmpty());
    // The copy is untouched.
    EXPECT_EQ(copy.GetVector(copy.FindPropertyIndex(2, kShaderPropVector)).z, 3.0f);
}

TEST(ShaderPropertySheet, SharedSheetsAreFreedWithTheirLastReference)
{
    // The sheet lives on the heap because the last Release frees it. It starts with one reference,
    // so one Retain needs two Release calls, and the pointer must not be used after the second.
    ShaderPropertySheet* sheet = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    sheet->SetFloat(1, 0, 1.0f);
    sheet->Retain();
    EXPECT_EQ(sheet->GetRefCount(), 2);
    sheet->Release();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release(); // freed here; the sanitizer build reports a leak or a double free otherwise
}

TEST(ShaderPropertySheet, FlatImageRoundTrip)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(1, 0, 0.25f);
    sheet.SetVector(2, Vector4f(1, 2, 3, 4), ShaderPropertySheet::kSetGamma);
    sheet.SetMatrix(3, Matrix4x4f::identity, 0);
    sheet.SetTextureByID(4, 9, 3, 0);
    sheet.SetBuffer(5, 77, 0);
    const float values[3] = {5, 6, 7};
    sheet.SetArray(6, kShaderPropFloat, values, 3);
    // Hashes are part of the image, so they are computed before it is written. The nonzero check
    // keeps the later comparison with the view from passing on two zeros.
    sheet.ComputeHash();
    EXPECT_NE(sheet.GetLayoutHash(), 0u);

    // Size: value bytes, 4 per name and per descriptor, 24 of ranges, 8 of hashes.
    const size_t valueBytes = 4 + 16 + 64 + 32 + 4 + 12;
    // That is 132 value bytes, 48 for the six names and descriptors, and 32 fixed bytes: 212 in
    // all.
    EXPECT_EQ(ShaderPropertySheet::GetSerializedSize(sheet), valueBytes + 8 * 6 + 32);
    std::vector<uint8_t> image = FlatImageOf(sheet);
    // Six boundaries delimit five kinds, each range ending where the next begins. The float array
    // counts as a float, so floats run from 0 to 2 and the other kinds hold one entry each.
    const int32_t expectedRanges[6] = {0, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(image.data(), expectedRanges, sizeof(expectedRanges)), 0);

    ShaderPropertySheet view;
    // The view uses the image's bytes until it changes, so image must stay alive and in place
    // while the view is read.
    ASSERT_TRUE(view.ReadFromBuffer(image.data(), image.size()));
    EXPECT_EQ(view.GetPropertyCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(view.GetNameID(i), sheet.GetNameID(i));
        EXPECT_EQ(view.GetDescriptor(i), sheet.GetDescriptor(i));
    }
    EXPECT_EQ(view.GetFullHash(), sheet.GetFullHash());
    EXPECT_EQ(view.GetLayoutHash(), sheet.GetLayoutHash());
    EXPECT_EQ(FlatImageOf(view), image);
    float got[3];
    EXPECT_EQ(view.GetValues(6, kGpuValueFloat, got, 3), 3);
    EXPECT_EQ(got[2], 7.0f);
    EXPECT_EQ(view.GetTexture(4)->textureID, 9);

    // A view that changes copies first; the image stays as written.
    const std::vector<uint8_t> before = image;
    // One call overwrites an existing value and the other adds a property, so both ways of
    // changing a view are covered.
    view.SetFloat(1, 0, 9.0f);
    view.SetFloat(8, 0, 1.0f);
    EXPECT_EQ(image, before);
    EXPECT_EQ(view.GetFloat(view.FindPropertyIndex(1, kShaderPropFloat)), 9.0f);

    // An empty sheet is 32 bytes.
    ShaderPropertySheet empty;
    EXPECT_EQ(ShaderPropertySheet::GetSerializedSize(empty), 32u);
    std::vector<uint8_t> emptyImage = FlatImageOf(empty);
    // Reading replaces what the sheet held: the view goes from seven properties to none.
    EXPECT_TRUE(view.ReadFromBuffer(emptyImage.data(), emptyImage.size()));
    EXPECT_TRUE(view.IsEmpty());
}

// Counts inside an image are never trusted to index past it.
TEST(ShaderPropertySheet, InconsistentImagesAreRefused)
{
    // The good image has 68 bytes: six range words, two names, two descriptors, 20 value bytes and
    // 8 bytes of hashes.
    ShaderPropertySheet sheet;
    sheet.SetFloat(1, 0, 1.0f);
    sheet.SetVector(2, Vector4f(1, 2, 3, 4), 0);
    const std::vector<uint8_t> good = FlatImageOf(sheet);
    struct Case
    {
        const char* what;
        size_t at; // word position to overwrite, or SIZE_MAX for none
        uint32_t word;
        size_t cut; // bytes removed from the end
    };
    // Word positions follow that layout. Word 2 set to 0 turns the ranges 0, 1, 2 into 0, 1, 0.
    // Word 6 + 2 + 1 is the vector's descriptor: from offset 16 even one vector would end at 32,
    // past the 20 value bytes.
    const Case cases[] = {
        {"shorter than its tables", SIZE_MAX, 0, good.size() - 20},
        {"first range not 0", 0, 1, 0},
        {"ranges decreasing", 2, 0, 0},
        {"more properties than bytes", 5, 1000000, 0},
        {"value past the value bytes", 6 + 2 + 1, 16 | (2u << 20), 0},
        {"one byte short of the last value", SIZE_MAX, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = good;
        if (c.at != SIZE_MAX)
            std::memcpy(image.data() + 4 * c.at, &c.word, 4);
        image.resize(image.size() - c.cut);
        GfxLogCapture log;
        ShaderPropertySheet read;
        // The sheet holds a float beforehand, so finding it empty proves that a failed read also
        // drops the old contents.
        read.SetFloat(3, 0, 1.0f);
        EXPECT_FALSE(read.ReadFromBuffer(image.data(), image.size()));
        EXPECT_TRUE(read.IsEmpty());
        EXPECT_TRUE(log.Contains("the property image is inconsistent"));
    }
}

// The preparation reads the sheet; the expected bytes follow the prepared-value format.
TEST(ShaderPropertySheet, PreparedValuesReadTheSheet)
{
    ShaderPropertySheet sheet;
    const float two[2] = {1.5f, 2.5f};
    sheet.SetArray(40, kShaderPropFloat, two, 2);
    sheet.SetTextureByID(41, 6, 2, 0);

    GpuProgramParameters layout;
    // The parameter wants four components but the sheet's array has two, which is why two zeros
    // follow 1.5 and 2.5 in the expected bytes.
    layout.AddValueParam(nullptr, 40, 3, 4, 1, 1, 0, -1);
    layout.AddTextureParam(nullptr, 41, 2, 1, 2);
    layout.FinishLayout();
    dynamic_array<uint8_t> out;
    layout.PrepareValues(&sheet, nullptr, out);

    std::vector<uint8_t> expected;
    auto word = [&expected](uint32_t w) { expected.insert(expected.end(), (uint8_t*)&w, (uint8_t*)&w + 4); };
    auto value = [&word](float f)
    {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        word(w);
    };
    word((4u << 16) | 3);
    value(1.5f);
    value(2.5f);
    value(0.0f);
    value(0.0f);
    word(0xFFFF);
    word(1);
    // Texture ID 6 and dimension 2 come from the sheet. The word after them packs the 2 and 1
    // given to AddTextureParam in the same way as a binding's unit.
    word(6);
    word(2);
    word(2 | (1 << 16));
    word(0xFFFFFFFFu);
    word(0);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), expected);
}
