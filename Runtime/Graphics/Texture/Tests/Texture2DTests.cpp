// Texture2D on a recording null device: creation checks, device sizes, the
// scaled and padded device copies, the master texture limit and copy-on-write.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureDeviceSize.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureUpload.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// One recorded call to the device. The bytes are a copy, so a test can inspect them after the
// texture has changed or dropped its pixels.
struct Upload
{
    TextureID texture;
    std::vector<uint8_t> bytes;
    int width, height, format, mipCount;
    uint32_t flags;
};

// Records uploads and deletions in call order instead of passing them to a graphics API. Tests
// read both lists through the fixture's device member, and those that loop over cases clear the
// uploads between them.
class UploadDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, size_t size, int width, int height, int format,
                         int mipCount, uint32_t flags, int) override
    {
        uploads.push_back({texture, std::vector<uint8_t>(data, data + size), width, height, format, mipCount, flags});
    }
    void DeleteTexture(TextureID texture) override { deleted.push_back(texture); }
    std::vector<Upload> uploads;
    std::vector<TextureID> deleted;
};

class Texture2DTest : public TextureObjectTest<UploadDevice>
{
protected:
    Texture2D* NewTexture() { return Produce<Texture2D>(); }
};
} // namespace

TEST_F(Texture2DTest, CreationChecksSizeAndFormat)
{
    // The support table starts at format 15, so format 16 is entry 1. Format 17 stays enabled and
    // is expected to succeed, which shows that the switch affects a single format.
    GetTextureDeviceCaps().formatSupported[16 - 15] = false;
    const struct
    {
        // The largest accepted side is 16384, and one more fails on either axis. A format can fail
        // in two ways with different messages: the number is not a valid format at all, or it is
        // valid but switched off for this device.
        int width, height, format;
        bool ok;
        const char* message;
    } cases[] = {
        {16384, 1, 4, true, nullptr},
        {16385, 1, 4, false, "Texture has out of range width / height"},
        {1, 16385, 4, false, "Texture has out of range width / height"},
        {-1, 4, 4, false, "Texture has out of range width / height"},
        {4, 4, 0, false, "TextureFormat is invalid!"},
        {4, 4, 28, false, "TextureFormat is invalid!"},
        {4, 4, 37, false, "TextureFormat is invalid!"},
        {4, 4, 64, false, "TextureFormat is invalid!"},
        {4, 4, 16, false, "TextureFormat 16 is not supported on this platform"},
        {4, 4, 17, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        Texture2D* texture = NewTexture();
        LogCapture log;
        EXPECT_EQ(texture->InitTexture(c.width, c.height, c.format, 0, 1, -1, 0), c.ok);
        // A null message means the creation must be silent, not that the log is ignored. The
        // capture is new for each case, so messages of earlier cases can't leak in.
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message));
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty());
        }
        DestroyObjectImmediate(texture, false);
    }
}

TEST_F(Texture2DTest, NewPixelsReadCDAndMipRequestsBeyondTheChainKeepOne)
{
    Texture2D* texture = NewTexture();
    // Twenty levels are requested without the mip chain flag, so the texture keeps one. The next
    // creation passes the flag with -1 and gets the full chain.
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, 20, 0));
    EXPECT_EQ(texture->GetMipmapCount(), 1);
    SharedTextureData* data = texture->GetTextureData();
    ASSERT_NE(data, nullptr);
    for (int64_t i = 0; i < data->GetDataSize(); ++i)
        ASSERT_EQ(data->m_Data[size_t(i)], 0xCD) << i;

    // The same object is initialised again with another size, which replaces its earlier image. An
    // 8x8 chain has the sides 8, 4, 2 and 1, so four levels with 85 texels, or 340 bytes.
    ASSERT_TRUE(texture->InitTexture(8, 8, 4, kTextureCreateMipChain, 1, -1, 0));
    EXPECT_EQ(texture->GetMipmapCount(), 4);
    EXPECT_EQ(texture->GetTextureData()->m_ImageSize, 4 * (64 + 16 + 4 + 1));
}

