// Texture uploads and deletion of the GLES device on the scripted driver:
// face and mip order, storage, short data and the records left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
constexpr int kRGBA8 = 8; // R8G8B8A8 unorm

class DeviceTextureUploadTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        InitDeviceWithEmptyLog();
    }
    void TearDown() override
    {
        for (TextureID id : {kTexture, kOther})
            m_Device->DeleteTexture(id);
        RecordingDeviceTest::TearDown();
    }
    const TextureGLES* Record(TextureID id) const
    {
        return static_cast<const TextureGLES*>(GetBackendTextureMap().Get(id));
    }
    static constexpr TextureID kTexture = 321, kOther = 322;
};

TEST_F(DeviceTextureUploadTest, CubemapUploadsEveryMipOfAFaceBeforeTheNextFace)
{
    // A 16-pixel cube with 5 mips: 16, 8, 4, 2, 1 per face.
    size_t faceSize = 0;
    for (int mip = 0; mip < 5; ++mip)
        faceSize += size_t(16 >> mip) * size_t(16 >> mip) * 4;
    std::vector<uint8_t> data(faceSize * 6, 0x40);
    m_Device->UploadTextureCube(kTexture, data.data(), data.size(), int(faceSize), 16, kRGBA8, 5, 0);

    std::vector<std::string> expected;
    for (int face = 0; face < 6; ++face)
        for (int mip = 0; mip < 5; ++mip)
        {
            char line[96];
            std::snprintf(line, sizeof(line), "glTexSubImage2D(0x%X, %d, 0, 0, %d, %d, 0x1908, 0x1401, ptr)",
                          GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, mip, 16 >> mip, 16 >> mip);
            expected.push_back(line);
        }
    EXPECT_EQ(Rec().LinesStartingWith("glTexSubImage2D"), expected);
    EXPECT_EQ(CountCalls("glTexStorage2D(0x8513, 5"), 1u);
    const TextureGLES* record = Record(kTexture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(record->depth, 6);
    EXPECT_EQ(record->mipCount, 5);
    EXPECT_EQ(record->width, 16);
}

TEST_F(DeviceTextureUploadTest, DataShorterThanItsMipsStopsBeforeReadingPastIt)
{
    // 4x4 with 3 mips needs 64 + 16 + 4 bytes; 70 hold mip 0 and not mip 1.
    std::vector<uint8_t> data(70, 1);
    GfxLogCapture log;
    m_Device->UploadTexture2D(kTexture, 2, data.data(), data.size(), 4, 4, kRGBA8, 3, 0, 0);
    EXPECT_EQ(CountCalls("glTexSubImage2D"), 1u);
    EXPECT_TRUE(log.Contains("the data is smaller than its size and mip count need"));

    // A rectangle larger than its data uploads nothing.
    Rec().log.clear();
    m_Device->UploadTextureSubData2D(kTexture, data.data(), 8, 0, 0, 0, 2, 2, kRGBA8);
    EXPECT_EQ(CountCalls("glTexSubImage2D"), 0u);
    m_Device->UploadTextureSubData2D(kTexture, data.data(), 16, 0, 1, 1, 2, 2, kRGBA8);
    EXPECT_EQ(Rec().LinesStartingWith("glTexSubImage2D"),
              (std::vector<std::string>{"glTexSubImage2D(0xDE1, 0, 1, 1, 2, 2, 0x1908, 0x1401, ptr)"}));
}

TEST_F(DeviceTextureUploadTest, DeletionFreesTheRecordAndForgetsTheBoundName)
{
    const uint8_t texel[4] = {1, 2, 3, 4};
    m_Device->UploadTexture2D(kTexture, 2, texel, sizeof(texel), 1, 1, kRGBA8, 1, 0, 0);
    m_Device->UploadTexture2D(kOther, 2, texel, sizeof(texel), 1, 1, kRGBA8, 1, 0, 0);
    const GLuint name = Record(kTexture)->name;
    const GfxTextureBinding binding = {kTexture, 2, 0};
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    Rec().log.clear();
    m_Device->DeleteTexture(kTexture);
    EXPECT_EQ(Record(kTexture), nullptr);
    EXPECT_EQ(Rec().LinesStartingWith("glDeleteTextures").size(), 1u);
    // The same GL name may come back for a new texture; binding it must reach GL.
    EXPECT_NE(m_Device->GetDeviceState().GetUnit(0).name, name);
    m_Device->DeleteTexture(kTexture); // nothing left: no call
    EXPECT_EQ(Rec().LinesStartingWith("glDeleteTextures").size(), 1u);
    EXPECT_NE(Record(kOther), nullptr);
}
} // namespace
