// The texture kinds beside Texture2D (cubemaps, cube arrays, arrays, volumes): creation limits,
// fill bytes, uploads on a recording device, stored forms whose sizes disagree
// refused before upload, copies between them, and the built-in textures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// One recorded upload call. What depth holds depends on the kind: the depth of a volume, the
// layers of an array, the edge length of a single cube's face, or the number of cubemaps in a cube
// array.
struct ElementUpload
{
    const char* kind;
    TextureID texture;
    // As the tests below expect it, this is one layer for an array and one face for a cube array,
    // but all six faces for a cube and the whole mip chain for a volume.
    size_t size;
    int depth, mipCount;
};

// Notes the numbers of each upload and ignores the pixel pointer, so tests can check sizes and
// counts but not the bytes sent. A refused upload shows as an unchanged number of records.
class ElementDevice : public GfxDeviceNull
{
public:
    void UploadTexture3D(TextureID texture, const uint8_t*, size_t size, int, int, int depth, int, int mipCount,
                         uint32_t) override
    {
        uploads.push_back({"3D", texture, size, depth, mipCount});
    }
    void UploadTexture2DArray(TextureID texture, const uint8_t*, size_t size, int, int, int elements, int, int mipCount,
                              uint32_t) override
    {
        uploads.push_back({"2DArray", texture, size, elements, mipCount});
    }
    void UploadTextureCube(TextureID texture, const uint8_t*, size_t size, int faceSize, int, int, int mipCount,
                           uint32_t) override
    {
        uploads.push_back({"Cube", texture, size, faceSize, mipCount});
    }
    void UploadTextureCubeArray(TextureID texture, const uint8_t*, size_t size, int, int elements, int, int mipCount,
                                uint32_t) override
    {
        uploads.push_back({"CubeArray", texture, size, elements, mipCount});
    }
    // Grows until a test clears it, so a count checked later in a test includes the uploads made
    // earlier in it.
    std::vector<ElementUpload> uploads;
};

class ElementTextureTest : public TextureObjectTest<ElementDevice>
{
protected:
    // Texture2D is not in this list: the base fixture's tests can produce it without registering
    // anything more.
    void RegisterExtraClasses() override
    {
        RegisterTexture2DArrayClass();
        RegisterTexture3DClass();
        RegisterCubemapClass();
        RegisterCubemapArrayClass();
    }
};

// Stops at the first differing byte. A size of 0 gives true without reading data, so a caller that
// needs bytes to exist has to check the size as well.
bool AllBytes(const uint8_t* data, uint64_t size, uint8_t value)
{
    for (uint64_t i = 0; i < size; ++i)
        if (data[i] != value)
            return false;
    return true;
}
} // namespace

TEST_F(ElementTextureTest, Texture2DArrayCreationLimits)
{
    // Each row breaks a single limit and keeps its other values in range, so the expected message
    // tells which check refused it. Depths 0 and 2049 lie just outside the range 1 to 2048.
    const struct
    {
        int width, height, depth, format;
        bool mips;
        const char* message;
    } cases[] = {
        {4, 4, 0, 4, false, "Texture2DArray has out of range depth (got 0 max supported 2048)"},
        {4, 4, 2049, 4, false, "Texture2DArray has out of range depth (got 2049 max supported 2048)"},
        {0, 4, 1, 4, false, "Texture2DArray has out of range width (got 0 max supported 16384)"},
        {4, 16385, 1, 4, false, "Texture2DArray has out of range height (got 16385 max supported 16384)"},
        {4, 4, 1, 28, false, "Invalid texture format (28) for Texture2DArray"},
        // A little over 21 MiB per layer with mips: 128 layers pass 2 GiB (refused before allocating).
        {2048, 2048, 128, 4, true, "Texture2DArray is too large; only support up to 2GB sizes"},
    };
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        // A new object for each row, so nothing left by an earlier refusal can influence the next
        // one.
        Texture2DArray* array = Produce<Texture2DArray>();
        EXPECT_FALSE(array->InitTexture(c.width, c.height, c.depth, c.format, c.mips)) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(nullptr, array->GetData());
        DestroyObjectImmediate(array, false);
    }
    // 4 x 4 x 1 in format 4 passes the limits above, which leaves the missing capability as the
    // reason for the refusal.
    GetTextureDeviceCaps().has2DArrayTextures = false;
    GfxLogCapture log;
    Texture2DArray* array = Produce<Texture2DArray>();
    EXPECT_FALSE(array->InitTexture(4, 4, 1, 4, false));
    EXPECT_TRUE(log.Contains("Texture2DArray is not supported on this platform/GPU"));
    DestroyObjectImmediate(array, false);
}