TEST_F(Texture2DTest, DeviceSizeFollowsBlocksAndPowerOfTwoSupport)
{
    const struct
    {
        // With support 2 a size of 100 is kept. With 1 it grows to 128 when there are mips and is
        // kept otherwise, and with 0 it grows even without mips. Block formats also round up to
        // whole blocks, so 6 becomes 8 in format 10 at full support. Zero stays zero.
        int npot, size;
        bool mips;
        int format, deviceSize;
    } cases[] = {
        {2, 100, true, 4, 100}, {1, 100, true, 4, 128}, {1, 100, false, 4, 100}, {0, 100, false, 4, 128},
        {2, 6, false, 10, 8},   {1, 60, true, 4, 64},   {2, 0, true, 4, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "support " << c.npot << " size " << c.size << " format " << c.format);
        GetTextureDeviceCaps().npotSupport = c.npot;
        EXPECT_EQ(GetGPUTextureSize(c.size, c.mips, c.format), c.deviceSize);
    }
}

TEST_F(Texture2DTest, RestrictedSupportUploadsScaledAndPaddedCopies)
{
    GetTextureDeviceCaps().npotSupport = 1;
    Texture2D* texture = NewTexture();
    // With mips and restricted support both sides go up to the next power of two, 100 to 128 and
    // 60 to 64. The CPU image keeps its 100x60 layout, which is why the loop below uses a row
    // length of 100.
    ASSERT_TRUE(texture->InitTexture(100, 60, 4, kTextureCreateMipChain, 1, -1, 0));
    EXPECT_EQ(texture->GetGPUWidth(), 128);
    EXPECT_EQ(texture->GetGPUHeight(), 64);
    // Pixel (x, y) holds (x, y, 7, 255).
    uint8_t* pixels = texture->GetTextureData()->GetImage(0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = pixels + (y * 100 + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = 255;
        }
    texture->UploadTexture();
    // One call sends two images: first the scaled one under the normal texture ID, then the padded
    // one under the unscaled ID. The checks below depend on this order.
    ASSERT_EQ(device.uploads.size(), 2u);
    const Upload& scaled = device.uploads[0];
    const Upload& padded = device.uploads[1];
    EXPECT_EQ(scaled.texture, texture->GetTextureID());
    EXPECT_EQ(padded.texture, texture->GetUnscaledTextureIDRaw());
    EXPECT_TRUE(texture->HasUnscaledTexture());
    for (const Upload* u : {&scaled, &padded})
    {
        EXPECT_EQ(u->width, 128);
        EXPECT_EQ(u->height, 64);
        // A 128x64 image halves down to 1x1 in eight levels, so both copies carry a full chain
        // built for the device size and not for 100x60.
        EXPECT_EQ(u->mipCount, 8);
    }
    EXPECT_EQ(scaled.flags, 3u);
    EXPECT_EQ(padded.flags, 1u);
    // Level 0 comes first in the uploaded bytes with rows of 128 texels, so the lookup needs no
    // mip offset.
    auto at = [](const Upload& u, int x, int y) { return &u.bytes[size_t(y * 128 + x) * 4]; };
    // The padded copy keeps the source at the top-left and repeats its last column and row.
    EXPECT_EQ(at(padded, 99, 59)[0], 99);
    EXPECT_EQ(at(padded, 50, 10)[1], 10);
    // Column 127 lies past the last source column 99 and repeats it, while the row value 5 is
    // unchanged. In the same way row 63 below repeats row 59.
    EXPECT_EQ(at(padded, 127, 5)[0], 99);
    EXPECT_EQ(at(padded, 127, 5)[1], 5);
    EXPECT_EQ(at(padded, 3, 63)[1], 59);
    // The scaled copy stretches the source over the whole device size: its right
    // edge reaches the source's last columns (no reference values: ramp end points only).
    EXPECT_EQ(at(scaled, 0, 0)[0], 0);
    EXPECT_GE(at(scaled, 127, 0)[0], 98);
    EXPECT_GE(at(scaled, 0, 63)[1], 58);
    // Blue is 7 in every source pixel, so a correct filter has to return 7 wherever it samples.
    // This checks the blending without relying on exact filter weights.
    EXPECT_EQ(at(scaled, 64, 32)[2], 7);
    float tx = 0, ty = 0;
    texture->GetTexelSize(tx, ty);
    // The texel size follows the original width of 100 and not the device width of 128, although
    // the main upload was scaled.
    EXPECT_FLOAT_EQ(tx, 1.0f / 100);
}

TEST_F(Texture2DTest, BlockRoundingAtFullSupportScalesCompressedData)
{
    Texture2D* texture = NewTexture();
    // Format 10 stores 4x4 blocks, so a side of 6 needs two blocks and the device size becomes 8.
    // The device size differs from the texture size here even though power-of-two rounding plays
    // no part.
    ASSERT_TRUE(texture->InitTexture(6, 6, 10, 0, 1, -1, 0));
    EXPECT_EQ(texture->GetGPUWidth(), 8);
    // Creation leaves the fill pattern in the blocks. Clearing them gives the decompression a
    // plain, known input.
    std::memset(texture->GetTextureData()->GetImage(0), 0, size_t(texture->GetTextureData()->m_ImageSize));
    texture->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].width, 8);
    EXPECT_EQ(device.uploads[0].bytes.size(), 8u * 8 * 4); // decompressed into RGBA32
    // The unscaled copy is sent still compressed: two by two blocks of 8 bytes make 32 bytes. The
    // scaled copy can't be resized as blocks, so it goes out as 8 * 8 * 4 = 256 bytes.
    EXPECT_EQ(device.uploads[1].bytes.size(), 4u * 8);     // four DXT1 blocks
}

