// Texture properties of shader property sheets: binding texture objects with the
// dimension check, the companion vectors, scale and offset snapping, copying and
// clearing bindings, and a released texture leaving the global bindings.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// A texture whose answers the test chooses.
class BindingTexture : public Texture
{
    DECLARE_OBJECT_CLASS(BindingTexture)
public:
    BindingTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    // Data size (64 by 32) and GPU size (128 by 64) differ on purpose, so a test can tell which of
    // them reached a texel size companion.
    int GetDataWidth() const override { return 64; }
    int GetDataHeight() const override { return 32; }
    int GetGPUWidth() const override { return 128; }
    int GetGPUHeight() const override { return 64; }
    int GetTextureDimension() const override { return dimension; }
    bool RefusesBinding() const override { return refuses; }
    int32_t GetExtraBindingValue() const override { return extra; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }
    // Writes the base class's texel size directly, because this texture never uploads an image.
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    int dimension = kTexDim2D;
    bool refuses = false;
    int32_t extra = 0;
};
ObjectTypeInfo BindingTexture::s_TypeRecord;

// The hook installed by the last test captures nothing and reaches its sheet through this pointer.
// Null means that no sheet is listening.
ShaderPropertySheet* s_GlobalSheet = nullptr;

class SheetTextureTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    // Makes the test class known to the type registry; NewTexture relies on it when it produces an
    // object by type.
    void RegisterExtraClasses() override
    {
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(BindingTexture::s_TypeRecord, Texture::GetClassTypeRecord(), "BindingTexture", "",
                                      9102, sizeof(BindingTexture), &ProduceObjectOfClass<BindingTexture>, false));
    }
    BindingTexture* NewTexture(int dimension = kTexDim2D)
    {
        BindingTexture* texture = Produce<BindingTexture>();
        texture->dimension = dimension;
        // One over the data size, so x and y of the texel size companion agree with its z and w
        // unless a test changes them.
        texture->SetTexelSize(1.0f / 64, 1.0f / 32);
        return texture;
    }
    Vector4f Companion(const ShaderPropertySheet& sheet, const char* name)
    {
        // Looks the vector up by name instead of by the position cached in the texture record, so
        // it checks those positions independently.
        const int index = sheet.FindPropertyIndex(GetPropertyNameID(name), kShaderPropVector);
        EXPECT_GE(index, 0) << name;
        // A missing companion is a non-fatal failure, as googletest's ASSERT macros need a void
        // function. The default vector avoids reading at index -1.
        return index < 0 ? Vector4f() : sheet.GetVector(index);
    }
    static void ExpectVector(const Vector4f& got, const Vector4f& expected)
    {
        // Exact comparison is intended: the snapping test has to tell 1 from 1.0000005.
        EXPECT_EQ(got.x, expected.x);
        EXPECT_EQ(got.y, expected.y);
        EXPECT_EQ(got.z, expected.z);
        EXPECT_EQ(got.w, expected.w);
    }

    // Must stay above m_MainTex: members are initialised in the order of declaration, and
    // m_MainTex asks the registry for its ID.
    PropertyNameRegistryTestScope m_Names;
    FastTexturePropertyName m_MainTex{GetPropertyNameID("_MainTex")};
};
} // namespace

TEST_F(SheetTextureTest, NullOnAMissingPropertyAddsItWithCompanions)
{
    ShaderPropertySheet sheet;
    const int offset = sheet.SetTexture(m_MainTex, nullptr);
    // SetTexture gives an offset, not an index. Offset 0 shows that the texture record was stored
    // before its companions, although by index it follows the three vectors.
    ASSERT_EQ(offset, 0);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    const ShaderTextureProperty* record = sheet.GetTexture(m_MainTex.name);
    ASSERT_NE(record, nullptr);
    // ID 0 and dimension 0 mean that nothing is bound; the property exists all the same.
    EXPECT_EQ(record->textureID, 0);
    EXPECT_EQ(record->dimension, 0);
    EXPECT_EQ(record->requiredDimension, 1);
    EXPECT_EQ(record->defaultNameID, -1);
    ExpectVector(Companion(sheet, "_MainTex_ST"), Vector4f(1, 1, 0, 0));
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    ExpectVector(Companion(sheet, "_MainTex_HDR"), Vector4f(1, 1, 0, 0)); // no encoding
    // These positions count from the start of the vector range, in the order scale and offset,
    // texel size, HDR.
    EXPECT_EQ(record->scaleOffsetIndex, 0);
    EXPECT_EQ(record->texelSizeIndex, 1);
    EXPECT_EQ(record->hdrIndex, 2);
    for (int i = sheet.GetKindBegin(kShaderPropVector); i < sheet.GetKindEnd(kShaderPropVector); ++i)
        EXPECT_NE(sheet.GetDescriptor(i) & ShaderPropertySheet::kCompanionFlag, 0u);
    // The derived names are kept for the next call.
    EXPECT_EQ(m_MainTex.scaleOffsetName, GetPropertyNameID("_MainTex_ST"));

    // A bare ID makes no companions.
    ShaderPropertySheet bare;
    bare.SetTextureByID(m_MainTex.name, 3, 2, 0);
    EXPECT_EQ(bare.GetPropertyCount(), 1);
}