TEST_F(ElementTextureTest, Texture2DArrayFillsUploadsAndDropsUnreadableLayers)
{
    Texture2DArray* array = Produce<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(8, 4, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(4, array->GetMipmapCount());
    // Levels of 8x4, 4x2, 2x1 and 1x1 hold 32 + 8 + 2 + 1 = 43 pixels, so a layer takes 172 bytes
    // and the three layers 516.
    const uint64_t layer = uint64_t(GetTextureMipChainSize(8, 4, kTexFormatRGBA32, 4));
    EXPECT_EQ(layer, array->GetElementSize());
    EXPECT_EQ(layer * 3, array->GetDataSize());
    EXPECT_EQ(3, array->GetImageCount());
    // The 0xFF fill also covers the mip levels, which is what lets the rebuilt value 0x10 stand
    // out below.
    EXPECT_TRUE(AllBytes(array->GetData(), array->GetDataSize(), 0xFF));
    // Level 1 of layer 2 is rebuilt from its own level 0.
    uint8_t* layer2 = array->GetData() + layer * 2;
    // Level 0 of the layer is 128 bytes, so the byte checked after Apply, at offset 128, is the
    // first of level 1.
    std::memset(layer2, 0x10, 8 * 4 * 4);
    // Apply also uploads: it accounts for the first of the two records counted below.
    array->Apply(true);
    EXPECT_EQ(0x10, layer2[8 * 4 * 4]);
    // Has to come after the look at layer2, because the next upload drops the block that layer2
    // points into.
    array->SetReadable(false);
    array->UploadTexture();
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_STREQ("2DArray", device.uploads[0].kind);
    // One layer with its mips, 172 bytes, not the 516 of the whole array.
    EXPECT_EQ(size_t(layer), device.uploads[0].size);
    EXPECT_EQ(3, device.uploads[0].depth);
    // The upload is expected to leave the array findable by its texture ID.
    EXPECT_EQ(array, Texture::FindTextureByID(array->GetTextureID()));
    EXPECT_EQ(nullptr, array->GetData()); // not readable: dropped after upload
    EXPECT_FALSE(array->IsReloadable());
    DestroyObjectImmediate(array, false);
}

TEST_F(ElementTextureTest, CubemapArrayCreationLimits)
{
    // 17 cubemaps are 102 faces, about 2176 MiB with mips. A 16384 x 16384 face of 16-byte pixels
    // is 2^28 * 16 = 2^32 bytes, which would come out as 0 in 32 bits.
    const struct
    {
        int width, height, cubemaps, format;
        bool mips;
        const char* message;
    } cases[] = {
        {16, 16, 0, 4, false, "TextureCubeArray has out of range cubemap count (got 0 max supported 341)"},
        // 2048 layers hold 341 cubemaps (2046 faces); one more is refused.
        {16, 16, 342, 4, false, "TextureCubeArray has out of range cubemap count (got 342 max supported 341)"},
        {0, 16, 1, 4, false, "TextureCubeArray has out of range width (got 0 max supported 16384)"},
        {16, 16385, 1, 4, false, "TextureCubeArray has out of range height (got 16385 max supported 16384)"},
        {16, 16, 1, 28, false, "Invalid texture format (28) for TextureCubeArray"},
        // 16 MiB faces of RGBA32 at 2048 (about 21.3 MiB with mips): 17 cubemaps reach 2 GiB.
        {2048, 2048, 17, 4, true, "TextureCubeArray is too large; only support up to 2GB sizes"},
        // 16384-wide RGBAFloat faces are 4 GiB each: sized in 64 bits, never wrapped into range.
        {16384, 16384, 1, 20, false, "TextureCubeArray is too large; only support up to 2GB sizes"},
    };
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        CubemapArray* cubes = Produce<CubemapArray>();
        EXPECT_FALSE(cubes->InitTexture(c.width, c.height, c.cubemaps, c.format, c.mips)) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(nullptr, cubes->GetData());
        DestroyObjectImmediate(cubes, false);
    }
    CubemapArray* cubes = Produce<CubemapArray>();
    // The highest count still accepted. The same object is initialised again below, and its sizes
    // must then be those of the second call alone.
    EXPECT_TRUE(cubes->InitTexture(16, 16, 341, kTexFormatRGBA32, false));
    // A height unlike the width passes when in range; the faces use the width.
    EXPECT_TRUE(cubes->InitTexture(8, 16, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(8, cubes->GetDataHeight());
    // One cubemap with 8 x 8 faces: 256 bytes times 6 faces is 1536. Had the height of 16 been
    // used, it would be 3072.
    EXPECT_EQ(size_t(8 * 8 * 4 * 6), cubes->GetDataSize());
    DestroyObjectImmediate(cubes, false);

    GetTextureDeviceCaps().hasCubeArrayTextures = false;
    GfxLogCapture log;
    // The previous object is destroyed by now, so the refusal is tried on a new one.
    cubes = Produce<CubemapArray>();
    EXPECT_FALSE(cubes->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("TextureCubeArray is not supported on this platform/GPU"));
    DestroyObjectImmediate(cubes, false);
}

TEST_F(ElementTextureTest, CubemapArrayFillsUploadsAndDropsUnreadableFaces)
{
    CubemapArray* cubes = Produce<CubemapArray>();
    ASSERT_TRUE(cubes->InitTexture(16, 16, 2, kTexFormatRGBA32, false));
    // 16 * 16 * 4 = 1024 bytes a face without mips, times 2 cubemaps of 6 faces.
    EXPECT_EQ(12288u, cubes->GetDataSize());
    EXPECT_EQ(1024u, cubes->GetElementSize());
    EXPECT_EQ(12, cubes->GetImageCount());
    EXPECT_EQ(2, cubes->GetCubemapCount());
    // 6 is the dimension value of cube arrays, the same number by which the built-in default for
    // them is looked up.
    EXPECT_EQ(6, cubes->GetTextureDimension());
    EXPECT_TRUE(AllBytes(cubes->GetData(), cubes->GetDataSize(), 0xFF));

    // Level 1 of face 7 (cubemap 1, face 1) is rebuilt from its own level 0.
    ASSERT_TRUE(cubes->InitTexture(8, 8, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(4, cubes->GetMipmapCount());
    // 64 + 16 + 4 + 1 = 85 pixels of 4 bytes, so 340 bytes a face.
    const uint64_t face = uint64_t(GetTextureMipChainSize(8, 8, kTexFormatRGBA32, 4));
    EXPECT_EQ(face, cubes->GetElementSize());
    // Faces lie one after another across cubemaps: 1 * 6 + 1 = 7, which starts at byte 2380.
    uint8_t* face7 = cubes->GetData() + face * 7;
    std::memset(face7, 0x10, 8 * 8 * 4);
    cubes->Apply(true);
    // Offset 256 is just past level 0 and so the first byte of level 1.
    EXPECT_EQ(0x10, face7[8 * 8 * 4]);
    EXPECT_EQ(0xFF, face7[-1]); // face 6 keeps its bytes
    // The single record comes from Apply; the two InitTexture calls above upload nothing.
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_STREQ("CubeArray", device.uploads[0].kind);
    EXPECT_EQ(size_t(face), device.uploads[0].size);
    // The device is given the number of cubemaps here, 2, not the 12 faces.
    EXPECT_EQ(2, device.uploads[0].depth);
    EXPECT_EQ(4, device.uploads[0].mipCount);
    EXPECT_EQ(cubes, Texture::FindTextureByID(cubes->GetTextureID()));

    // Not readable: the block goes after the upload, and writing stores no bytes.
    cubes->SetReadable(false);
    cubes->UploadTexture();
    EXPECT_EQ(nullptr, cubes->GetData());
    // Written while there is no block, so the record carries the shape of the texture but no
    // pixels for it.
    ByteArray bytes = WriteToBytes(*cubes);
    CubemapArray* read = Produce<CubemapArray>();
    {
        // Reading that back is no damage: there is simply nothing to upload.
        LogCapture log;
        ReadFromBytes(bytes, *read);
        EXPECT_FALSE(log.Contains("damaged"));
    }
    EXPECT_EQ(nullptr, read->GetData());
    // The shape survives the reading, as the width and the image count show, while the element
    // size of 0 goes with the missing data.
    EXPECT_EQ(0u, read->GetElementSize());
    EXPECT_EQ(8, read->GetDataWidth());
    EXPECT_EQ(12, read->GetImageCount());

    // Compressed faces keep their bytes: their mips cannot be rebuilt here.
    CubemapArray* compressed = Produce<CubemapArray>();
    ASSERT_TRUE(compressed->InitTexture(16, 16, 1, kTexFormatDXT1, true));
    {
        GfxLogCapture log;
        compressed->RebuildMipMap();
        EXPECT_TRUE(log.Contains("Rebuilding mipmaps of compressed CubemapArray textures is not supported"));
        // The fill is intact in each level, so the refusal comes before anything is written.
        EXPECT_TRUE(AllBytes(compressed->GetData(), compressed->GetDataSize(), 0xFF));
    }
    DestroyObjectImmediate(compressed, false);

    // Without device support the upload does nothing.
    GetTextureDeviceCaps().hasCubeArrayTextures = false;
    cubes->SetReadable(true);
    // The earlier records are removed, so the count below covers just the call that follows.
    device.uploads.clear();
    read->UploadTexture();
    EXPECT_EQ(0u, device.uploads.size());
    DestroyObjectImmediate(cubes, false);
    DestroyObjectImmediate(read, false);
}

TEST_F(ElementTextureTest, CubemapArrayStreamsEveryFaceWithItsMips)
{
    CubemapArray* cubes = Produce<CubemapArray>();
    ASSERT_TRUE(cubes->InitTexture(8, 8, 2, kTexFormatRGBA32, true));
    const int64_t face = GetTextureMipChainSize(8, 8, kTexFormatRGBA32, 4);
    AsyncUploadCommand command;
    LogCapture log; // the stored stream path is empty here: only the sizes matter
    // 4 is the full mip count of an 8 x 8 face, so the command covers all 340 bytes of it.
    cubes->FillUploadCommand(command, 4);
    EXPECT_EQ(face, command.layerDataSize);
    EXPECT_EQ(face, command.dataSize); // one face; the read covers it once per face
    EXPECT_EQ(12, command.imageCount);
    // Here depth counts faces, 2 * 6, and the number of cubemaps travels in a field of its own.
    EXPECT_EQ(12, command.depth);
    EXPECT_EQ(2, command.cubemapCount);
    EXPECT_EQ(8, command.width);
    EXPECT_EQ(8, command.height);
    EXPECT_EQ(kTexFormatRGBA32, command.format);
    EXPECT_NE(0, command.flags & kAsyncUploadHasMipMaps);
    // Fewer mips asked for: each face reads only those levels.
    AsyncUploadCommand top;
    // With one level the read shrinks from 340 to the 256 bytes of level 0.
    cubes->FillUploadCommand(top, 1);
    EXPECT_EQ(8 * 8 * 4, top.dataSize);
    DestroyObjectImmediate(cubes, false);
}

TEST_F(ElementTextureTest, CubemapArrayStoredFormRoundTripsAndRefusesDisagreeingSizes)
{
    CubemapArray* source = Produce<CubemapArray>();
    // Faces of 16 + 4 + 1 = 21 pixels take 84 bytes, so the six faces hold 504.
    ASSERT_TRUE(source->InitTexture(4, 4, 1, kTexFormatRGBA32, true));
    // Any value other than the 0xFF fill would do: it proves that the pixels came from the stored
    // bytes and not from a newly filled block.
    source->GetData()[5] = 0x42;
    ByteArray bytes = WriteToBytes(*source);
    const uint32_t dataSize = uint32_t(source->GetDataSize());
    {
        CubemapArray* read = Produce<CubemapArray>();
        ReadFromBytes(bytes, *read);
        ASSERT_NE(nullptr, read->GetData());
        EXPECT_EQ(dataSize, read->GetDataSize());
        EXPECT_EQ(source->GetElementSize(), read->GetElementSize());
        EXPECT_EQ(3, read->GetMipmapCount());
        EXPECT_EQ(0x42, read->GetData()[5]);
        // Reading does not upload; waking the object does, hence exactly one record afterwards.
        read->AwakeAfterLoad(3);
        EXPECT_EQ(1u, device.uploads.size());
        DestroyObjectImmediate(read, false);
    }
    // Find the stored data size (it follows width 4, count 1, format 4, mips 3) and damage it.
    size_t at = 0;
    // Looks at each four-byte position for five words in a row. Writing the bound as i + 20 <=
    // size keeps the unsigned arithmetic from wrapping when fewer than 20 bytes are there.
    for (size_t i = 0; i + 20 <= bytes.size(); i += 4)
    {
        int32_t v[5];
        // Copied out rather than read through a cast pointer, which would break the aliasing
        // rules.
        std::memcpy(v, &bytes[i], 20);
        // Small numbers such as 4 and 1 turn up in many places, so the whole run 4, 1, 4, 3, 504
        // has to match.
        if (v[0] == 4 && v[1] == 1 && v[2] == 4 && v[3] == 3 && uint32_t(v[4]) == dataSize)
        {
            // The data size is the fifth word, 16 bytes into the run. A match can thus never give
            // 0, which is left to mean that nothing was found.
            at = i + 16;
            break;
        }
    }
    ASSERT_NE(0u, at);
    // The ETC2 row has 16384 x 16384 blocks of 16 bytes, 2^32 bytes in level 0 alone. The ASTC row
    // has 2^28 blocks a side and reaches 2^60 bytes.
    const struct
    {
        const char* what;
        int32_t width, format;
        uint32_t storedDataSize;
    } damaged[] = {
        {"inflated data size", 4, kTexFormatRGBA32, dataSize * 2},
        // A zero data size beside stored bytes leaves no face size to read them by: refused.
        {"zero data size with bytes", 4, kTexFormatRGBA32, 0},
        // A compressed face whose chain overflowed the 32-bit size count (the fuzzer's find).
        {"compressed face of 65536", 65536, kTexFormatETC2RGBA8, dataSize},
        {"compressed face of 2^30", 1 << 30, kTexFormatASTCRGBA4x4, dataSize},
    };
    for (const auto& c : damaged)
    {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so the changes of one do not carry over to the next.
        ByteArray copy = bytes;
        // Offsets go back from the data size: width at -16, cubemap count at -12, format at -8 and
        // mip count at -4. The count and the mips keep their stored values.
        std::memcpy(&copy[at - 16], &c.width, 4);
        std::memcpy(&copy[at - 8], &c.format, 4);
        std::memcpy(&copy[at], &c.storedDataSize, 4);
        LogCapture log;
        device.uploads.clear();
        CubemapArray* read = Produce<CubemapArray>();
        ReadFromBytes(copy, *read);
        EXPECT_TRUE(log.Contains("CubemapArray data is damaged"));
        EXPECT_EQ(nullptr, read->GetData());
        // A refused texture is still woken, to show that this step does not upload what the read
        // rejected.
        read->AwakeAfterLoad(3);
        EXPECT_EQ(0u, device.uploads.size());
        DestroyObjectImmediate(read, false);
    }
    DestroyObjectImmediate(source, false);
}

TEST_F(ElementTextureTest, Texture3DCreationLimits)
{
    // 1 means restricted support for sizes that are not powers of two, which makes the 60 x 32 x
    // 16 volume with mips fail.
    GetTextureDeviceCaps().npotSupport = 1;
    // In the last row each side is at its permitted maximum and the product is what fails: 2048
    // cubed at one byte a pixel is 8 GiB.
    const struct
    {
        int width, height, depth, format;
        bool mips;
        const char* message;
    } cases[] = {
        {60, 32, 16, 4, true, "NPOT Texture3D is not supported (60x32x16)"},
        {16, 16, 16, 10, false, "Texture3D does not support compressed formats (format 10)"},
        {16, 16, 16, 28, false, "Invalid texture format (28) for Texture3D"},
        {2049, 1, 1, 1, false, "Texture3D has out of range width / height / depth (2049x1x1, max allowed 2048)"},
        {0, 4, 4, 1, false, "Texture3D has out of range width / height / depth (0x4x4, max allowed 2048)"},
        {4, 4, -2, 1, false, "Texture3D has out of range width / height / depth (4x4x-2, max allowed 2048)"},
        {2048, 2048, 2048, 1, false, "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"},
    };
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        Texture3D* volume = Produce<Texture3D>();
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, c.mips)) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        DestroyObjectImmediate(volume, false);
    }
    // Without mips restricted support takes any size; full support takes it with mips.
    Texture3D* volume = Produce<Texture3D>();
    EXPECT_TRUE(volume->InitTexture(60, 32, 16, kTexFormatAlpha8, false));
    // Changed between two calls on the same volume, so the support level and the mips are what
    // differs from the call above.
    GetTextureDeviceCaps().npotSupport = 2;
    EXPECT_TRUE(volume->InitTexture(60, 32, 16, kTexFormatAlpha8, true));
    DestroyObjectImmediate(volume, false);
}

TEST_F(ElementTextureTest, Texture3DFillsRebuildsAndUploads)
{
    Texture3D* volume = Produce<Texture3D>();
    // Depth halves along with the sides: 4x4x2, 2x2x1 and 1x1x1 make 32 + 4 + 1 = 37 bytes at one
    // byte a pixel.
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatAlpha8, true));
    EXPECT_EQ(3, volume->GetMipmapCount());
    EXPECT_EQ(CalculateTexture3DDataSize(3, 4, 4, 2, kTexFormatAlpha8), volume->GetDataSize());
    EXPECT_EQ(32u + 4u + 1u, volume->GetDataSize());
    // New volumes are filled with 0xCD, unlike the 0xFF of arrays and cube arrays.
    EXPECT_TRUE(AllBytes(volume->GetData(), volume->GetDataSize(), 0xCD));
    std::memset(volume->GetData(), 10, 16);      // layer 0
    std::memset(volume->GetData() + 16, 30, 16); // layer 1
    volume->Apply(true);
    // Byte 32 opens level 1, where (10 + 30) / 2 = 20. An average over one layer alone would leave
    // 10 or 30.
    EXPECT_EQ(20, volume->GetData()[32]); // level 1 averages both layers
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_STREQ("3D", device.uploads[0].kind);
    // A volume is uploaded as one block of all its levels, not layer by layer.
    EXPECT_EQ(size_t(37), device.uploads[0].size);
    // Without 3D support the data stays and nothing is uploaded.
    GetTextureDeviceCaps().has3DTextures = false;
    // The count checked next stays at the one record that Apply made.
    volume->UploadTexture();
    EXPECT_EQ(1u, device.uploads.size());
    DestroyObjectImmediate(volume, false);
}

