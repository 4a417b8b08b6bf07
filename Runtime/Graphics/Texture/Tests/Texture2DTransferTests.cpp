// The serialized form of Texture2D: round trip, the old mip flag, damaged sizes
// refused before any storage is sized from them, and other-byte-order pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// A stored texture written field by field, so tests can damage any field.
struct StoredTexture
{
    // Version 2 stores m_MipCount and version 1 the m_MipMap flag in its place, so this picks
    // which of mipCount and mipMap is written.
    int version = 2;
    core::string name = "T";
    // 4 x 2 pixels of 4 bytes make 32, the number that imageSize, pixels and storedBytes all hold.
    // The untouched record is therefore consistent, and changing one value makes a disagreement.
    int32_t width = 4, height = 2, imageSize = 32, format = 4, mipCount = 1;
    bool mipMap = false;
    bool readable = true;
    int32_t imageCount = 1, dimension = 2;
    GLTextureSettings settings;
    int32_t usage = 0, colorSpace = 0;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(32, 0x42);
    // Kept apart from pixels.size(), so a record can claim a byte count that differs from the
    // bytes following it.
    uint32_t storedBytes = 32;
    StreamingInfo stream;
    // Writes every word in the other byte order (names must then be empty).
    bool otherByteOrder = false;

    static const char* GetTypeString() { return "Texture2D"; }
    template <class V> void Transfer(V& transfer)
    {
        if (otherByteOrder)
        {
            // Swapping happens on a copy, because the test still needs this record's own values
            // after writing.
            StoredTexture swapped = *this;
            // Without clearing the flag the nested Transfer would take this branch again and never
            // end.
            swapped.otherByteOrder = false;
            for (int32_t* word :
                 {&swapped.width, &swapped.height, &swapped.imageSize, &swapped.format, &swapped.mipCount,
                  &swapped.imageCount, &swapped.dimension, &swapped.settings.m_FilterMode, &swapped.settings.m_Aniso,
                  &swapped.settings.m_WrapU, &swapped.settings.m_WrapV, &swapped.settings.m_WrapW, &swapped.usage,
                  &swapped.colorSpace})
                *word = int32_t(__builtin_bswap32(uint32_t(*word)));
            // The count is swapped like the other words: 16 is written as 0x10000000. The pixel
            // bytes go out as they are, since putting those right is the reader's task.
            swapped.storedBytes = __builtin_bswap32(storedBytes);
            swapped.Transfer(transfer);
            return;
        }
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        // A record never holds both fields, so the version must be set before writing and the
        // reader has to know it.
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usage, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        transfer.TransferTypelessData(storedBytes, "image data");
        transfer.TransferTypelessDataBytes(uint32_t(pixels.size()), pixels.data());
        transfer.Transfer(stream, "m_StreamData");
    }
};

class Texture2DTransferTest : public TextureObjectTest<GfxDeviceNull>
{
protected:
    // The reader gets bytes without field names, so StoredTexture::Transfer has to write its
    // fields in the order in which Texture2D reads them.
    Texture2D* ReadStored(StoredTexture& stored, TransferInstructionFlags flags = 0)
    {
        ByteArray bytes = WriteToBytes(stored, flags);
        Texture2D* texture = Produce<Texture2D>();
        ReadFromBytes(bytes, *texture, flags);
        return texture;
    }
    // Goes through a type tree instead of plain bytes. The version 1 record is read this way, as
    // its m_MipMap stands where the current layout has m_MipCount.
    Texture2D* SafeReadStored(StoredTexture& stored)
    {
        Texture2D* texture = Produce<Texture2D>();
        ReadThroughTypeTree(stored, *texture, "Texture2D");
        return texture;
    }
};
} // namespace