TEST_F(Texture2DTest, PaddedUsageModeNeverMakesAnUnscaledTexture)
{
    GetTextureDeviceCaps().npotSupport = 1;
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(100, 60, 4, 0, 1, -1, 0));
    // Without mips, support 1 would have kept 100x60. The level drops after creation, and the
    // upload is 128 wide, so the size of creation time must not be reused.
    GetTextureDeviceCaps().npotSupport = 0;
    texture->SetUsageModeNoApply(6);
    texture->UploadTexture();
    // Usage mode 6 sends one image where a plain texture of uneven size would send a scaled and a
    // padded one. Code that asks for the unscaled texture must cope with there being none.
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_FALSE(texture->HasUnscaledTexture());
    float tx = 0, ty = 0;
    texture->GetTexelSize(tx, ty);
    // With the padded image as the sole device copy, a texel is a 128th of the width and a 64th of
    // the height. Using 1/100 here would make sampling step too far.
    EXPECT_FLOAT_EQ(tx, 1.0f / 128);
    EXPECT_FLOAT_EQ(ty, 1.0f / 64);
}

TEST_F(Texture2DTest, MasterLimitSkipsTopLevelsAndOversizeUploadsThePlaceholder)
{
    const struct
    {
        // With a device maximum of 8, the 32x16 chain skips two levels and starts at 8x4, leaving
        // four of its six levels. The 2048 texture has a single level and nothing smaller to fall
        // back on, so the placeholder takes its place.
        int limit, maxSize, width, height;
        int sentWidth, sentHeight, sentMips;
    } cases[] = {
        {2, 16384, 32, 16, 16, 8, 5}, // level 2 would be 8x4: one level only
        {0, 16384, 32, 16, 32, 16, 6},
        {0, 8, 32, 16, 8, 4, 4},     // the device maximum skips more
        {0, 8, 2048, 2048, 1, 1, 1}, // nothing fits with one mip: placeholder
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " max " << c.maxSize);
        GetTextureDeviceCaps().maxTextureSize = c.maxSize;
        const int mips = c.width == 2048 ? 1 : 6;
        // The buffer is twice the size of the top level. A full chain needs about a third more
        // than its top level, so skipping to any later level stays inside the buffer.
        std::vector<uint8_t> bytes(size_t(c.width) * c.height * 4 * 2, 0x11);
        TextureUploadInstruction in;
        in.data = bytes.data();
        in.dataSize = bytes.size();
        in.width = c.width;
        in.height = c.height;
        in.format = 4;
        in.mipCount = mips;
        in.masterTextureLimit = c.limit;
        device.uploads.clear();
        // The instruction goes straight to the upload function with a made-up texture ID, so no
        // texture object or size rounding takes part in the result.
        UploadTexture2DData(device, 5, in);
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].width, c.sentWidth);
        EXPECT_EQ(device.uploads[0].height, c.sentHeight);
        EXPECT_EQ(device.uploads[0].mipCount, c.sentMips);
        if (c.width == 2048)
        {
            // The placeholder is a single RGBA32 texel. Comparing the whole vector also checks
            // that no more than four bytes were sent.
            EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
        }
    }
}