namespace
{
// A stored array or volume written field by field, so tests can damage any field.
struct StoredElements
{
    // Selects the volume layout, which differs from the array's in three places: version 1 has a
    // mip flag, padding follows the mip field, and there is no colour space.
    bool volume = false;
    int version = 1;
    core::string name = "E";
    // 2 x 2 x 2 pixels of one byte are 8 bytes, which dataSize, storedBytes and pixels agree on
    // until a test changes one of them.
    int32_t width = 2, height = 2, depth = 2, format = 1, mipCount = 1;
    bool mipMap = false;
    // The size the record claims for its elements. It is separate from storedBytes, the count
    // written just before the pixels, so the two can be made to disagree.
    uint32_t dataSize = 8;
    GLTextureSettings settings;
    int32_t colorSpace = 0;
    bool readable = true;
    uint32_t storedBytes = 8;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8, 0x42);
    StreamingInfo stream;

    static const char* GetTypeString() { return "Texture2DArray"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        // Arrays write the count even in version 1. A volume that wants to store a particular
        // mipCount must therefore set version 2, as the damaged volumes below do.
        if (volume && version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        // The flag may leave the stream between word boundaries, so volumes pad before the next
        // word. Arrays have written whole words since the name and go on directly.
        if (volume)
            transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(settings, "m_TextureSettings");
        if (!volume)
            transfer.Transfer(colorSpace, "m_ColorSpace");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Align();
        transfer.TransferTypelessData(storedBytes, "image data");
        // Takes its length from the vector and not from storedBytes, so the two must be changed
        // together when a truncated record should still be readable to its end.
        transfer.TransferTypelessDataBytes(uint32_t(pixels.size()), pixels.data());
        transfer.Transfer(stream, "m_StreamData");
    }
};

// Has the layout of a StoredElements with volume set, but another type name. GetTypeString is
// static and follows the declared type, so an object handled as StoredElements still answers
// Texture2DArray.
struct StoredVolume : StoredElements
{
    StoredVolume() { volume = true; }
    static const char* GetTypeString() { return "Texture3D"; }
};

// T and stored.volume have to agree, as the flag decides which fields are written and T which are
// read. The caller gets a live object and has to destroy it.
template <class T> T* ReadStoredElements(StoredElements& stored)
{
    ByteArray bytes = WriteToBytes(stored);
    T* texture = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    ReadFromBytes(bytes, *texture);
    return texture;
}
} // namespace

