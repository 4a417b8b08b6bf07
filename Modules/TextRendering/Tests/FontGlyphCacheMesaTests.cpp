// Font textures on the OpenGL ES device over Mesa: glyphs uploaded as sub-images and glyphs
// written into the texture's image and applied read back as the same texels.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/TextRendering/FontGlyphCache.h"
#include "Modules/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadsGLES.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace TextRendering
{
namespace
{
// Glyphs of sizes and texels that follow from the character.
const uint8_t* BlockGlyph(FontImpl&, int32_t& width, int32_t& rows, int32_t& pitch, Rectf& vert, float& advance,
                          uint32_t character, int32_t, float, int32_t)
{
    // The buffer outlives the call because the caller reads the texels through the returned
    // pointer; the next glyph overwrites them.
    static std::vector<uint8_t> pixels;
    // Widths run from 3 to 11 and rows from 4 to 10, so some glyphs are wider than tall and others
    // taller than wide. 'A' (65) gives 65 % 9 = 2 and 65 % 7 = 2: 5 x 6 texels.
    width = 3 + int32_t(character % 9);
    rows = 4 + int32_t(character % 7);
    pitch = width;
    pixels.resize(size_t(width) * rows);
    // Values stay within 1 to 255, so a zero in the texture can't come from a glyph. The first
    // texel of 'A' is 1 + 1105 % 255 = 86.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(1 + (character * 17u + i * 29u) % 255u);
    vert = Rectf(0.0f, float(rows), float(width), -float(rows));
    advance = float(width);
    return pixels.data();
}

class FontMesaTest : public MesaDeviceTest, public FontTestEnvironment
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked again
        // here before a device is created.
        if (IsSkipped())
            return;
        Begin();
        {
            LogCapture quiet;
            ASSERT_NE(CreateDevice(), nullptr);
        }
        SetBackendGfxDevice(MesaDeviceTest::m_Device);
        SetGfxDevice(MesaDeviceTest::m_Device);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, which never reached Begin() or installed a
        // device.
        if (IsSkipped())
            return;
        // The textures go while their device is current.
        for (Object* object : m_Made)
            DestroyObjectImmediate(object, true);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
        End();
    }
    // The device texture's texels, read through a framebuffer (one-byte alpha is R8 on ES 3).
    std::vector<uint8_t> ReadBack(Font& font)
    {
        Texture2D* texture = static_cast<Texture2D*>(PPtrResolveInstanceID(font.GetTextureInstanceID()));
        GLWrapperGLES& gl = MesaDeviceTest::m_Device->GetGLWrapper();
        TextureGLES* record = TextureRecordForID(gl, GL_TEXTURE_2D, texture->GetTextureID());
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        // The 0xCD fill keeps a read that wrote nothing from passing as an empty texture.
        std::vector<uint8_t> texels(size_t(width) * height, 0xCD);
        GLContextObject framebuffer = gl.GenFramebuffer();
        gl.BindFramebuffer(kGLReadFramebuffer, framebuffer);
        gl.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
        EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Rows are packed without gaps, as the vector is sized; the default alignment of 4 would
        // pad rows whose width is not a multiple of 4.
        gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.gl.glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_TRUE(gl.CheckErrors("glReadPixels", "", 0));
        gl.DeleteFramebuffer(framebuffer, {0, gl.GetCurrentContext()});
        return texels;
    }
    Font* Made(Font* font)
    {
        m_Made.push_back(font);
        m_Made.push_back(PPtrResolveInstanceID(font->GetTextureInstanceID()));
        return font;
    }

    std::vector<Object*> m_Made;
};
} // namespace

TEST_F(FontMesaTest, BothUploadPathsReadBackAlike)
{
    SetGlyphRenderFunction(&BlockGlyph);
    std::vector<uint16_t> text;
    // Any 63 consecutive characters meet every pairing of the 9 widths and 7 heights, so these 120
    // cover them all.
    for (uint16_t c = 'A'; c < 'A' + 120; ++c)
        text.push_back(c);

    Font* uploaded = Made(NewDynamicFont("", 16, "Uploaded"));
    ASSERT_TRUE(uploaded->GetImpl().CacheCharacters(text.data(), int32_t(text.size()), 0, 0, nullptr, 0, 1.0f));
    const std::vector<uint8_t> viaSubImages = ReadBack(*uploaded);

    // Switched only after the first font has been read back, so that one took the sub-image path
    // and the next font takes the image path.
    GetTextureDeviceCaps().fontGlyphsInCpuImage = true;
    Font* imaged = Made(NewDynamicFont("", 16, "Imaged"));
    ASSERT_TRUE(imaged->GetImpl().CacheCharacters(text.data(), int32_t(text.size()), 0, 0, nullptr, 0, 1.0f));
    const std::vector<uint8_t> viaImage = ReadBack(*imaged);
    SetGlyphRenderFunction(nullptr);

    // Also guards the index below, which assumes rows of 256 texels.
    ASSERT_EQ(viaSubImages.size(), 256u * 256u);
    EXPECT_EQ(viaSubImages, viaImage);
    // The glyphs are there: the first one's texels inside its padding.
    EXPECT_EQ(viaSubImages[1 * 256 + 1], uint8_t(1 + ('A' * 17u) % 255u));
    size_t lit = 0;
    for (uint8_t b : viaSubImages)
        lit += b != 0;
    // 63 consecutive glyphs alone hold 63 x 49 = 3087 texels, so 2000 is a loose lower bound.
    EXPECT_GT(lit, 2000u);
}
} // namespace TextRendering
