// Texture2D::ReadPixels in a player, where no read-back hook is installed: the OpenGL ES device on
// Mesa reads its active target into the texture's image at the destination.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"

namespace
{
class ReadPixelsMesaTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    void TearDown() override
    {
        SetGfxDevice(&device);
        SetBackendGfxDevice(&device);
        m_Mesa.TearDown();
        TextureObjectTest<GfxDeviceNull>::TearDown();
    }
    // The Mesa device made and installed as both devices; null where this machine has no ES 3.
    GfxDeviceGLES* InstallMesaDevice()
    {
        m_Mesa.SetUp();
        if (m_Mesa.IsSkipped())
            return nullptr;
        GfxLogCapture quiet;
        GfxDeviceGLES* gles = m_Mesa.CreateDevice();
        if (gles != nullptr)
        {
            SetGfxDevice(gles);
            SetBackendGfxDevice(gles);
        }
        return gles;
    }

    // MesaDeviceTest's set-up and device, used from this fixture.
    struct Mesa : MesaDeviceTest
    {
        void TestBody() override {}
        using MesaDeviceTest::CreateDevice;
        using MesaDeviceTest::SetUp;
        using MesaDeviceTest::TearDown;
    } m_Mesa;
};
} // namespace

TEST_F(ReadPixelsMesaTest, WithoutAHookTheDeviceReadsItsTargetIntoTheDestination)
{
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    uint8_t* texels = texture->GetTextureData()->GetImage(0);
    std::fill(texels, texels + 4 * 4 * 4, uint8_t(0x11));
    {
        // The null device reads nothing back: the texture is left alone and the failure named.
        LogCapture log;
        texture->ReadPixels(0, 0, 0, 2, 2, 1, 1, 0);
        EXPECT_TRUE(log.Contains("ReadPixels: the device cannot read back the render target"));
        EXPECT_EQ(texels[(1 * 4 + 1) * 4], 0x11);
    }
    GfxDeviceGLES* gles = InstallMesaDevice();
    if (gles == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 device on Mesa here";
    gles->BeginFrame();
    gles->SetViewport(RectInt(0, 0, 16, 16));
    // Opaque orange, exact in 8 bits.
    gles->Clear(kGfxClearAll, ColorRGBA{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}, 1.0f, 0);
    texture->ReadPixels(0, 0, 0, 2, 2, 1, 1, 0);
    gles->EndFrame();
    // The 2 x 2 block at (1, 1) holds the target's pixels; every other texel is as it was.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
            const uint8_t* texel = texels + (y * 4 + x) * 4;
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            const std::vector<uint8_t> expected =
                inside ? std::vector<uint8_t>{255, 128, 0, 255} : std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11};
            EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), expected);
        }
}