TEST_F(ElementTextureTest, StoredSizesMustAgreeBeforeAnythingIsKept)
{
    // damage edits a consistent record in place, and damaged says whether the result must be
    // refused. The first two rows are expected to load, which shows that the refusals come from
    // the edits.
    struct Case
    {
        const char* what;
        bool volume;
        void (*damage)(StoredElements&);
        bool damaged;
    };
    const Case cases[] = {
        {"array as stored", false, [](StoredElements&) {}, false},
        {"volume as stored", true, [](StoredElements& s) { s.version = 2; }, false},
        {"array truncated bytes", false,
         [](StoredElements& s)
         {
             // The three sizes agree with each other at 6, yet 2 x 2 x 2 one-byte pixels need 8,
             // so they must be compared with the shape too.
             s.storedBytes = s.dataSize = 6;
             s.pixels.resize(6);
         },
         true},
        {"array inflated data size", false, [](StoredElements& s) { s.dataSize = 4096; }, true},
        {"array depth 0 with bytes", false, [](StoredElements& s) { s.depth = 0; }, true},
        // Layers whose chain size would overflow 32-bit counting (the fuzzer's find).
        {"array layer of 337107778 x 307895577", false,
         [](StoredElements& s)
         {
             // The sides are about 3.4e8 and 3.1e8, so a layer has some 1e17 pixels, far past 32
             // bits.
             s.width = 337107778;
             s.height = 307895577;
         },
         true},
        // A long thin layer halves in one direction only: its chain is near twice its level 0 and
        // overflowed 32-bit counting past the level-0 estimate (the fuzzer's find).
        {"array layer of 3 x 268435464 BC5 with its mips", false,
         [](StoredElements& s)
         {
             // Three pixels fit in one block, so the layer is 1 x 67108866 blocks of 16 bytes,
             // just over 1 GiB. As only the height keeps shrinking, the levels add up to about
             // twice that and pass 2^31.
             s.width = 3;
             s.height = 268435464;
             s.format = kTexFormatBC5;
             s.mipCount = 27;
         },
         true},
        // A side of 0 counts as 1 in the level sizes: the other side alone overflowed them.
        {"array layer of 570425352 x 0 ETC2 with its mips", false,
         [](StoredElements& s)
         {
             // With the height counted as 1 there is a single row of 142606338 blocks. At 16 bytes
             // each that is 2281701408 bytes, already above 2^31 in level 0.
             s.width = 570425352;
             s.height = 0;
             s.format = kTexFormatETC2RGBA8;
             s.mipCount = 13;
         },
         true},
        {"array of 40 mips", false, [](StoredElements& s) { s.mipCount = 40; }, true},
        {"array layer of 65536 x 65536 RGBAFloat", false,
         [](StoredElements& s)
         {
             // 2^32 pixels of 16 bytes are 2^36 bytes, a multiple of 2^32, so a 32-bit product
             // would be 0 and look small.
             s.width = s.height = 65536;
             s.format = 20;
         },
         true},
        {"volume inflated data size", true,
         [](StoredElements& s)
         {
             // The claim of 64 bytes stands beside a shape that needs 8 and the 8 bytes stored.
             s.version = 2;
             s.dataSize = 64;
         },
         true},
        {"volume more mips than stored", true,
         [](StoredElements& s)
         {
             // A second level of 1x1x1 raises the need to 8 + 1 = 9 bytes, one more than the
             // record has.
             s.version = 2;
             s.mipCount = 2;
         },
         true},
        {"volume of 40 mips", true,
         [](StoredElements& s)
         {
             // Sides of 2 have two levels, and even the largest 32-bit side has no more than 32.
             s.version = 2;
             s.mipCount = 40;
         },
         true},
        {"volume negative depth", true,
         [](StoredElements& s)
         {
             // Read as unsigned, -1 would become an enormous number of layers, so the sign has to
             // be tested before sizes are computed.
             s.version = 2;
             s.depth = -1;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredElements stored;
        stored.volume = c.volume;
        c.damage(stored);
        LogCapture log;
        device.uploads.clear();
        // One branch is cast to the common base because the two pointer types of a conditional
        // expression do not convert to each other.
        TextureElementArray* texture = c.volume
                                           ? static_cast<TextureElementArray*>(ReadStoredElements<Texture3D>(stored))
                                           : ReadStoredElements<Texture2DArray>(stored);
        // Compared in both directions: a damaged record has to be reported, and a good one must
        // not be.
        EXPECT_EQ(c.damaged, log.Contains("data is damaged"));
        EXPECT_EQ(c.damaged, texture->GetData() == nullptr);
        // Nothing of a damaged shape is kept for the upload to size its read by.
        if (c.damaged)
        {
            EXPECT_EQ(texture->GetDataWidth(), 0);
            EXPECT_EQ(texture->GetMipmapCount(), 1);
        }
        texture->AwakeAfterLoad(3); // loaded from a file
        // A good record makes exactly one upload when woken and a refused one none.
        EXPECT_EQ(c.damaged ? 0u : 1u, device.uploads.size());
        if (!c.damaged)
        {
            // The last of the 8 bytes, so the pixels arrived to their end.
            EXPECT_EQ(0x42, texture->GetData()[7]);
        }
        DestroyObjectImmediate(texture, false);
    }
}

TEST_F(ElementTextureTest, OldVolumesStoreAMipFlag)
{
    // Declared as StoredVolume because the type name matters here: the record is read through a
    // type tree as Texture3D.
    StoredVolume stored;
    stored.version = 1;
    stored.mipMap = true;
    stored.width = 16;
    stored.height = 8;
    stored.depth = 4;
    // The longest side, 16, gives 5 levels: 512 + 64 + 8 + 2 + 1 = 587 bytes. The reader has to
    // arrive at the same 5 from the flag and the sides alone.
    stored.dataSize = stored.storedBytes = uint32_t(CalculateTexture3DDataSize(5, 16, 8, 4, 1));
    stored.pixels.assign(stored.dataSize, 1);
    Texture3D* volume = Produce<Texture3D>();
    ReadThroughTypeTree(stored, *volume, "Texture3D");
    EXPECT_EQ(5, volume->GetMipmapCount());
    EXPECT_NE(nullptr, volume->GetData());
    DestroyObjectImmediate(volume, false);
}

TEST_F(ElementTextureTest, CubemapFacesAreSquareSixAndClamped)
{
    GetTextureDeviceCaps().npotSupport = 1;
    // 64 x 32 has power-of-two sides and fails for being oblong; 48 x 48 is square and fails for
    // its size, as it asks for 6 mips under restricted support.
    const struct
    {
        int width, height, mipCount;
        const char* message;
    } refusals[] = {
        {64, 32, 1, "Cubemap faces must be square"},
        {48, 48, 6, "NPOT Cubemaps are not supported"},
    };
    for (const auto& c : refusals)
    {
        GfxLogCapture log;
        Cubemap* cube = Produce<Cubemap>();
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1, c.mipCount, 0));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        DestroyObjectImmediate(cube, false);
    }
    Cubemap* cube = Produce<Cubemap>();
    // An image count of 1 is passed, yet six images are expected: the cube sets its own count.
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipChain, 1, -1, 0));
    EXPECT_EQ(6, cube->GetImageCount());
    EXPECT_EQ(6, cube->GetTextureData()->m_ImageCount);
    EXPECT_EQ(4, cube->GetTextureDimension());
    // Asks for wrap mode 0, so that the value 1 found after the upload shows the clamping.
    cube->SetWrapMode(0);
    // Face 3's level 1 is rebuilt from its own level 0.
    uint8_t* face3 = cube->GetTextureData()->GetImage(3);
    // Fills the 256 bytes of level 0. The rebuilt level 1 begins right after them, at the offset
    // checked below.
    std::memset(face3, 0x20, 8 * 8 * 4);
    cube->RebuildMipMap();
    EXPECT_EQ(0x20, face3[8 * 8 * 4]);
    // Must follow the check through face3, since the upload of an unreadable cube releases the
    // storage that pointer refers to.
    cube->SetReadable(false);
    cube->UploadTexture();
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_STREQ("Cube", device.uploads[0].kind);
    // All six faces go in one call: 340 bytes a face with mips, 2040 together.
    EXPECT_EQ(size_t(GetTextureMipChainSize(8, 8, 4, 4)) * 6, device.uploads[0].size);
    EXPECT_EQ(1, cube->GetSettings().m_WrapU);
    EXPECT_EQ(1, cube->GetSettings().m_WrapW);
    EXPECT_EQ(nullptr, cube->GetTextureData()); // not readable: dropped after upload
    // Uploading again without pixels is refused, not sent with what is missing.
    GfxLogCapture log;
    // The image data is gone by now, so the size and count conditions named in the expected
    // message no longer hold, and the device must see no second upload.
    cube->UploadTexture();
    EXPECT_TRUE(log.Contains("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"));
    EXPECT_EQ(1u, device.uploads.size());
    DestroyObjectImmediate(cube, false);
}

