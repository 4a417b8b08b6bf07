// Sampler settings: the device record with its fallbacks, the repair of file
// values, the anisotropy bounds and the old single-wrap-mode serialized form.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Checks how sampler settings become the record sent to a device, how bad values are repaired, and
// how the settings are stored and read back. Most checks call MakeParams and look at the returned
// record; one goes through ApplyToDevice, with this class keeping the last record and a call
// count. The results also depend on the shared device capabilities and anisotropy limits, which
// tests change freely. The fixture therefore resets both around each test that uses it.
class ParamsDevice : public GfxDeviceNull
{
public:
    void SetTextureParams(TextureID texture, const GfxTextureParams& params) override
    {
        lastTexture = texture;
        last = params;
        ++calls;
    }
    TextureID lastTexture = 0;
    GfxTextureParams last = {};
    int calls = 0;
};

class TextureSettingsTest : public ::testing::Test
{
protected:
    // The capabilities and limits are process-wide, so they are set before a test, in case
    // something else changed them, and again afterwards, so that nothing leaks into later tests.
    void SetUp() override
    {
        ResetTextureDeviceCaps();
        SetAnisoLimits(1, 16);
    }
    void TearDown() override
    {
        ResetTextureDeviceCaps();
        SetAnisoLimits(1, 16);
    }
};

// Builds settings with the same wrap mode on all three axes; the mip bias keeps its default.
GLTextureSettings Settings(int filter, int aniso, int wrap)
{
    GLTextureSettings s;
    s.m_FilterMode = filter;
    s.m_Aniso = aniso;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = wrap;
    return s;
}

// The single wrap mode of version 1 data.
struct StoredSettingsVersion1
{
    int32_t filter = 2, aniso = 3;
    float bias = 0.5f;
    int32_t wrapMode = 1;
    // The name equals that of the current type, so a type tree built from this struct describes
    // older data of GLTextureSettings.
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(filter, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(bias, "m_MipBias");
        // One word stands where the current form has three, which makes four fields in place of
        // six.
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};
} // namespace

TEST_F(TextureSettingsTest, RecordCarriesFilterAndAnisotropyFallbacks)
{
    // Each row gives the limits, the stored values and the values expected in the record. A level
    // of 20 is cut to 16, and a level of 2 under the limits 9..16 is raised to 9. A level of 0
    // stays out of that raise and is sent as 1, so a texture can opt out of a forced minimum.
    const struct
    {
        int minAniso, maxAniso, filter, aniso;
        bool hasMips;
        int sentFilter, sentAniso;
    } cases[] = {
        {1, 16, 2, 1, false, 1, 1}, // trilinear without mips goes out bilinear
        {1, 16, 2, 1, true, 2, 1},  {1, 16, 0, 9, true, 0, 1}, // point filtering never filters anisotropically
        {1, 16, 1, 0, true, 1, 1},  {1, 16, 1, 20, true, 1, 16}, {9, 16, 1, 2, true, 1, 9},
        {9, 16, 1, 0, true, 1, 1},  {1, 1, 1, 8, true, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minAniso << "," << c.maxAniso << " filter " << c.filter << " aniso "
                                        << c.aniso);
        SetAnisoLimits(c.minAniso, c.maxAniso);
        // The fixed arguments at the end are colour space 0, shadow sampling mode 2 and a
        // power-of-two size, so only the columns of the table vary.
        GfxTextureParams p = TextureSettings::MakeParams(Settings(c.filter, c.aniso, 0), kTexDim2D, c.hasMips, 0, 2,
                                                         false);
        EXPECT_EQ(p.filter, c.sentFilter);
        EXPECT_EQ(p.anisotropy, c.sentAniso);
    }
}

