// Decompressor factory, LZ4 and LZMA one-shot and streaming decoding. Expected
// bytes are the inputs the archive writer's encoders were given.
#include <algorithm>
#include <gtest/gtest.h>
#include <lzma/LzmaEnc.h>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Player/FileSystem/Compression/Compressor.h"
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"
#include "Runtime/Player/FileSystem/Compression/LzmaAllocator.h"
#include "Runtime/Player/FileSystem/Tests/ArchiveTestSupport.h"

namespace
{
// Hands the decompressor back under kMemFile, the same label the tests pass to CreateDecompressor.
// unique_ptr skips the deleter for null, so a code that yields no decompressor needs no special
// case.
struct DecompressorDeleter
{
    void operator()(IDecompressor* d) const { EngineDelete(d, kMemFile); }
};
typedef std::unique_ptr<IDecompressor, DecompressorDeleter> DecompressorPtr;

// A failed encode is recorded by EXPECT_TRUE but does not stop the caller, which then goes on with
// whatever bytes are in the result.
std::vector<uint8_t> Encode(uint32_t code, const std::string& text)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(CompressArchiveBlock(code, reinterpret_cast<const uint8_t*>(text.data()), text.size(), out));
    return out;
}
// An LZMA stream (properties, then data) with the dictionary size given, which the
// archive writer fixes at 1 MB.
std::vector<uint8_t> EncodeLzma(const std::string& text, uint32_t dictionarySize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    // Set after LzmaEncProps_Init, which resets the fields; a nonzero size here is used in place
    // of the one the level would imply.
    props.dictSize = dictionarySize;
    // Coded data can be longer than short or incompressible input, so the buffer has room to
    // spare: 15000 bytes of text get 15000 + 7500 + 1024 = 23524.
    std::vector<uint8_t> coded(text.size() + text.size() / 2 + 1024);
    SizeT codedSize = coded.size();
    Byte properties[LZMA_PROPS_SIZE];
    // In and out: the encoder needs at least LZMA_PROPS_SIZE here and writes back the count it
    // used. The 0 after it in the call asks for no end mark, so whoever decodes the stream must
    // know the output size.
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    EXPECT_EQ(LzmaEncode(coded.data(), &codedSize, reinterpret_cast<const Byte*>(text.data()), text.size(), &props,
                         properties, &propertiesSize, 0, nullptr, GetLzmaFileAllocator(), GetLzmaFileAllocator()),
              SZ_OK);
    // The five property bytes go first: one byte of literal and position settings, then the
    // dictionary size as four little-endian bytes, which the growth test overwrites in place.
    std::vector<uint8_t> out(properties, properties + LZMA_PROPS_SIZE);
    // codedSize now holds the real length; copying all of coded would append unused buffer bytes
    // to the stream.
    out.insert(out.end(), coded.begin(), coded.begin() + codedSize);
    return out;
}

// A chunk of unrelated bytes repeated: every repeat is one long match reaching back
// exactly one chunk.
std::string Repeats(size_t chunk, size_t count, uint32_t seed)
{
    const std::string once = PatternBytes(chunk, seed);
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += once;
    return text;
}

// Streams the whole input in, taking the output in pieces of the size given.
std::string DecodeStream(IDecompressor& decompressor, const std::vector<uint8_t>& encoded, size_t size, size_t piece)
{
    void* state = nullptr;
    EXPECT_TRUE(decompressor.CreateStreamState(&state));
    std::string out(size, '\0');
    size_t consumed = 0, produced = 0;
    while (produced < size)
    {
        // Both sizes go in as what is available and come back as what was used, so they are set
        // afresh for each call.
        size_t in = encoded.size() - consumed;
        size_t outSize = std::min(piece, size - produced);
        // True once the requested piece reaches the end of the output. With 350000 bytes in pieces
        // of 65536, five full pieces make 327680 and the sixth asks for the last 22320 with finish
        // set.
        const bool finish = produced + outSize == size;
        if (!decompressor.DecompressStream(state, encoded.data() + consumed, &in, out.data() + produced, &outSize,
                                           finish) ||
            outSize == 0)
            break;
        consumed += in;
        produced += outSize;
    }
    // Reached after success and after a break alike, so the state is released on both paths.
    decompressor.ReleaseStreamState(state);
    // Cuts off the zero filler, so a decode that stopped early compares unequal by length.
    out.resize(produced);
    return out;
}
} // namespace