TEST_F(ElementTextureTest, CubemapKeepsItsStoredSourceTextureCount)
{
    Cubemap* source = Produce<Cubemap>();
    ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0));
    // The end of these bytes is a count of 4 bytes and six references of 12 bytes each, so the
    // count lies 76 bytes before the end.
    ByteArray bytes = WriteToBytes(*source);
    // The list is the last field: rewrite its count of six null references as three.
    const size_t countOffset = bytes.size() - 4 - 6 * 12;
    const int32_t three = 3;
    std::memcpy(&bytes[countOffset], &three, 4);
    // Cuts the bytes to match the rewritten count, leaving exactly three references after it.
    bytes.resize(countOffset + 4 + 3 * 12);
    Cubemap* read = Produce<Cubemap>();
    ReadFromBytes(bytes, *read);
    // The stored count is taken over as it is, not forced to the number of faces.
    EXPECT_EQ(3u, read->GetSourceTextures().size());
    EXPECT_NE(nullptr, read->GetTextureData());
    DestroyObjectImmediate(source, false);
    DestroyObjectImmediate(read, false);
}

namespace
{
class TextureCopyTest : public ElementTextureTest
{
protected:
    void SetUp() override
    {
        ElementTextureTest::SetUp();
        // CountTraced counts calls in this trace, so it has to be on before a test makes its first
        // copy.
        device.SetTraceEnabled(true);
    }
    // Fills the storage, mips included, with one value, so that any byte read later tells which
    // texture it came from. An argument of more than one mip also turns on the mip chain flag.
    Texture2D* Make2D(int width, int height, int format, int mips, uint8_t fill)
    {
        Texture2D* texture = Produce<Texture2D>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(
            texture->InitTexture(width, height, format, mips > 1 ? uint32_t(kTextureCreateMipChain) : 0u, 1, mips, 0));
        SharedTextureData* data = texture->GetTextureData();
        std::memset(data->m_Data.data(), fill, data->m_Data.size());
        return texture;
    }
};
} // namespace

