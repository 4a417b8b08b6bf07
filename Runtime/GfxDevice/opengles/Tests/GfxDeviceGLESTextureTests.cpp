// Texture operations of the GLES device on the scripted driver: uploads (face
// and mip order, storage, short data), deletion, copies and native textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
constexpr int kRGBA8 = 8; // R8G8B8A8 unorm

// Each test starts with an initialised device and an empty call log. It drives the device through
// one or two fixed texture IDs, then checks both the recorded GL lines and the record the device
// keeps for the ID.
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
        // This has to run while the device still exists, so before the base tear-down. An ID
        // without a record costs no GL call, so tests need not create both textures.
        for (TextureID id : {kTexture, kOther})
            m_Device->DeleteTexture(id);
        RecordingDeviceTest::TearDown();
    }
    // A missing record stays null through the cast, which is how tests check that a texture was
    // deleted or never made.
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
    // Each mip halves the edge at 4 bytes per texel: 1024 + 256 + 64 + 16 + 4 = 1364 bytes for a
    // face, 8184 for the cube.
    for (int mip = 0; mip < 5; ++mip)
        faceSize += size_t(16 >> mip) * size_t(16 >> mip) * 4;
    std::vector<uint8_t> data(faceSize * 6, 0x40);
    m_Device->UploadTextureCube(kTexture, data.data(), data.size(), int(faceSize), 16, kRGBA8, 5, 0);

    std::vector<std::string> expected;
    // The face loop is the outer one because the lists are compared in order: all 5 mips of +X
    // come first, then those of the next face, 30 lines in total. Swapping the loops would
    // describe a mip-by-mip upload.
    for (int face = 0; face < 6; ++face)
        for (int mip = 0; mip < 5; ++mip)
        {
            char line[96];
            std::snprintf(line, sizeof(line), "glTexSubImage2D(0x%X, %d, 0, 0, %d, %d, 0x1908, 0x1401, ptr)",
                          GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, mip, 16 >> mip, 16 >> mip);
            expected.push_back(line);
        }
    EXPECT_EQ(Rec().LinesStartingWith("glTexSubImage2D"), expected);
    // 0x8513 is the cube map target. One storage call with 5 levels covers all six faces, so a
    // call per face would fail here.
    EXPECT_EQ(CountCalls("glTexStorage2D(0x8513, 5"), 1u);
    const TextureGLES* record = Record(kTexture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_CUBE_MAP));
    // For a cube the record's depth holds the number of faces.
    EXPECT_EQ(record->depth, 6);
    EXPECT_EQ(record->mipCount, 5);
    EXPECT_EQ(record->width, 16);
}