TEST_F(SheetTextureTest, BindingFillsTheRecordAndCompanions)
{
    BindingTexture* texture = NewTexture();
    texture->extra = 9;
    // The same mode, 2, is handed to GetTextureDecodeValues below. The test thus checks that the
    // mode reaches the HDR companion, not the decode numbers themselves.
    texture->SetUsageMode(2);
    ShaderPropertySheet sheet;
    sheet.SetTexture(m_MainTex, texture);
    const ShaderTextureProperty* record = sheet.GetTexture(m_MainTex.name);
    EXPECT_EQ(record->textureID, int32_t(texture->GetTextureID()));
    EXPECT_EQ(record->dimension, kTexDim2D);
    EXPECT_EQ(record->extra, 9);
    // The data size for a plain bind.
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    const TextureDecodeValues decode = GetTextureDecodeValues(2, false);
    ExpectVector(Companion(sheet, "_MainTex_HDR"), Vector4f(decode.x, decode.y, decode.z, decode.w));

    // The device size for the device variant.
    sheet.SetTextureWithDeviceScaleOffset(m_MainTex, texture, Vector2f(2, 2), Vector2f(0.5f, 0));
    // Only z and w change to the device size; x and y still come from the texture's own texel
    // size.
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 128, 64));
    ExpectVector(Companion(sheet, "_MainTex_ST"), Vector4f(2, 2, 0.5f, 0));
    // Still the texture and its three companions: binding again reuses them.
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    // A texture that refuses binding binds as none.
    texture->refuses = true;
    // The texture is the same as before, so the ID, the extra value 9 and the texel size must all
    // be taken back, not merely left unwritten.
    sheet.SetTexture(m_MainTex, texture);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->textureID, 0);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->extra, 0);
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
}