TEST_F(TextureCopyTest, WholeTexturesAreCheckedInOrder)
{
    Texture2D* a = Make2D(8, 8, kTexFormatRGBA32, 1, 0x11);
    Texture2D* b = Make2D(8, 8, kTexFormatRGBA32, 1, 0x22);
    Texture2D* small = Make2D(4, 8, kTexFormatRGBA32, 1, 0);
    Texture2D* mips = Make2D(8, 8, kTexFormatRGBA32, 4, 0);
    Texture2D* otherFormat = Make2D(8, 8, kTexFormatRGB24, 1, 0);
    Texture3D* volume = Produce<Texture3D>();
    // 8 x 8 x 1 in the same format as a, so the dimension is what differs when the two are
    // compared.
    ASSERT_TRUE(volume->InitTexture(8, 8, 1, kTexFormatRGBA32, false));
    // Each pair passes the checks named in the rows above it. The last differs in bytes a pixel
    // alone: 8 * 8 * 4 = 256 against 8 * 8 * 3 = 192.
    const struct
    {
        Texture* source;
        Texture* destination;
        const char* message;
    } failures[] = {
        {nullptr, b, "Graphics.CopyTexture called with null source texture"},
        {a, nullptr, "Graphics.CopyTexture called with null destination texture"},
        {a, volume, "Graphics.CopyTexture called with mismatching texture types (src=2 dst=3)"},
        {a, small, "Graphics.CopyTexture called with mismatching texture sizes (src 8x8x1 dst 4x8x1)"},
        {a, mips, "Graphics.CopyTexture called with mismatching mip counts (src 1 dst 4)"},
        {a, a, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture."},
        {a, otherFormat,
         "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are "
         "incompatible? (srcsize=256 dstsize=192)"},
    };
    for (const auto& c : failures)
    {
        GfxLogCapture log;
        EXPECT_FALSE(CopyTexture(c.source, c.destination)) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // The refusals come before the device is called, so none of them leaves a trace.
    EXPECT_EQ(0u, device.CountTraced("CopyTexture"));
    EXPECT_TRUE(CopyTexture(a, b));
    EXPECT_EQ(1u, device.CountTraced("CopyTexture"));
    // The last of the 256 bytes: besides the device copy, the readable pixels are copied in full.
    EXPECT_EQ(0x11, b->GetTextureData()->m_Data[255]);
    // The list type is spelled out because the element type cannot be deduced from pointers to
    // different classes.
    for (Texture* t : std::initializer_list<Texture*>{a, b, small, mips, otherFormat, volume})
        DestroyObjectImmediate(t, false);
}

TEST_F(TextureCopyTest, ElementsAndMipsOfACubemap)
{
    Cubemap* cube = Produce<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipChain, 6, -1, 0));
    SharedTextureData* data = cube->GetTextureData();
    // The size of level 0, 256 bytes, is also the offset of level 1 inside a face.
    const size_t mip1 = size_t(GetMipLevelSize(8, 8, kTexFormatRGBA32, 0));
    std::memset(data->GetImage(2) + mip1, 0x5A, size_t(GetMipLevelSize(8, 8, kTexFormatRGBA32, 1)));
    {
        GfxLogCapture log;
        // Source and destination may be the same texture; what is refused is the same element and
        // mip on both sides.
        EXPECT_FALSE(CopyTextureMip(cube, 2, 1, cube, 2, 1));
        EXPECT_TRUE(
            log.Contains("Graphics.CopyTexture called with identical source and destination element (srcElement "
                         "2, srcMip 1, dstElement 2, dstMip 1)."));
    }
    // The cube has mips 0 to 3 and elements 0 to 5, so 4 and 6 are the first values past the end.
    // The last row has valid indices, but the mips are 8 x 8 and 4 x 4.
    const struct
    {
        int sourceElement, sourceMip, destinationElement, destinationMip;
        const char* message;
    } failures[] = {
        {0, 4, 1, 0, "Graphics.CopyTexture called with invalid source mip level (got 4, have 4 mips)"},
        {0, 0, 1, -1, "Graphics.CopyTexture called with invalid destination mip level (got -1, have 4 mips)"},
        {6, 0, 1, 0, "Graphics.CopyTexture called with invalid source element index (got 6, have 6 elements/layers)"},
        {0, 0, 7, 0,
         "Graphics.CopyTexture called with invalid destination element index (got 7, have 6 elements/layers)"},
        {0, 0, 1, 1, "Graphics.CopyTexture called with mismatching sizes (src 8x8 dst 4x4)"},
    };
    for (const auto& c : failures)
    {
        GfxLogCapture log;
        EXPECT_FALSE(CopyTextureMip(cube, c.sourceElement, c.sourceMip, cube, c.destinationElement, c.destinationMip));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // Same mip, another face of the same cube: allowed, and the readable pixels of face 3 must
    // change with it.
    EXPECT_TRUE(CopyTextureMip(cube, 2, 1, cube, 3, 1));
    EXPECT_EQ(0x5A, cube->GetTextureData()->GetImage(3)[mip1]);
    EXPECT_EQ(1u, device.CountTraced("CopyTextureElement"));
    // Whole elements need equal mip counts.
    Cubemap* single = Produce<Cubemap>();
    // The same size and format as cube but one mip, so a whole-element copy has nothing to pair
    // levels 1 to 3 with.
    ASSERT_TRUE(single->InitTexture(8, 8, kTexFormatRGBA32, 0, 6, 1, 0));
    GfxLogCapture log;
    EXPECT_FALSE(CopyTextureElement(cube, 0, single, 0));
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture called with mismatching mip counts (src 4 dst 1)"));
    EXPECT_TRUE(CopyTextureElement(cube, 0, cube, 5));
    // One call from the mip copy above and four from the element copy, which goes to the device
    // mip by mip.
    EXPECT_EQ(1u + 4u, device.CountTraced("CopyTextureElement"));
    DestroyObjectImmediate(cube, false);
    DestroyObjectImmediate(single, false);
}

TEST_F(TextureCopyTest, RegionsFitInSixtyFourBitsAndSkipCompressedPixels)
{
    Texture2D* a = Make2D(8, 8, kTexFormatRGBA32, 1, 0x11);
    Texture2D* b = Make2D(8, 8, kTexFormatRGBA32, 1, 0x22);
    // 4 + 2147483647 overflows a signed 32-bit sum and could turn negative, which would pass a
    // comparison with 8. The destination row fails plainly: 6 + 4 = 10 is beyond 8.
    const struct
    {
        int sx, sy, w, h, dx, dy;
        bool ok;
        const char* message;
    } cases[] = {
        {8, 8, 0, 0, 8, 8, true, nullptr}, // an empty region at the far corner fits
        {-1, 0, 1, 1, 0, 0, false, "Graphics.CopyTexture called with negative region coordinate or size (srcX -1"},
        // x inside the mip: only a 64-bit sum sees that x + width passes it.
        {4, 0, 0x7FFFFFFF, 1, 0, 0, false,
         "Graphics.CopyTexture called with region not fitting in source element (srcX 4, srcY 0, srcWidth "
         "2147483647, srcHeight 1, srcMip 0)"},
        {0, 0, 4, 4, 6, 0, false,
         "Graphics.CopyTexture called with region not fitting in destination element (dstX 6, dstY 0, srcWidth 4, "
         "srcHeight 4, dstMip 0)"},
        {0, 0, 2, 2, 6, 6, true, nullptr},
    };
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        EXPECT_EQ(c.ok, CopyTextureRegion(a, 0, 0, c.sx, c.sy, c.w, c.h, b, 0, 0, c.dx, c.dy)) << c.sx;
        // The accepted rows carry no message, so there is nothing to look for in their log.
        if (c.message)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
        }
    }
    // The two accepted rows, which means that the empty region reaches the device as well.
    EXPECT_EQ(2u, device.CountTraced("CopyTextureRegion"));
    const uint8_t* pixels = b->GetTextureData()->m_Data.data();
    // The last row put 2 x 2 pixels at (6, 6), so (7, 7) was copied while (5, 5), just outside,
    // keeps its old value.
    EXPECT_EQ(0x11, pixels[(7 * 8 + 7) * 4]); // copied into the corner
    EXPECT_EQ(0x22, pixels[(5 * 8 + 5) * 4]);

    // Compressed pixels are left alone with a warning; the device still copies.
    Texture2D* c1 = Make2D(8, 8, kTexFormatDXT1, 1, 0x33);
    Texture2D* c2 = Make2D(8, 8, kTexFormatDXT1, 1, 0x44);
    GfxLogCapture log;
    // 4 x 4 at (4, 4) is exactly one block, so the region suits the format and the copy succeeds
    // in spite of the warning.
    EXPECT_TRUE(CopyTextureRegion(c1, 0, 0, 0, 0, 4, 4, c2, 0, 0, 4, 4));
    EXPECT_TRUE(log.Contains("Graphics.CopyTexture with a region will not copy readable texture data for compressed "
                             "formats (source texture format 10)"));
    EXPECT_EQ(0x44, c2->GetTextureData()->m_Data[0]);
    EXPECT_EQ(3u, device.CountTraced("CopyTextureRegion"));
    for (Texture* t : std::initializer_list<Texture*>{a, b, c1, c2})
        DestroyObjectImmediate(t, false);
}