TEST(Compression, FactoryMapsCodes)
{
    ArchiveLogCapture log;
    // Code 0 gives no decompressor and, as the empty log below confirms, no message either; only
    // an unsupported code is reported.
    EXPECT_EQ(CreateDecompressor(0, kMemFile), nullptr);
    DecompressorPtr lzma(CreateDecompressor(1, kMemFile));
    DecompressorPtr lz4(CreateDecompressor(2, kMemFile));
    DecompressorPtr lz4hc(CreateDecompressor(3, kMemFile));
    ASSERT_TRUE(lzma && lz4 && lz4hc);
    EXPECT_EQ(lzma->GetCompressionType(), kCompressionLzma);
    EXPECT_EQ(lz4->GetCompressionType(), kCompressionLz4);
    // Codes 2 and 3 differ only on the encoding side and share one decoder type.
    EXPECT_EQ(lz4hc->GetCompressionType(), kCompressionLz4);
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_EQ(CreateDecompressor(4, kMemFile), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Decompressing this format (4) is not supported on this platform.");
}

TEST(Compression, OneShotRoundTripsForEveryCode)
{
    const std::string text = PatternBytes(100000, 3);
    for (uint32_t code : {1u, 2u, 3u})
    {
        SCOPED_TRACE(code);
        const std::vector<uint8_t> encoded = Encode(code, text);
        DecompressorPtr decompressor(CreateDecompressor(code, kMemFile));
        std::string out(text.size(), '\0');
        size_t sourceSize = encoded.size();
        size_t destinationSize = out.size();
        ASSERT_TRUE(decompressor->Decompress(encoded.data(), &sourceSize, out.data(), &destinationSize));
        EXPECT_EQ(destinationSize, text.size());
        EXPECT_TRUE(out == text);
        EXPECT_EQ(sourceSize, encoded.size()); // LZ4 leaves it; LZMA consumed everything, properties included
    }
}

TEST(Compression, Lz4IntoTooSmallBufferFails)
{
    const std::string text = PatternBytes(4096, 1);
    const std::vector<uint8_t> encoded = Encode(2, text);
    // The buffer is really 4160 bytes while the decoder is told 4095, so an overrun would land in
    // owned memory and change the 'x' filler instead of corrupting something else.
    std::string out(text.size() + 64, 'x');
    size_t sourceSize = encoded.size();
    size_t destinationSize = text.size() - 1;
    Lz4Compressor compressor;
    DecompressorPtr decompressor(CreateDecompressor(2, kMemFile));
    EXPECT_FALSE(decompressor->Decompress(encoded.data(), &sourceSize, out.data(), &destinationSize));
    EXPECT_EQ(out[text.size() - 1], 'x'); // nothing written past the capacity
    EXPECT_EQ(out[text.size()], 'x');
    // LZ4 decodes whole blocks only, so asking for a stream state has to fail.
    void* state = nullptr;
    EXPECT_FALSE(decompressor->CreateStreamState(&state));
}

TEST(Compression, Lz4CompressorRoundTrips)
{
    const std::string text = PatternBytes(70000, 9);
    Lz4Compressor compressor;
    std::vector<uint8_t> encoded(compressor.GetCompressBound(text.size()));
    size_t encodedSize = encoded.size();
    // encodedSize enters as the capacity and leaves as the compressed length; the decode below
    // takes it as its source size, so the unused tail of the buffer is not read as input.
    ASSERT_TRUE(compressor.Compress(text.data(), text.size(), encoded.data(), &encodedSize));
    EXPECT_FALSE(compressor.BeginStream());
    DecompressorPtr decompressor(CreateDecompressor(2, kMemFile));
    std::string out(text.size(), '\0');
    size_t destinationSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(encoded.data(), &encodedSize, out.data(), &destinationSize));
    EXPECT_TRUE(out == text);
}

TEST(Compression, LzmaOneShotNeedsPropertyBytes)
{
    const std::vector<uint8_t> encoded = Encode(1, "hello hello hello");
    DecompressorPtr decompressor(CreateDecompressor(1, kMemFile));
    char out[64];
    // No bytes at all, and one fewer than the five property bytes.
    for (size_t size : {0u, 4u})
    {
        size_t sourceSize = size;
        size_t destinationSize = sizeof(out);
        EXPECT_FALSE(decompressor->Decompress(encoded.data(), &sourceSize, out, &destinationSize)) << size;
    }
}