TEST_F(Texture2DTest, SharedDataIsCopiedBeforeWriting)
{
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(2, 2, 4, 0, 1, -1, 0));
    SharedTextureData* original = texture->GetTextureData();
    // Copying is decided by the reference count. With the texture as sole holder the call below
    // would keep the same data and the first check would fail.
    original->AddRef(); // an upload in flight
    texture->UnshareTextureData();
    EXPECT_NE(texture->GetTextureData(), original);
    // Both counts end at 1: the texture holds its copy, and the test holds the original because
    // the texture gave up its reference. A count of 2 on the original would be a leak.
    EXPECT_EQ(texture->GetTextureData()->m_RefCount.load(), 1);
    EXPECT_EQ(original->m_RefCount.load(), 1);
    EXPECT_EQ(texture->GetTextureData()->m_Data.size(), original->m_Data.size());
    // This drops the last reference to the original, so it must not be touched after this line.
    original->Release();
    SharedTextureData* own = texture->GetTextureData();
    // A second call with a single holder must keep the pointer. Writers can therefore unshare
    // before every write without paying for a copy or losing their data.
    texture->UnshareTextureData();
    EXPECT_EQ(texture->GetTextureData(), own);
}

TEST_F(Texture2DTest, NonReadableTextureDropsItsPixelsAndDestroyFreesBothIDs)
{
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
    // The pixels are uploaded first and then released, so the device received its image although
    // the CPU data is null afterwards. The order matters, since nothing could be uploaded once the
    // data is gone.
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_FALSE(texture->IsReloadable());
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].flags, 1u);
    const TextureID id = texture->GetTextureID();
    EXPECT_EQ(Texture::FindTextureByID(id), texture);
    // The texture can't be reloaded, so dropping it from the device would lose the image for good.
    // The unload has to leave it alone, and the deletion list stays empty.
    texture->UnloadFromGfxDevice(false);
    EXPECT_TRUE(device.deleted.empty());
    {
        LogCapture log;
        texture->UploadTexture();
        EXPECT_TRUE(log.Contains("No texture data available to upload"));
    }
    DestroyObjectImmediate(texture, false);
    // Comparing the whole list shows that the ID was deleted once and nothing else was. The ID was
    // stored earlier because the texture can't be asked after its destruction.
    EXPECT_EQ(device.deleted, std::vector<TextureID>{id});
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
}

TEST_F(Texture2DTest, ExtractImageCopiesALevelAndRepeatsItsEdges)
{
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(2, 2, 4, kTextureCreateMipChain, 1, -1, 0));
    uint8_t* p = texture->GetTextureData()->GetImage(0);
    for (int i = 0; i < 4; ++i)
        std::memset(p + i * 4, 10 * (i + 1), 4); // level 0: 10, 20 / 30, 40
    // Level 0 takes 2 * 2 * 4 = 16 bytes, so the 1x1 level starts at byte 16.
    std::memset(p + 16, 99, 4);                  // level 1
    std::vector<uint8_t> pixels(3 * 3 * 4, 0);
    // The view is one texel wider and higher than the level, with rows of 3 * 4 = 12 bytes. The
    // extra column and row must repeat the edge, so the bottom right corner reads 40 and not the
    // zero the buffer started with.
    ImageView view(3, 3, 12, 4, pixels.data());
    ASSERT_TRUE(texture->ExtractImage(view, 0, false, 0));
    const uint8_t expected[9] = {10, 20, 20, 30, 40, 40, 30, 40, 40};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pixels[size_t(i) * 4], expected[i]) << i;
    std::vector<uint8_t> one(4, 0);
    ImageView small(1, 1, 4, 4, one.data());
    // With the flag set, the 1x1 view receives 99 from the level of its own size. Copying from
    // level 0 would have given 10.
    ASSERT_TRUE(texture->ExtractImage(small, 0, true, 0));
    EXPECT_EQ(one[0], 99);
    EXPECT_FALSE(texture->ExtractImage(small, 0, false, 1));
}