namespace
{
// Stands in for a depth render texture: only the depth flag, the size and the mips matter
// to the copy checks, and there are no CPU pixels.
class CopyDepthTexture : public Texture
{
    DECLARE_OBJECT_CLASS(CopyDepthTexture)
public:
    // Two mips over an 8 x 8 base, so mip 1 is 4 x 4. The copy cases below rely on both sizes.
    CopyDepthTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) { m_MipCount = 2; }
    int GetDataWidth() const override { return 8; }
    int GetDataHeight() const override { return 8; }
    // The same dimension value as a plain 2D texture, so the type check treats it like one.
    int GetTextureDimension() const override { return 2; }
    bool HasDepthFormat() const override { return true; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }
};
// Storage for the type record that the class declares. It describes the class once DepthCopyTest
// has registered it.
ObjectTypeInfo CopyDepthTexture::s_TypeRecord;

class DepthCopyTest : public TextureCopyTest
{
protected:
    void RegisterExtraClasses() override
    {
        // This override replaces the inherited one, so the array, volume and cubemap classes have
        // to be registered by an explicit call.
        TextureCopyTest::RegisterExtraClasses();
        // Has to happen before a test produces the class, as production goes through the type
        // record and the function given here.
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            CopyDepthTexture::s_TypeRecord, Texture::GetClassTypeRecord(), "CopyDepthTexture", "", 9110,
            sizeof(CopyDepthTexture), &ProduceObjectOfClass<CopyDepthTexture>, false));
    }
};
} // namespace

TEST_F(DepthCopyTest, DepthSourcesCopyOnlyWholeMipsAtTheOrigin)
{
    CopyDepthTexture* source = Produce<CopyDepthTexture>();
    CopyDepthTexture* destination = Produce<CopyDepthTexture>();
    // The fourth row has a matching position on both sides and still covers just a quarter of the
    // mip. In the last row 8 x 4 pixels at y = 4 would fit the destination, yet they are not the
    // whole mip.
    const struct
    {
        int mip, x, y, width, height, dx, dy;
        bool ok;
    } cases[] = {
        {0, 0, 0, 8, 8, 0, 0, true},  {1, 0, 0, 4, 4, 0, 0, true}, // the whole of mip 1
        {0, 0, 0, 4, 4, 0, 0, false},                              // part of the mip
        {0, 4, 4, 4, 4, 4, 4, false}, {1, 0, 0, 4, 4, 0, 0, true},
        {0, 0, 0, 8, 4, 0, 4, false}, // whole width, not at the origin
    };
    size_t copies = 0;
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        EXPECT_EQ(c.ok,
                  CopyTextureRegion(source, 0, c.mip, c.x, c.y, c.width, c.height, destination, 0, c.mip, c.dx, c.dy))
            << c.mip << " " << c.x << " " << c.width;
        // Checked both ways: refused rows must give this message and accepted ones must not.
        EXPECT_EQ(
            !c.ok,
            log.Contains("Graphics.CopyTexture called with depth resource with region not fitting whole subresource"));
        // Adds 1 for an accepted row and 0 otherwise, so the number of device copies expected
        // below, 3, follows the table.
        copies += c.ok;
    }
    // Whole-mip copies go to the device as element copies, never as regions.
    EXPECT_EQ(copies, device.CountTraced("CopyTextureElement"));
    EXPECT_EQ(0u, device.CountTraced("CopyTextureRegion"));
    DestroyObjectImmediate(source, false);
    DestroyObjectImmediate(destination, false);
}

namespace
{
class BuiltinTexturesTest : public ElementTextureTest
{
protected:
    // The built-in textures are released first, while what the base fixture set up is still in
    // place.
    void TearDown() override
    {
        CleanupBuiltinTextures();
        ElementTextureTest::TearDown();
    }
    // Casts to Texture2D unchecked, so it may be called just for names of 2D textures. An unknown
    // name is reported and gives null, on which the caller can stop.
    static const uint8_t* Pixels(const char* name)
    {
        Texture2D* texture = static_cast<Texture2D*>(FindBuiltinTexture(name));
        EXPECT_NE(nullptr, texture) << name;
        return texture ? texture->GetTextureData()->m_Data.data() : nullptr;
    }
};
} // namespace