TEST_F(DeviceTextureUploadTest, ArrayUploadsTakeOneElementsSizeAndUploadEveryLayer)
{
    // The texture classes pass the bytes of one element (one face for cube
    // arrays); the data holds every layer one after another.
    struct Case
    {
        const char* name;
        bool cubes;
        // The device is given elements, while layers is the number of uploads expected from it.
        // They differ for cube arrays, where 2 cubes of 6 faces make 12 layers.
        int elements, layers;
    };
    const Case cases[] = {{"2D array of 3", false, 3, 3}, {"cube array of 2", true, 2, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t layerSize = 4 * 4 * 4; // 4x4 RGBA8, one mip
        // The buffer holds all layers (3 x 64 = 192 or 12 x 64 = 768 bytes), although the call
        // passes only the 64 bytes of one. A device that took that size for the whole data would
        // stop early or log a message.
        std::vector<uint8_t> data(layerSize * size_t(c.layers), 0x40);
        GfxLogCapture log;
        Rec().log.clear();
        if (c.cubes)
            m_Device->UploadTextureCubeArray(kTexture, data.data(), layerSize, 4, c.elements, kRGBA8, 1, 0);
        else
            m_Device->UploadTexture2DArray(kTexture, data.data(), layerSize, 4, 4, c.elements, kRGBA8, 1, 0);
        EXPECT_TRUE(log.Messages().empty());
        std::vector<std::string> expected;
        for (int layer = 0; layer < c.layers; ++layer)
        {
            char line[96];
            // The layer goes into the z offset with a depth of 1, so each layer is its own call.
            // 0x9009 is the cube map array target and 0x8C1A the 2D array target.
            std::snprintf(line, sizeof(line), "glTexSubImage3D(0x%X, 0, 0, 0, %d, 4, 4, 1, 0x1908, 0x1401, ptr)",
                          c.cubes ? 0x9009 : 0x8C1A, layer);
            expected.push_back(line);
        }
        EXPECT_EQ(Rec().LinesStartingWith("glTexSubImage3D"), expected);
        // The next case reuses the ID with another target, so it has to start without a record.
        m_Device->DeleteTexture(kTexture);
    }
}

TEST_F(DeviceTextureUploadTest, DataShorterThanItsMipsStopsBeforeReadingPastIt)
{
    // 4x4 with 3 mips needs 64 + 16 + 4 bytes; 70 hold mip 0 and not mip 1.
    std::vector<uint8_t> data(70, 1);
    GfxLogCapture log;
    // After mip 0 takes 64 of the 70 bytes, 6 are left for a mip that needs 16. The upload keeps
    // mip 0, logs the message and goes no further.
    m_Device->UploadTexture2D(kTexture, 2, data.data(), data.size(), 4, 4, kRGBA8, 3, 0, 0);
    EXPECT_EQ(CountCalls("glTexSubImage2D"), 1u);
    EXPECT_TRUE(log.Contains("the data is smaller than its size and mip count need"));

    // A rectangle larger than its data uploads nothing.
    Rec().log.clear();
    // A 2 x 2 rectangle of RGBA8 needs 16 bytes, so 8 are refused as a whole and not uploaded in
    // part. The next call passes exactly 16 and is accepted, which fixes the limit from both
    // sides.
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
    // The name is read now because deletion frees the record it is stored in.
    const GLuint name = Record(kTexture)->name;
    const GfxTextureBinding binding = {kTexture, 2, 0};
    // This puts the texture on unit 0, so the device state has a bound name to forget when the
    // texture is deleted.
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    Rec().log.clear();
    m_Device->DeleteTexture(kTexture);
    EXPECT_EQ(Record(kTexture), nullptr);
    EXPECT_EQ(Rec().LinesStartingWith("glDeleteTextures").size(), 1u);
    // The same GL name may come back for a new texture; binding it must reach GL.
    EXPECT_NE(m_Device->GetDeviceState().GetUnit(0).name, name);
    m_Device->DeleteTexture(kTexture); // nothing left: no call
    // The log was not cleared in between, so a count still at 1 means the second deletion added
    // nothing.
    EXPECT_EQ(Rec().LinesStartingWith("glDeleteTextures").size(), 1u);
    EXPECT_NE(Record(kOther), nullptr);
}

TEST_F(DeviceTextureUploadTest, TextureParamsMakeTheTextureAndApplyItsSampling)
{
    GfxTextureParams params = {};
    params.dimension = 3;
    params.filter = 2; // trilinear
    params.wrapU = 1;  // clamp
    params.wrapV = 0;  // repeat
    params.wrapW = 2;  // mirror
    params.hasMips = true;
    params.shadowSamplingMode = 2; // leaves comparison alone
    params.colorSpace = 1;
    Rec().log.clear();
    m_Device->SetTextureParams(kTexture, params);
    const TextureGLES* record = Record(kTexture);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->name, 0u);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_3D));
    // In order these are wrap S clamp to edge, wrap T repeat, wrap R mirrored repeat,
    // magnification linear and minification linear between mips. Only minification can blend mips,
    // so trilinear leaves magnification plain linear. The list is exact, so a comparison parameter
    // would fail the test.
    EXPECT_EQ(Rec().LinesStartingWith("glTexParameteri"),
              (std::vector<std::string>{"glTexParameteri(0x806F, 0x2802, 33071)", "glTexParameteri(0x806F, 0x2803, 10497)",
                                        "glTexParameteri(0x806F, 0x8072, 33648)", "glTexParameteri(0x806F, 0x2800, 9729)",
                                        "glTexParameteri(0x806F, 0x2801, 9987)"}));
    EXPECT_EQ(m_Device->GetDeviceState().GetUnit(0).name, record->name);

    // Dimensions outside 2D to cube array name no GL texture kind: nothing is made.
    for (int dimension : {0, 1, 7})
    {
        // Only the dimension changes from the accepted call, and the ID is one without a record,
        // so a record found afterwards could only come from this call.
        params.dimension = dimension;
        m_Device->SetTextureParams(kOther, params);
        EXPECT_EQ(Record(kOther), nullptr) << dimension;
    }
}

// Copies run on records that the fixture owns and places in the texture map by pointer, with
// made-up GL names, so formats and sizes can be set freely without uploading.
class DeviceTextureCopyTest : public DeviceTextureUploadTest
{
protected:
    void SetUp() override
    {
        DeviceTextureUploadTest::SetUp();
        GetGraphicsCapsGLES().copyTextureKinds = 1;
    }
    void TearDown() override
    {
        // The map points at members of this fixture. They must leave it before the base tear-down
        // deletes both IDs, or the device would free records it did not allocate.
        GetBackendTextureMap().Remove(kTexture);
        GetBackendTextureMap().Remove(kOther);
        DeviceTextureUploadTest::TearDown();
    }
    // The first uncompressed graphics format of a block size whose colour
    // components differ from RGBA8's (from the format table).
    static int FormatOfBlockSize(uint32_t blockSize)
    {
        for (int format = 1; format < 146; ++format)
            if (GetGraphicsFormatBlockSize(GraphicsFormat(format)) == blockSize &&
                !IsCompressedGraphicsFormat(GraphicsFormat(format)) &&
                GetGraphicsFormatColorComponents(GraphicsFormat(format)) != 3)
                return format;
        // Callers check for a positive result before they use it as a format.
        return -1;
    }
    TextureGLES m_Source, m_Destination;
};

