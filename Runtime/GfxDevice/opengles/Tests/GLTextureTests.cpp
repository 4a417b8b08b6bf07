// Texture storage and uploads through the wrapper on Mesa, read back through a
// framebuffer; compressed storage levels.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/opengles/TestSupport/MesaContext.h"

namespace
{
using GLTextureTest = MesaContextTest;
} // namespace

TEST_F(GLTextureTest, UploadsReadBackByteExact)
{
    struct Case
    {
        int format;
        int bytesPerPixel;
    };
    // R8, RGB565, RGBA8, RG16F, RGBA32F (graphics format numbers).
    const Case cases[] = {{5, 1}, {53, 2}, {8, 4}, {46, 4}, {52, 16}};
    const int width = 4, height = 2;
    for (const Case& c : cases)
    {
        const GLFormatDesc& desc = m_GL.GetTranslation().GetFormat(c.format);
        std::vector<uint8_t> pixels(size_t(width * height * c.bytesPerPixel));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 37 + 11);
        if (c.format == 46 || c.format == 52)
            for (size_t i = 0; i < pixels.size(); i += 2)
                pixels[i + 1] = uint8_t(0x3C + (i % 3)); // finite half and float values
        GLuint texture = m_GL.CreateTexture(GL_TEXTURE_2D, c.format, 1, width, height, 1);
        m_GL.UploadTexture(texture, GL_TEXTURE_2D, 0, c.format, 0, width, height, 1, int(pixels.size()), pixels.data());

        GLContextObject framebuffer = m_GL.GenFramebuffer();
        m_GL.BindFramebuffer(kGLReadFramebuffer, framebuffer);
        m_GL.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(m_GL.gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE)) << c.format;
        std::vector<uint8_t> result(pixels.size(), 0);
        m_GL.gl.glReadPixels(0, 0, width, height, desc.format, desc.type, result.data());
        EXPECT_TRUE(m_GL.CheckErrors("glReadPixels", "", 0)) << c.format;
        EXPECT_EQ(result, pixels) << "graphics format " << c.format;

        m_GL.DeleteFramebuffer(framebuffer, {0, m_GL.GetCurrentContext()});
        m_GL.DeleteTexture(texture);
    }
}

TEST_F(GLTextureTest, CompressedStorageStopsAtTheBlockSize)
{
    // 4x4-block ETC2 with ten requested levels: the last two would be below one block.
    GLuint texture = m_GL.GenTexture();
    EXPECT_EQ(m_GL.TextureStorage(texture, GL_TEXTURE_2D, 119, 10, 512, 512, 1), 8);
    m_GL.BindTextureOnActiveUnit(texture, GL_TEXTURE_2D);
    GLint levels = 0;
    m_GL.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    // The driver allows partial chains, so the storage keeps the requested count.
    EXPECT_EQ(levels, GetGraphicsCapsGLES().hasPartialMipChains ? 10 : 8);
    // Storage that already exists is left alone.
    EXPECT_EQ(m_GL.TextureStorage(texture, GL_TEXTURE_2D, 119, 10, 512, 512, 1), 8);
    EXPECT_TRUE(m_GL.CheckErrors("TextureStorage", "", 0));
    m_GL.DeleteTexture(texture);
    EXPECT_EQ(m_GL.TextureStorage(m_GL.GenTexture(), GL_TEXTURE_2D, 8, 1, 4, 4, 1), 1);
}