TEST_F(TextureSettingsTest, RestrictedNonPowerOfTwoClampsOnly2DTextures)
{
    // Support levels 0 and 1 turn wrap 0 into 1 for a 2D texture whose size is not a power of two;
    // level 2 leaves it alone. 3D and cube textures keep their mode even at level 1. The change
    // covers all three axes, W included.
    const struct
    {
        int npotSupport, dimension;
        bool npot;
        int sentWrap;
    } cases[] = {
        {1, kTexDim2D, true, 1},   {1, kTexDim3D, true, 0}, {1, kTexDimCUBE, true, 0},
        {2, kTexDim2D, true, 0},   {0, kTexDim2D, true, 1}, {1, kTexDim2D, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "support " << c.npotSupport << " dim " << c.dimension << " npot " << c.npot);
        GetTextureDeviceCaps().npotSupport = c.npotSupport;
        GfxTextureParams p = TextureSettings::MakeParams(Settings(1, 1, 0), c.dimension, true, 0, 2, c.npot);
        EXPECT_EQ(p.wrapU, c.sentWrap);
        EXPECT_EQ(p.wrapV, c.sentWrap);
        EXPECT_EQ(p.wrapW, c.sentWrap);
    }
}

TEST_F(TextureSettingsTest, MirrorOnceFallsBackToMirrorWithOneWarning)
{
    // U and W ask for mode 3 while V asks for 1, so the fallback has two axes to change and one to
    // leave.
    GLTextureSettings s = Settings(1, 1, 3);
    s.m_WrapV = 1;
    {
        // This capture lives in its own block, so it has ended before the second one starts and
        // the two logs cannot mix.
        GfxLogCapture log;
        GfxTextureParams p = TextureSettings::MakeParams(s, kTexDim2D, true, 0, 2, false);
        EXPECT_EQ(p.wrapU, 3);
        EXPECT_EQ(log.Console(), "");
    }
    GetTextureDeviceCaps().hasMirrorOnceWrap = false;
    GfxLogCapture log;
    GfxTextureParams p = TextureSettings::MakeParams(s, kTexDim2D, true, 0, 2, false);
    EXPECT_EQ(p.wrapU, 2);
    EXPECT_EQ(p.wrapV, 1);
    EXPECT_EQ(p.wrapW, 2);
    // Two axes fell back, yet the exact comparison allows one warning only; a warning for each
    // axis would fail here.
    EXPECT_EQ(log.Console(), "WARNING: Using mirror once wrap mode which is not supported by the platform. Using "
                             "mirror wrap mode instead.\n");
}

TEST_F(TextureSettingsTest, ApplySendsTheRecordToTheGivenDevice)
{
    ParamsDevice device;
    GLTextureSettings s = Settings(1, 4, 7); // wrap out of range is clamped on the way out
    s.m_MipBias = -0.5f;
    // Colour space 1 and shadow mode 0 are neighbouring integers with different values, so
    // swapping them on the way to the device would be noticed.
    TextureSettings::ApplyToDevice(s, device, 42, kTexDim2D, true, 1, 0, false);
    ASSERT_EQ(device.calls, 1);
    EXPECT_EQ(device.lastTexture, 42);
    EXPECT_EQ(device.last.dimension, kTexDim2D);
    EXPECT_EQ(device.last.wrapU, 3);
    EXPECT_EQ(device.last.anisotropy, 4);
    EXPECT_FLOAT_EQ(device.last.mipBias, -0.5f);
    EXPECT_TRUE(device.last.hasMips);
    EXPECT_EQ(device.last.colorSpace, 1);
    EXPECT_EQ(device.last.shadowSamplingMode, 0);
}

TEST_F(TextureSettingsTest, ConsistencyRepairsEnumerationsAndKeepsTheRest)
{
    GLTextureSettings s;
    s.m_FilterMode = 5;
    s.m_WrapU = -1;
    s.m_WrapV = 9;
    s.m_WrapW = 2;
    s.m_Aniso = 40;
    s.m_MipBias = 3.0f;
    // Filter is limited to 0..2 and wrap to 0..3. Anisotropy 40 and bias 3.0 stay as stored,
    // because the anisotropy limits are applied later, when the record is made.
    s.CheckConsistency();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapU, 0);
    EXPECT_EQ(s.m_WrapV, 3);
    EXPECT_EQ(s.m_WrapW, 2);
    EXPECT_EQ(s.m_Aniso, 40);
    EXPECT_FLOAT_EQ(s.m_MipBias, 3.0f);
    s.m_FilterMode = -3;
    s.CheckConsistency();
    EXPECT_EQ(s.m_FilterMode, 0);
}