TEST_F(Texture2DTransferTest, RoundTripKeepsSizesPixelsAndSettings)
{
    Texture2D* source = Produce<Texture2D>();
    // Levels of 4, 2 and 1 pixels a side give the 3 mips expected below and (16 + 4 + 1) * 4 = 84
    // bytes.
    ASSERT_TRUE(source->InitTexture(4, 4, 4, kTextureCreateMipChain, 1, -1, 0));
    SharedTextureData* data = source->GetTextureData();
    // With 84 bytes no value repeats, so a copy shifted by a single byte fails the memcmp.
    for (int64_t i = 0; i < data->GetDataSize(); ++i)
        data->m_Data[size_t(i)] = uint8_t(i);
    source->GetSettingsForWrite().m_WrapU = 1;
    ByteArray bytes = WriteToBytes(*source);
    Texture2D* read = Produce<Texture2D>();
    ReadFromBytes(bytes, *read);
    ASSERT_NE(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetDataWidth(), 4);
    EXPECT_EQ(read->GetMipmapCount(), 3);
    EXPECT_EQ(read->GetTextureFormat(), 4);
    EXPECT_EQ(read->GetSettings().m_WrapU, 1);
    EXPECT_EQ(read->GetTextureData()->GetDataSize(), data->GetDataSize());
    EXPECT_EQ(std::memcmp(read->GetTextureData()->m_Data.data(), data->m_Data.data(), size_t(data->GetDataSize())), 0);
}

TEST_F(Texture2DTransferTest, OldMipFlagGivesTheFullChainOfTheDeviceSize)
{
    // 100 halves through 50, 25, 12, 6 and 3 to 1, which is 7 levels. Under the restricted setting
    // 1 the expected count is 8, that of a side of 128, the next power of two.
    const struct
    {
        int npot, mips;
    } cases[] = {{2, 7}, {1, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.npot);
        GetTextureDeviceCaps().npotSupport = c.npot;
        StoredTexture stored;
        stored.version = 1;
        stored.mipMap = true;
        stored.width = stored.height = 100;
        // The size is computed for the expected count, so a reader that makes another count out of
        // the flag gets a chain that does not match it.
        stored.imageSize = GetTextureMipChainSize(100, 100, 4, c.mips);
        stored.pixels.assign(size_t(stored.imageSize), 0);
        stored.storedBytes = uint32_t(stored.imageSize);
        Texture2D* texture = SafeReadStored(stored);
        EXPECT_EQ(texture->GetMipmapCount(), c.mips);
        EXPECT_NE(texture->GetTextureData(), nullptr);
    }
}