TEST_F(SheetTextureTest, AWrongDimensionIsReportedAndBound)
{
    GfxLogCapture log;
    BindingTexture* cube = NewTexture(kTexDimCUBE);
    ShaderPropertySheet sheet;
    ShaderTextureProperty required;
    required.requiredDimension = kTexDim2D;
    // The requirement has to be in the sheet before the texture is bound, since SetTexture checks
    // against the stored record. A property first made by SetTexture has requiredDimension 1,
    // which takes any texture.
    sheet.SetTextureRecord(m_MainTex.name, required);
    sheet.SetTexture(m_MainTex, cube);
    EXPECT_TRUE(
        log.Contains("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"));
    // The mismatch is only reported. The cubemap is bound anyway, and the record shows its real
    // dimension rather than the required one.
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->textureID, int32_t(cube->GetTextureID()));
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->dimension, kTexDimCUBE);

    // Unbinding, a matching dimension and a property that takes any are no error.
    log.Clear();
    sheet.SetTexture(m_MainTex, nullptr);
    sheet.SetTexture(m_MainTex, NewTexture(kTexDim2D));
    FastTexturePropertyName any(GetPropertyNameID("_AnyTex"));
    sheet.SetTexture(any, cube);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SheetTextureTest, ScaleAndOffsetSnapWithinAMillionth)
{
    struct Case
    {
        Vector2f scale, offset;
        Vector4f stored;
    };
    // Scale snaps to 1 and offset to 0 only when both components are close enough. 1.0000005
    // becomes 1 beside 0.9999995 but is kept beside 2, and 1e-7 becomes 0 beside -1e-7 but is kept
    // beside 0.25. 1.00001 is ten millionths off and stays.
    const Case cases[] = {
        {{1.0000005f, 0.9999995f}, {0, 0}, {1, 1, 0, 0}}, {{1.0000005f, 2}, {0, 0}, {1.0000005f, 2, 0, 0}},
        {{3, 4}, {1e-7f, -1e-7f}, {3, 4, 0, 0}},          {{1, 1}, {1e-7f, 0.25f}, {1, 1, 1e-7f, 0.25f}},
        {{1.00001f, 1}, {0, 0}, {1.00001f, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale.x);
        ShaderPropertySheet sheet;
        sheet.SetTextureWithScaleOffset(m_MainTex, nullptr, c.scale, c.offset);
        ExpectVector(Companion(sheet, "_MainTex_ST"), c.stored);
    }

    ShaderPropertySheet sheet;
    // Components 0 and 1 are the scale, 2 and 3 the offset. On an empty sheet the property is
    // first made with its defaults, so only z differs from (1, 1, 0, 0).
    sheet.SetTextureScaleOffsetComponent(m_MainTex, 2, 0.75f);
    ExpectVector(Companion(sheet, "_MainTex_ST"), Vector4f(1, 1, 0.75f, 0));
    // The second call changes y alone and must keep the 0.75 set before.
    sheet.SetTextureScaleOffsetComponent(m_MainTex, 1, 3);
    ExpectVector(Companion(sheet, "_MainTex_ST"), Vector4f(1, 3, 0.75f, 0));
}

// Companion positions count from the start of the vector range, which moves when
// floats are added; the positions must still name the same vectors.
TEST_F(SheetTextureTest, CompanionPositionsSurviveLaterProperties)
{
    ShaderPropertySheet sheet;
    BindingTexture* texture = NewTexture();
    sheet.SetTexture(m_MainTex, texture);
    // Copied by value, as a pointer into the sheet would show the later state and the comparison
    // would prove nothing.
    const ShaderTextureProperty before = *sheet.GetTexture(m_MainTex.name);
    // The float takes index 0 and moves the vectors to start at 1. The new colour goes behind the
    // three companions, so their positions stay 0, 1 and 2.
    sheet.SetFloat(GetPropertyNameID("_Cutoff"), 0, 0.5f);
    sheet.SetVector(GetPropertyNameID("_Color"), Vector4f(1, 0, 0, 1), 0);
    const ShaderTextureProperty after = *sheet.GetTexture(m_MainTex.name);
    EXPECT_EQ(after.scaleOffsetIndex, before.scaleOffsetIndex);
    EXPECT_EQ(after.texelSizeIndex, before.texelSizeIndex);

    const int count = sheet.GetPropertyCount();
    // A changed texel size makes the next bind visible: had it missed the old companion, the old
    // numbers would still be there.
    texture->SetTexelSize(0.5f, 0.25f);
    FastTexturePropertyName fresh(m_MainTex.name); // companions by the cached positions alone
    sheet.SetTextureWithScaleOffset(fresh, texture, Vector2f(2, 3), Vector2f(0, 0));
    EXPECT_EQ(sheet.GetPropertyCount(), count);
    // The size stays 64 by 32 because it is read from the texture, not worked out as one over the
    // texel size, which would give 2 by 4.
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(0.5f, 0.25f, 64, 32));
    ExpectVector(Companion(sheet, "_MainTex_ST"), Vector4f(2, 3, 0, 0));
    // The neighbouring vector is unchanged, so no companion was written one place too far.
    ExpectVector(Companion(sheet, "_Color"), Vector4f(1, 0, 0, 1));
}