TEST_F(TextureSettingsTest, UnfilterableFormatsFallBackToPoint)
{
    // Each row pairs a format with the two filtering capabilities. Format 16 drops to point (0)
    // when half floats cannot be filtered and keeps trilinear (2) when they can. Format 6 drops
    // when only float filtering is missing, and format 4 keeps its filter with both missing.
    const struct
    {
        int format;
        bool halfFloat, isFloat;
        int filter;
    } cases[] = {
        {16, false, true, 0}, {15, false, true, 0}, {17, true, false, 2}, {6, true, false, 0},
        {23, true, false, 0}, {20, false, false, 0}, {4, false, false, 2}, {16, true, true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        GetTextureDeviceCaps().canFilterHalfFloat = c.halfFloat;
        GetTextureDeviceCaps().canFilterFloat = c.isFloat;
        GLTextureSettings s = Settings(2, 1, 0);
        s.ClearUnsupportedFiltering(c.format);
        EXPECT_EQ(s.m_FilterMode, c.filter);
    }
    const struct
    {
        int format;
        int filter;
    } renderCases[] = {{2, 0}, {13, 0}, {15, 0}, {11, 1}, {14, 1}, {0, 1}};
    // With only half-float filtering missing, render formats 2, 13 and 15 drop to point while 11,
    // 14 and 0 stay bilinear. These are numbers of a separate format list: 15 here is not the
    // texture format 15 above.
    GetTextureDeviceCaps().canFilterHalfFloat = false;
    GetTextureDeviceCaps().canFilterFloat = true;
    for (const auto& c : renderCases)
    {
        SCOPED_TRACE(c.format);
        GLTextureSettings s = Settings(1, 1, 0);
        s.ClearUnsupportedRenderTextureFiltering(c.format);
        EXPECT_EQ(s.m_FilterMode, c.filter);
    }
}

TEST_F(TextureSettingsTest, AnisoLimitsOutsideTheDeviceRangeAreReportedButKept)
{
    LogCapture log;
    // Both bounds are out of range in one call, so both messages must appear. The values read back
    // are 0 and 20, which shows that the setter does not clamp.
    SetAnisoLimits(0, 20);
    int minimum = 0, maximum = 0;
    GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
}

TEST_F(TextureSettingsTest, SerializedFormIsSixWordsAndReadsTheOldSingleWrapMode)
{
    GLTextureSettings s = Settings(2, 3, 1);
    // W differs from U and V so that a mixed-up axis order would show in the bytes.
    s.m_WrapW = 2;
    s.m_MipBias = 1.0f;
    ByteArray bytes = WriteToBytes(s);
    // Six little-endian 32-bit words in order: filter 2, anisotropy 3, bias 1.0 (0x3F800000), then
    // wrap U 1, V 1 and W 2, 24 bytes in total.
    EXPECT_EQ(ToVector(bytes), (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 0, 0, 0, 1, 0, 0,
                                                      0, 2, 0, 0, 0}));
    GLTextureSettings back;
    ReadFromBytes(bytes, back);
    EXPECT_EQ(back.m_WrapW, 2);
    EXPECT_EQ(back.m_Aniso, 3);

    StoredSettingsVersion1 old;
    TypeTree tree;
    // The tree has to come from the old struct, since it tells the safe read which fields the old
    // bytes contain.
    BuildTypeTree(old, tree);
    ByteArray oldBytes = WriteToBytes(old);
    GLTextureSettings read;
    SafeReadFromBytes(tree, oldBytes, read);
    EXPECT_EQ(read.m_FilterMode, 2);
    EXPECT_EQ(read.m_Aniso, 3);
    EXPECT_FLOAT_EQ(read.m_MipBias, 0.5f);
    // The single stored mode 1 is spread over all three axes.
    EXPECT_EQ(read.m_WrapU, 1);
    EXPECT_EQ(read.m_WrapV, 1);
    EXPECT_EQ(read.m_WrapW, 1);
}
