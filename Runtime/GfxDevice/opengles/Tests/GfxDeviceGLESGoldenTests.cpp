// Rendering through the GLES device on Mesa, read back and compared with the
// golden PNGs in Goldens/; skipped where EGL cannot make a context.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"

namespace
{
constexpr int kGoldenSize = 64;

class GoldenSceneTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        GfxLogCapture quiet;
        ASSERT_NE(CreateDevice(), nullptr);
    }
    std::vector<uint8_t> ReadBack()
    {
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kGoldenSize) * kGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kGoldenSize, kGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                  pixels.data());
        return pixels;
    }
};

TEST_F(GoldenSceneTest, Clear)
{
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, kGoldenSize, kGoldenSize));
    m_Device->Clear(kGfxClearAll, ColorRGBA{0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, 0);
    const std::vector<uint8_t> pixels = ReadBack();
    m_Device->EndFrame();
    // The golden was written by this device (scripts/update-goldens); what makes
    // it right is the check below against the clear colour itself.
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "");
    // Independent of the golden: the colour the clear asked for, as 8-bit unorm.
    const uint8_t expected[4] = {64, 128, 191, 255};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(pixels[(32 * kGoldenSize + 32) * 4 + channel], expected[channel], 1) << channel;
}
} // namespace

namespace
{
TEST(GoldenImageCompare, ToleratesTwoLevelsPerChannelAndNoMore)
{
    if (golden::UpdateRequested())
        GTEST_SKIP() << "goldens are being rewritten";
    // The clear golden is the uniform colour checked above.
    std::vector<uint8_t> pixels(size_t(kGoldenSize) * kGoldenSize * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 64;
        pixels[i + 1] = 128;
        pixels[i + 2] = 191;
        pixels[i + 3] = 255;
    }
    pixels[(5 * kGoldenSize + 7) * 4 + 1] += 2;
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "");
    pixels[(5 * kGoldenSize + 7) * 4 + 1] += 1;
    EXPECT_EQ(golden::Compare("clear", pixels, kGoldenSize, kGoldenSize), "pixel (7, 5) channel 1 is 131, golden 128");
    EXPECT_NE(golden::Compare("clear", pixels, 32, 32), "");
    EXPECT_NE(golden::Compare("no-such-golden", pixels, kGoldenSize, kGoldenSize).find("cannot read"),
              std::string::npos);
}
} // namespace