TEST_F(BuiltinTexturesTest, ColoursLookupsAndMasksHaveTheirExactPixels)
{
    InitializeBuiltinTextures();
    // Only the first pixel of each texture is compared. Red, black and grey have an alpha equal to
    // their lowest channel, not 255.
    const struct
    {
        const char* name;
        uint8_t r, g, b, a;
    } colours[] = {
        {"OrvixNormalMap", 127, 127, 255, 255},
        {"OrvixWhite", 255, 255, 255, 255},
        {"OrvixBlack", 0, 0, 0, 0},
        {"OrvixRed", 255, 0, 0, 0},
        {"OrvixGrey", 127, 127, 127, 127},
        {"OrvixDefault2D", 128, 128, 128, 128},
    };
    for (const auto& c : colours)
    {
        const uint8_t* p = Pixels(c.name);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.r, p[0]) << c.name;
        EXPECT_EQ(c.g, p[1]) << c.name;
        EXPECT_EQ(c.b, p[2]) << c.name;
        EXPECT_EQ(c.a, p[3]) << c.name;
    }
    EXPECT_GT(FindBuiltinTexture("OrvixRed")->GetMipmapCount(), 1);
    EXPECT_EQ(1, FindBuiltinTexture("OrvixBlack")->GetMipmapCount());

    const uint8_t* halo = Pixels("OrvixHalo");
    // The image is 64 pixels wide with one byte each, so its centre falls between 31 and 32. Both
    // middle pixels are at full value and the opposite corners at 0.
    EXPECT_EQ(255, halo[31 * 64 + 31]);
    EXPECT_EQ(255, halo[32 * 64 + 32]);
    EXPECT_EQ(0, halo[0]);
    EXPECT_EQ(0, halo[63 * 64 + 63]);

    // Read as 16-bit values, which holds while the device has Alpha16; entries 0 and 1023 are the
    // two ends of the falloff.
    const uint16_t* attenuation = reinterpret_cast<const uint16_t*>(Pixels("OrvixAttenuation"));
    EXPECT_EQ(65535, attenuation[0]);
    EXPECT_EQ(0, attenuation[1023]);

    // Layer 8 is the inverse half for i = 7: set exactly where the pattern entry is 7 or 9.
    const uint8_t pattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    const uint8_t* dither = Pixels("OrvixDitherMask2D");
    int set = 0;
    for (int j = 0; j < 16; ++j)
    {
        // Layers have 16 bytes, so layer 8 starts at byte 128.
        EXPECT_EQ(pattern[j] >= 7 ? 255 : 0, dither[8 * 16 + j]) << j;
        set += dither[8 * 16 + j] == 255;
    }
    // The pattern has eight entries of 9 and one of 7.
    EXPECT_EQ(9, set);
    EXPECT_EQ(0, dither[0]);
    EXPECT_EQ(255, dither[255]);
    TextureElementArray* mask3D = static_cast<TextureElementArray*>(FindBuiltinTexture("OrvixDitherMask3D"));
    ASSERT_NE(nullptr, mask3D);
    // 16 layers of 16 bytes: the volume must hold the same 256 bytes in the same order as the flat
    // mask.
    EXPECT_EQ(0, std::memcmp(dither, mask3D->GetData(), 256));

    // The default cube array: one cubemap of 1x1 faces, every face grey 128.
    CubemapArray* cubes = static_cast<CubemapArray*>(FindBuiltinTexture("OrvixDefaultCubeArray"));
    ASSERT_NE(nullptr, cubes);
    EXPECT_EQ(6, cubes->GetImageCount());
    EXPECT_TRUE(AllBytes(cubes->GetData(), cubes->GetDataSize(), 128));
    // Six 1 x 1 faces of 4 bytes.
    EXPECT_EQ(24u, cubes->GetDataSize());
    // The lookup is by dimension value, and 6 stands for cube arrays.
    EXPECT_EQ(cubes->GetTextureID(), GetBuiltinDefaultTextureID(6));
    EXPECT_EQ(6, GetBuiltinDefaultTexEnv(6).dimension);
    EXPECT_EQ(cubes->GetTextureID(), GetBuiltinDefaultTexEnv(6).textureID);
    EXPECT_TRUE(cubes->IsUploaded());

    // The first noise pixel comes from the generator's first output after the seed.
    const uint32_t w = 0x714ACB3Fu ^ (0x714ACB3Fu >> 19);
    // The low 23 bits times about 1 / 2^23 give a fraction from 0 to 1, which is then scaled to a
    // full turn in radians.
    const float angle = float(w & 0x7FFFFF) * 1.192093e-7f * 6.2831855f;
    const uint8_t* noise = Pixels("OrvixRandomRotation");
    // Moves the cosine from -1..1 to 0..1 and then to a byte; adding 0.5 before the cast rounds
    // instead of cutting off. A cosine of 0 becomes 128.
    EXPECT_EQ(uint8_t(std::clamp(std::cos(angle) * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f), noise[0]);
    // The first and last channels hold the same cosine, like the diagonal of a 2 x 2 rotation
    // matrix.
    EXPECT_EQ(noise[0], noise[3]);
}

TEST_F(BuiltinTexturesTest, DefaultsAndDevicePropertiesFollowTheDevice)
{
    // The capabilities are changed before initialising, because that is when it is decided which
    // textures to make and in which format.
    GetTextureDeviceCaps().has3DTextures = false;
    GetTextureDeviceCaps().hasCubeArrayTextures = false;
    GetTextureDeviceCaps().hasAlpha16 = false;
    GfxDeviceState& state = device.GetBuiltinState();
    // A copy taken beforehand, not a reference, so that a change made to the slot by initialising
    // would show in the comparison below.
    const BuiltinTextureEntry untouched = state.textures[21];
    InitializeBuiltinTextures();
    EXPECT_EQ(nullptr, FindBuiltinTexture("OrvixDefault3D"));
    // An ID of 0 stands for no texture: the default is absent, not replaced by one of another
    // dimension.
    EXPECT_EQ(0, GetBuiltinDefaultTextureID(3));
    EXPECT_EQ(nullptr, FindBuiltinTexture("OrvixDefaultCubeArray"));
    EXPECT_EQ(0, GetBuiltinDefaultTextureID(6));
    EXPECT_EQ(0, state.textures[16].texture); // "_DitherMaskLOD" without 3D
    EXPECT_EQ(FindBuiltinTexture("OrvixDefault2D")->GetTextureID(), GetBuiltinDefaultTextureID(1));
    EXPECT_EQ(FindBuiltinTexture("OrvixDefaultCube")->GetTextureID(), GetBuiltinDefaultTextureID(4));
    EXPECT_EQ(4, GetBuiltinDefaultTexEnv(4).dimension);
    EXPECT_EQ(GetBuiltinDefaultTextureID(5), GetBuiltinDefaultTexEnv(5).textureID);
    // With one byte a pixel the first entry reads 255, where the 16-bit form in the test above has
    // 65535.
    EXPECT_EQ(255, Pixels("OrvixAttenuation")[0]); // Alpha8 without Alpha16
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetTextureID(), state.textures[0].texture);
    // word1 carries the dimension of the bound texture: 2 for the white texture here and 4 for the
    // black cube in slot 8.
    EXPECT_EQ(2, state.textures[0].word1);
    EXPECT_EQ(GetBuiltinBlackCubeTextureID(), state.textures[8].texture);
    EXPECT_EQ(4, state.textures[8].word1);
    EXPECT_EQ(untouched.texture, state.textures[21].texture);
    EXPECT_EQ(1, GetBuiltinBlackCubeTexture()->GetSettings().m_WrapU);
    // A second call creates nothing.
    Texture2D* white = GetBuiltinWhiteTexture();
    // The same pointer must come back, so textures and IDs handed out earlier stay valid when
    // initialising is repeated.
    InitializeBuiltinTextures();
    EXPECT_EQ(white, GetBuiltinWhiteTexture());
}