namespace
{
// Streamed textures read through the real reader thread from a scratch data folder.
class Texture2DStreamingTest : public Texture2DTest
{
protected:
    // The services start in order of dependence: the file system, then the reader that works
    // through it, then the upload manager that uses the reader. TearDown stops them in reverse.
    void SetUp() override
    {
        Texture2DTest::SetUp();
        char pattern[] = "/tmp/streamed-texture-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Folder = pattern;
        CreateFileSystem();
        CreateAsyncReadManager();
        InitializeAsyncUploadManager();
        // The lambda captures nothing and reads the folder from a static member, because the hook
        // has no link to the running fixture.
        GetTextureHooks().streamingDataFolder = [] { return core::string(s_Folder.c_str()); };
        // 256 bytes whose value is their offset.
        std::string bytes(256, '\0');
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        FILE* file = fopen((s_Folder + "/sharedassets0.resS").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    void TearDown() override
    {
        CleanupAsyncUploadManager();
        DestroyAsyncReadManager();
        DestroyFileSystem();
        // The file has to go before the folder, since rmdir removes empty folders only. Both wait
        // until the managers have stopped, so no read can still be using the file.
        std::remove((s_Folder + "/sharedassets0.resS").c_str());
        rmdir(s_Folder.c_str());
        Texture2DTest::TearDown();
    }

    // A 4x4 RGBA32 texture without mips or pixels in memory, streamed from path at offset.
    Texture2D* StreamedTexture(const std::string& path, uint32_t offset, uint32_t storedSize)
    {
        Texture2D* texture = NewTexture();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        texture->SetReadable(false);
        StreamingInfo info;
        info.offset = offset;
        info.size = storedSize;
        info.path = path.c_str();
        texture->SetStreamData(info);
        return texture;
    }

    static inline std::string s_Folder;
};
} // namespace

TEST_F(Texture2DStreamingTest, StreamedPixelsReachTheDeviceAfterLoad)
{
    // The image needs 4 * 4 * 4 = 64 bytes, so the range covers offsets 100 to 163 of the 256-byte
    // file. Starting past zero shows that the offset is honoured, because each byte equals its own
    // position.
    Texture2D* texture = StreamedTexture(s_Folder + "/sharedassets0.resS", 100, 64);
    texture->PrepareOnLoadThread();
    uint32_t fence = 0;
    // The command and fence exist as soon as the load thread has prepared the texture, before the
    // pixels reach the device. A non-zero fence marks an upload that can be waited for.
    AsyncUploadCommand* command = GetTextureAsyncUploadFence(texture, fence);
    ASSERT_NE(nullptr, command);
    EXPECT_NE(0u, fence);
    texture->AwakeAfterLoad(3); // loaded from a file
    // Nothing in the test waits, so the awake call itself has to finish the upload. The device
    // list can then be read without a race against the reader thread.
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(texture->GetTextureID(), device.uploads[0].texture);
    ASSERT_EQ(64u, device.uploads[0].bytes.size());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(uint8_t(100 + i), device.uploads[0].bytes[i]);
    EXPECT_EQ(texture, Texture::FindTextureByID(texture->GetTextureID()));
    DestroyObjectImmediate(texture, false);
}

TEST_F(Texture2DStreamingTest, RangesOutsideTheDataOrTheFileAreNeverRead)
{
    const struct
    {
        std::string path;
        // The first two paths lead out of the streaming data folder, one by climbing up and one by
        // being absolute. In the third, offset 250 plus 64 is 314, past the 256 bytes. In the
        // fourth, 32 stored bytes can't fill a 64-byte image.
        uint32_t offset, storedSize;
    } cases[] = {
        {s_Folder + "/../../etc/passwd", 0, 64},
        {"/etc/passwd", 0, 64},
        {s_Folder + "/sharedassets0.resS", 250, 64}, // past the end of the file
        {s_Folder + "/sharedassets0.resS", 0, 32},   // stored size below the image
    };
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        device.uploads.clear();
        Texture2D* texture = StreamedTexture(c.path, c.offset, c.storedSize);
        texture->PrepareOnLoadThread();
        // The refusal is reported while preparing, before the awake call has run.
        EXPECT_TRUE(log.Contains("Texture2D streamed data of")) << c.path << " " << c.offset;
        uint32_t fence = 0;
        // A refused range still produces a command whose fence completes. Code that waits on the
        // fence therefore never hangs on a bad range, and has to learn of the failure from the log
        // and the missing upload.
        AsyncUploadCommand* command = GetTextureAsyncUploadFence(texture, fence);
        ASSERT_NE(nullptr, command);
        texture->AwakeAfterLoad(3); // loaded from a file
        EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
        EXPECT_TRUE(device.uploads.empty()) << c.path;
        EXPECT_NE(std::string::npos, log.Console().find("async texture load: failed to load"));
        DestroyObjectImmediate(texture, false);
    }
}

TEST_F(Texture2DTest, StoredReferencesResolveAndReloadGoesThroughTheHooks)
{
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    EXPECT_EQ(texture, ResolveTextureReference(texture->GetInstanceID()));
    // Zero and an ID with no object behind it both resolve to null without a crash, so callers
    // have to check the result.
    EXPECT_EQ(nullptr, ResolveTextureReference(0));
    EXPECT_EQ(nullptr, ResolveTextureReference(-5000));
    // The fence starts at 7 so that the check can tell a written zero from a variable left alone.
    // A texture that isn't streamed has no command to wait for.
    uint32_t fence = 7;
    EXPECT_EQ(nullptr, GetTextureAsyncUploadFence(texture, fence));
    EXPECT_EQ(0u, fence);

    // A persistent texture that dropped its pixels reloads from its file, keeping its sampler settings.
    static int s_Reloads = 0;
    s_Reloads = 0;
    GetTextureHooks().isObjectOnDisk = [](const Object&) { return true; };
    GetTextureHooks().reloadObjectFromDisk = [](Object& object)
    {
        ++s_Reloads;
        // The reload overwrites the filter mode with 0, as reading stored settings would. The
        // texture had 2 set at run time, so finding 2 afterwards shows that the settings were
        // saved before the reload and put back after it.
        static_cast<Texture&>(object).GetSettingsForWrite().m_FilterMode = 0;
        return true;
    };
    texture->SetReadable(false);
    texture->SetFilterMode(2);
    // Both the pixels and the device texture are dropped. The later upload then has no data to
    // send and must go through the reload hook.
    texture->DeleteGPUTexturesAndData();
    EXPECT_FALSE(texture->IsReloadable()); // not persistent
    // The disk hook already answers true, yet the texture wasn't reloadable a moment ago.
    // Persistence is a condition of its own, and setting it alone changes the answer.
    texture->SetIsPersistent(true);
    EXPECT_TRUE(texture->IsReloadable());
    device.uploads.clear();
    texture->UploadToGfxDevice();
    EXPECT_EQ(1, s_Reloads);
    EXPECT_EQ(2, texture->GetSettings().m_FilterMode);
    EXPECT_TRUE(device.uploads.empty()); // the reloaded object uploads when it awakes
    texture->SetIsPersistent(false);
    DestroyObjectImmediate(texture, false);
}