TEST_F(SheetTextureTest, ParamsAndRecords)
{
    ShaderPropertySheet sheet;
    ShaderTextureParams params;
    params.textureID = 21;
    params.dimension = kTexDim3D;
    params.extra = 4;
    params.texelSize = Vector4f(0.5f, 0.5f, 2, 2);
    params.hdrDecode = Vector4f(2, 1, 0, 0);
    // Everything comes from the struct here, without a texture object, so the companions take its
    // vectors as given.
    sheet.SetTextureParams(m_MainTex, params);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->textureID, 21);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->extra, 4);
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), params.texelSize);
    ExpectVector(Companion(sheet, "_MainTex_HDR"), params.hdrDecode);

    // Texture ID 0 unbinds and puts the defaults back.
    params.textureID = 0;
    // The struct still holds the 3D dimension, the extra value and both vectors. ID 0 alone makes
    // the sheet ignore them.
    sheet.SetTextureParams(m_MainTex, params);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->dimension, 0);
    EXPECT_EQ(sheet.GetTexture(m_MainTex.name)->extra, 0);
    ExpectVector(Companion(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    ExpectVector(Companion(sheet, "_MainTex_HDR"), Vector4f(1, 1, 0, 0));
}

TEST_F(SheetTextureTest, CopyTextureFrom)
{
    ShaderPropertySheet source;
    ShaderTextureProperty required;
    required.requiredDimension = kTexDim2D;
    required.defaultNameID = GetPropertyNameID("white");
    source.SetTextureRecord(m_MainTex.name, required);
    source.SetTextureWithScaleOffset(m_MainTex, NewTexture(), Vector2f(2, 2), Vector2f(0, 0));

    ShaderPropertySheet copy;
    // This vector occupies position 0, where the source keeps its scale and offset. Copying the
    // source's positions unchanged would therefore point at the colour.
    copy.SetVector(GetPropertyNameID("_Color"), Vector4f(1, 1, 1, 1), 0);
    FastTexturePropertyName names(m_MainTex.name);
    copy.CopyTextureFrom(names, source);
    const ShaderTextureProperty& from = *source.GetTexture(m_MainTex.name);
    const ShaderTextureProperty& to = *copy.GetTexture(m_MainTex.name);
    EXPECT_EQ(to.textureID, from.textureID);
    EXPECT_EQ(to.dimension, from.dimension);
    EXPECT_EQ(to.requiredDimension, kTexDim2D);
    EXPECT_EQ(to.defaultNameID, required.defaultNameID);
    // The companions land after the copy's own vector.
    EXPECT_EQ(to.scaleOffsetIndex, 1);
    // The values are those of the source, found through the copy's own entries.
    ExpectVector(Companion(copy, "_MainTex_ST"), Vector4f(2, 2, 0, 0));
    ExpectVector(Companion(copy, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    const int st = copy.FindPropertyIndex(GetPropertyNameID("_MainTex_ST"), kShaderPropVector);
    EXPECT_NE(copy.GetDescriptor(st) & ShaderPropertySheet::kCompanionFlag, 0u);

    // A sheet without the texture gives nothing and changes nothing.
    ShaderPropertySheet empty;
    ShaderPropertySheet untouched;
    untouched.SetFloat(1, 0, 1.0f);
    untouched.CopyTextureFrom(names, empty);
    EXPECT_EQ(untouched.GetPropertyCount(), 1);
    EXPECT_EQ(untouched.GetTexture(m_MainTex.name), nullptr);
    // Copying from a sheet that lacks the texture does not unbind either: the earlier binding
    // stays.
    copy.CopyTextureFrom(names, empty);
    EXPECT_EQ(copy.GetTexture(m_MainTex.name)->textureID, from.textureID);
}

TEST_F(SheetTextureTest, ReleasedTexturesLeaveTheGlobalBindings)
{
    ShaderPropertySheet globals;
    s_GlobalSheet = &globals;
    // The fixture's tear-down destroys the other texture after the sheet is gone.
    GetTextureHooks().clearGlobalTextureID = [](TextureID id)
    {
        // The hook can run with no sheet set, because textures are also destroyed after this test
        // has ended.
        if (s_GlobalSheet != nullptr)
            s_GlobalSheet->ClearTextureID(int32_t(id));
    };
    BindingTexture* texture = NewTexture();
    BindingTexture* kept = NewTexture();
    // Read before the texture is destroyed, as the object must not be touched afterwards.
    const int32_t id = int32_t(texture->GetTextureID());
    globals.SetTexture(m_MainTex, texture);
    FastTexturePropertyName detail(GetPropertyNameID("_DetailTex"));
    globals.SetTexture(detail, texture);
    FastTexturePropertyName other(GetPropertyNameID("_OtherTex"));
    globals.SetTexture(other, kept);
    // 0 means no texture, so with an ID of 0 the checks below would pass without anything having
    // been cleared.
    ASSERT_NE(id, 0);

    // Destroying the texture runs the hook with its ID. Both properties that hold the ID must lose
    // it, not just the first one found, while the third keeps its other texture.
    DestroyObjectImmediate(texture, false);
    EXPECT_EQ(globals.GetTexture(m_MainTex.name)->textureID, 0);
    EXPECT_EQ(globals.GetTexture(detail.name)->textureID, 0);
    EXPECT_EQ(globals.GetTexture(other.name)->textureID, int32_t(kept->GetTextureID()));
    // The sheet is a local about to go out of scope, so the pointer is reset before the hook can
    // run for the kept texture.
    s_GlobalSheet = nullptr;
}