TEST(Compression, LzmaStreamReadsPropertiesOnce)
{
    const std::string text = PatternBytes(200000, 5);
    const std::vector<uint8_t> encoded = Encode(1, text);
    DecompressorPtr decompressor(CreateDecompressor(1, kMemFile));
    void* state = nullptr;
    ASSERT_TRUE(decompressor->CreateStreamState(&state));

    std::string out(text.size(), '\0');
    // Fewer than the five property bytes. The call must fail without using them up, because the
    // loop below feeds the same state again from byte 0.
    size_t sourceSize = 3;
    size_t destinationSize = out.size();
    EXPECT_FALSE(
        decompressor->DecompressStream(state, encoded.data(), &sourceSize, out.data(), &destinationSize, false));
    EXPECT_EQ(sourceSize, 3u); // nothing consumed

    // Feed the stream in uneven pieces; only the first call carries the properties.
    size_t consumed = 0, produced = 0;
    // The first piece is exactly the properties, so that call can succeed without output.
    // DecodeStream treats an empty result as the end; this loop must not, and relies on the piece
    // limit to stop a decoder that makes no progress.
    const size_t pieces[] = {5, 1, 777, 4096};
    size_t piece = 0;
    while (produced < text.size())
    {
        size_t in = std::min(pieces[piece % 4], encoded.size() - consumed);
        size_t out_ = std::min<size_t>(65536, text.size() - produced);
        // Set only when this call offers the last input and asks for the last output; either alone
        // can happen earlier.
        const bool finish = consumed + in == encoded.size() && produced + out_ == text.size();
        ASSERT_TRUE(decompressor->DecompressStream(state, encoded.data() + consumed, &in, out.data() + produced, &out_,
                                                   finish));
        if (piece == 0)
        {
            EXPECT_EQ(in, 5u);
        }
        consumed += in;
        produced += out_;
        ++piece;
        ASSERT_LT(piece, 100000u);
    }
    EXPECT_TRUE(out == text);

    // A reset state starts a new stream with its own properties.
    ASSERT_TRUE(decompressor->CreateStreamState(&state));
    // The input starts from byte 0 again, properties included, and goes through in one call with
    // finish set.
    size_t in = encoded.size();
    size_t outSize = out.size();
    std::string again(text.size(), '\0');
    ASSERT_TRUE(decompressor->DecompressStream(state, encoded.data(), &in, again.data(), &outSize, true));
    EXPECT_EQ(again, text);
    decompressor->ReleaseStreamState(state);
    // Releasing a null state must be harmless.
    decompressor->ReleaseStreamState(nullptr);
}

// The streaming decoder's dictionary starts small and grows with the output: matches
// that reach back across a growth, streams whose dictionary is smaller than their
// output (so it wraps), and a stream that states a far larger dictionary than it uses
// (which once cost the stated size up front) decode to the encoder's input.
TEST(Compression, LzmaStreamDictionaryGrowsAndWraps)
{
    // Each chunk is smaller than its dictionary, otherwise the encoder could not reach the
    // previous repeat. Whether the window wraps depends on the total: 3000 * 40 = 120000 bytes
    // pass through 4096, while 70000 * 5 = 350000 fit in 1048576.
    const struct
    {
        const char* name;
        size_t chunk;
        size_t count;
        uint32_t dictionary;
        uint32_t stated; // written over the encoder's dictionary size when not 0
    } cases[] = {
        {"matches across each doubling", 70000, 5, 1u << 20, 0},
        {"a match as far back as the dictionary", 300000, 2, 1u << 19, 0},
        {"smallest dictionary wraps", 3000, 40, 4096, 0},
        {"dictionary between doublings wraps", 50000, 6, 100000, 0},
        {"stated dictionary far above the output", 5000, 3, 1u << 16, 0xFFFFFFFFu},
    };
    DecompressorPtr decompressor(CreateDecompressor(1, kMemFile));
    for (const auto& c : cases)
    {
        const std::string text = Repeats(c.chunk, c.count, 11);
        std::vector<uint8_t> encoded = EncodeLzma(text, c.dictionary);
        // Overwrites bytes 1 to 4, lowest byte first. Stating a larger dictionary keeps the stream
        // valid, since its matches reach no further than the encoder's own window; a smaller one
        // could cut them off.
        for (int i = 0; c.stated != 0 && i < 4; ++i)
            encoded[1 + i] = uint8_t(c.stated >> (8 * i));
        // Small pieces, 64 KiB pieces, and the whole output in one request, where finish is set
        // from the first call.
        for (size_t piece : {size_t(1000), size_t(65536), text.size()})
            EXPECT_TRUE(DecodeStream(*decompressor, encoded, text.size(), piece) == text) << c.name << ", " << piece;
    }
}