TEST_F(Texture2DTransferTest, DamagedSizesLeaveNoImageData)
{
    struct Case
    {
        const char* what;
        void (*damage)(StoredTexture&);
    };
    // Worked from the base record of 32 bytes: three mips need 32 + 8 + 4 = 44 bytes, two images
    // claim 64 bytes beside 32 stored, and 0x7FFFFFFF images of 32 bytes pass 32 bits.
    const Case cases[] = {
        {"width above the maximum", [](StoredTexture& s) { s.width = 16385; }},
        {"negative height", [](StoredTexture& s) { s.height = -2; }},
        {"invalid format", [](StoredTexture& s) { s.format = 28; }},
        {"image size below the mip chain", [](StoredTexture& s) { s.imageSize = 16; }},
        {"mip chain longer than the image size", [](StoredTexture& s) { s.mipCount = 3; }},
        {"byte count not image count times size", [](StoredTexture& s) { s.imageCount = 2; }},
        {"image count overflowing", [](StoredTexture& s) { s.imageCount = 0x7FFFFFFF; }},
        // No images but a size and no stored bytes: the upload read one image's bytes from
        // empty storage (the fuzzer's find).
        {"no images of a sized texture",
         [](StoredTexture& s)
         {
             // Zero images times 32 bytes equals zero stored bytes, so comparing that product with
             // the byte count does not catch this.
             s.imageCount = 0;
             s.pixels.clear();
             s.storedBytes = 0;
         }},
        // Without stored bytes nothing backs the claim, yet readable storage is sized from it:
        // one image is its mip chain, and a plain texture has one image.
        {"image size above the chain without stored bytes",
         [](StoredTexture& s)
         {
             // A record without stored bytes is legal for streamed textures, so here the claim has
             // to be held against the 32 bytes that the chain needs.
             s.imageSize = 0x7FFFFFF0;
             s.pixels.clear();
             s.storedBytes = 0;
         }},
        {"an empty texture claiming bytes for its images",
         [](StoredTexture& s)
         {
             // imageSize stays 32, so 2^20 images would claim 32 MiB for a texture without pixels.
             s.width = 0;
             s.imageCount = 1 << 20;
             s.pixels.clear();
             s.storedBytes = 0;
         }},
        {"more images than the kind has without stored bytes",
         [](StoredTexture& s)
         {
             // The dimension stays 2, a plain texture, while 2^24 images of 32 bytes would claim
             // 512 MiB.
             s.imageCount = 1 << 24;
             s.pixels.clear();
             s.storedBytes = 0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredTexture stored;
        c.damage(stored);
        // Opened anew for each case, so a message from an earlier record cannot satisfy the check
        // below.
        LogCapture log;
        Texture2D* texture = ReadStored(stored);
        EXPECT_EQ(texture->GetTextureData(), nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 0);
        EXPECT_TRUE(log.Contains("Texture2D data is damaged"));
        texture->UploadTexture(); // nothing to read past
    }
    // Streamed textures store no bytes: that is not damage.
    StoredTexture streamed;
    // The sizes still agree, 32 bytes for one 4 x 2 image, and image data is expected to exist
    // although no bytes were stored.
    streamed.pixels.clear();
    streamed.storedBytes = 0;
    LogCapture log;
    Texture2D* texture = ReadStored(streamed);
    ASSERT_NE(texture->GetTextureData(), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Texture2DTransferTest, OtherByteOrderSwapsEveryMultiByteFormat)
{
    // wordSize is the unit that gets reversed, not the pixel: format 17 has 8-byte pixels made of
    // four 2-byte words. The rows with word size 1 expect their bytes back unchanged.
    const struct
    {
        int format, bytesPerPixel, wordSize;
    } cases[] = {
        {7, 2, 2},   {9, 2, 2},  {15, 2, 2},  {17, 8, 2}, {6, 16, 4}, {18, 4, 4},
        {20, 16, 4}, {22, 4, 4}, {23, 12, 4}, {4, 4, 1},  {21, 2, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        StoredTexture stored;
        stored.format = c.format;
        stored.name = "";
        stored.otherByteOrder = true;
        stored.width = 2;
        stored.height = 1;
        stored.imageSize = 2 * c.bytesPerPixel;
        stored.storedBytes = uint32_t(stored.imageSize);
        stored.pixels.resize(size_t(stored.imageSize));
        // At most 32 bytes are written, each with its own value, so reversing by a wrong word size
        // shows.
        for (size_t i = 0; i < stored.pixels.size(); ++i)
            stored.pixels[i] = uint8_t(i);
        // No flag is passed here because the record swaps its own words; the swap flag goes to the
        // read alone.
        ByteArray bytes = WriteToBytes(stored);
        Texture2D* texture = Produce<Texture2D>();
        ReadFromBytes(bytes, *texture, kTransferSwapEndianness);
        ASSERT_NE(texture->GetTextureData(), nullptr);
        const uint8_t* read = texture->GetTextureData()->m_Data.data();
        // Byte i of each word comes back as byte (word size - 1 - i).
        for (size_t i = 0; i < stored.pixels.size(); ++i)
        {
            // Start of the word that holds byte i. For i = 6 and words of 4 it is 4, and the
            // expected byte is 4 + 4 - 1 - 2 = 5.
            const size_t word = i / size_t(c.wordSize) * size_t(c.wordSize);
            EXPECT_EQ(read[i], stored.pixels[word + size_t(c.wordSize) - 1 - i % size_t(c.wordSize)]) << i;
        }
    }
}