TEST_F(DeviceTextureCopyTest, CopiesNeedGLTexturesOfOneFormatGroup)
{
    const int fourBytes = FormatOfBlockSize(4), eightBytes = FormatOfBlockSize(8);
    ASSERT_GT(fourBytes, 0);
    ASSERT_GT(eightBytes, 0);
    struct Case
    {
        const char* what;
        GLuint sourceName, destinationName;
        int sourceFormat, destinationFormat;
        const char* error; // null: copied
    };
    // The internal formats come from the device's own translation table, so the message follows
    // that table. The string must outlive the cases, which keep a pointer into it.
    const std::string group =
        "Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=" +
        std::to_string(m_Device->GetGLWrapper().GetTranslation().GetFormat(kRGBA8).internalFormat) +
        ", blockSize=4 ; dst=" +
        std::to_string(m_Device->GetGLWrapper().GetTranslation().GetFormat(eightBytes).internalFormat) +
        ", blockSize=8)";
    const Case cases[] = {
        {"same format", 11, 12, kRGBA8, kRGBA8, nullptr},
        {"other channels, four bytes each", 11, 12, kRGBA8, fourBytes, nullptr},
        {"four and eight bytes", 11, 12, kRGBA8, eightBytes, group.c_str()},
        {"no source texture", 0, 12, kRGBA8, kRGBA8,
         "Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not "
         "created yet?"},
        {"no destination texture", 11, 0, kRGBA8, kRGBA8,
         "Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not "
         "created yet?"},
    };
    for (const Case& c : cases)
    {
        // Both records are reset for each case, so nothing a previous copy left in them carries
        // over.
        m_Source = TextureGLES();
        m_Source.name = c.sourceName;
        m_Source.graphicsFormat = c.sourceFormat;
        m_Source.width = 16;
        m_Source.height = 4;
        m_Source.mipCount = 2;
        m_Destination = TextureGLES();
        m_Destination.name = c.destinationName;
        m_Destination.graphicsFormat = c.destinationFormat;
        GetBackendTextureMap().Set(kTexture, &m_Source);
        GetBackendTextureMap().Set(kOther, &m_Destination);
        Rec().log.clear();
        GfxLogCapture log;
        // The two mips set on the source give two copy calls. A refused copy must make none, not
        // even for the first mip.
        m_Device->CopyTexture(kTexture, kOther);
        // A whole copy of a 2D texture copies each of its mips.
        EXPECT_EQ(CountCalls("glCopyImageSubData"), c.error ? 0u : 2u) << c.what;
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error)) << c.what;
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty()) << c.what;
        }
    }
}

TEST_F(DeviceTextureCopyTest, AnElementCopyTakesTheSizeOfTheSourceMip)
{
    m_Source.name = 11;
    // Only the source is given a size, so the extent in the recorded call has to be worked out
    // from it.
    m_Source.width = 16;
    m_Source.height = 4;
    m_Source.mipCount = 5;
    m_Destination.name = 12;
    GetBackendTextureMap().Set(kTexture, &m_Source);
    GetBackendTextureMap().Set(kOther, &m_Destination);
    Rec().log.clear();
    // At mip 3 the width is 16 >> 3 = 2, while 4 >> 3 would be 0, so the height has to be held at
    // 1.
    m_Device->CopyTextureElement(kTexture, 0, 3, kOther, 0, 0, 5, 1);
    const std::vector<std::string> copies = Rec().LinesStartingWith("glCopyImageSubData");
    ASSERT_EQ(copies.size(), 1u);
    // 16 x 4 at mip 3 is 2 x 1.
    EXPECT_NE(copies[0].find(", 2, 1, 1)"), std::string::npos) << copies[0];
}

TEST_F(DeviceTextureCopyTest, ANativeTextureStaysWithItsOwner)
{
    // The native pointer is the GL name itself widened to pointer size, not an address to read
    // from. Unregistering drops the ID but leaves the GL texture to whoever created it, hence no
    // delete call.
    m_Device->RegisterNativeTexture(kTexture, 77, 2);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(kTexture), reinterpret_cast<void*>(uintptr_t(77)));
    Rec().log.clear();
    m_Device->UnregisterNativeTexture(kTexture);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(kTexture), nullptr);
    EXPECT_EQ(CountCalls("glDeleteTextures"), 0u);
}
} // namespace
