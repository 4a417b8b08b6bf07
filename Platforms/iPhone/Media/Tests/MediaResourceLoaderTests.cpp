// Answering the custom scheme's loading requests from a file range, chunk by chunk from the pool.
#include <gtest/gtest.h>

#include <cstdio>

#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
// Writes a file whose bytes follow from their position, answers loading requests from a range of
// it, and checks the result against the same formula. A request goes to AnswerVideoDataRequest,
// which reads through the provider into pooled chunks that the request then holds; the ready flag
// decides whether one chunk or many are delivered. Offsets count from the range's start, so the
// tests add the range offset to find the expected byte. The pattern repeats every 251 bytes and a
// 131072-byte chunk is no multiple of that, so a chunk out of place shows.
uint8_t PatternByte(uint64_t position)
{
    return static_cast<uint8_t>((position * 7) % 251);
}

class MediaResourceLoaderTest : public ::testing::Test
{
protected:
    // The range left after the offset is exactly 12 MiB, more than the 10 MiB request and the 8
    // MiB cap, so the cap and not the end of the file limits that case.
    static const uint64_t kFileSize = 12 * 1048576 + 1000;
    static const uint64_t kRangeOffset = 1000;

    void SetUp() override
    {
        InitializeVideoDataBufferPool();
        path = folder.Path() + "/clip.bin";
        std::vector<uint8_t> bytes(kFileSize);
        for (uint64_t i = 0; i < kFileSize; ++i)
            bytes[i] = PatternByte(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // A length of 0 means up to the end of the file.
        ASSERT_TRUE(provider.Init(path.c_str(), kRangeOffset, 0));
    }
    void TearDown() override { CleanupVideoDataBufferPool(); }

    std::string URL() const { return std::string(kVideoDataScheme) + "://" + path; }

    ScopedTempFolder folder;
    std::string path;
    VideoDataFileProvider provider;
    std::atomic<bool> tracksReady{false};
};

TEST_F(MediaResourceLoaderTest, DataRequestsAreServedInOneGoWhileProbingAndChunkByChunkAfterwards)
{
    struct Case
    {
        bool tracksReady;
        uint64_t requested;
        // Chunks hold up to 131072 bytes: 8 MiB fills 64, and 300000 takes two full ones and a
        // third of 37856. Once the tracks are ready a request gets one chunk, however much it
        // asked for.
        size_t chunks;
        uint64_t delivered;
    } cases[] = {
        {false, 10 * 1048576, 64, 8 * 1048576}, // capped at 8 MiB
        {false, 300000, 3, 300000},
        {true, 1048576, 1, 131072},
        {true, 5000, 1, 5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        tracksReady = c.tracksReady;
        MediaLoadingRequest request(URL(), false, true, 4096, c.requested);
        EXPECT_TRUE(AnswerVideoDataRequest(provider, tracksReady, request));
        // Finished even when less was delivered than requested, as in the capped and single-chunk
        // cases.
        EXPECT_TRUE(request.IsFinished());
        ASSERT_EQ(c.chunks, request.GetChunks().size());
        EXPECT_EQ(c.delivered, request.GetRespondedLength());
        // The bytes are the file's, from the range's start plus the requested offset.
        uint64_t position = kRangeOffset + 4096;
        for (const MediaDataChunk* chunk : request.GetChunks())
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(chunk->buffer);
            // The first and last byte of each chunk are enough to catch a wrong start, length or
            // order.
            ASSERT_EQ(PatternByte(position), bytes[0]);
            ASSERT_EQ(PatternByte(position + chunk->length - 1), bytes[chunk->length - 1]);
            position += chunk->length;
        }
    }
}

TEST_F(MediaResourceLoaderTest, EmptyAndOutOfRangeRequests)
{
    // Offsets are relative to the range, so the first one refused is its size, 1000 less than the
    // file's.
    const uint64_t size = kFileSize - kRangeOffset;
    struct Case
    {
        uint64_t offset;
        uint64_t length;
        bool handled;
        bool finished;
        size_t chunks;
    } cases[] = {
        {0, 0, true, true, 1},           // finished at once with an empty response
        {size, 100, false, false, 0},    // at the end
        {size + 5, 100, false, false, 0}, // beyond it
        // While probing, the chunk after the last bytes reads nothing: the request fails after
        // delivering what there was, as a read that comes up empty does.
        {size - 10, 100, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        MediaLoadingRequest request(URL(), false, true, c.offset, c.length);
        EXPECT_EQ(c.handled, AnswerVideoDataRequest(provider, tracksReady, request));
        EXPECT_EQ(c.finished, request.IsFinished());
        EXPECT_EQ(c.chunks, request.GetChunks().size());
    }
}

TEST_F(MediaResourceLoaderTest, ContentInformationAndOtherSchemes)
{
    MediaLoadingRequest info(URL(), true, false);
    EXPECT_TRUE(AnswerVideoDataRequest(provider, tracksReady, info));
    EXPECT_TRUE(info.IsFinished());
    EXPECT_EQ("public.mpeg-4", info.GetContentInformationRequest()->contentType);
    // The range's length is reported, not the file's.
    EXPECT_EQ(kFileSize - kRangeOffset, info.GetContentInformationRequest()->contentLength);
    EXPECT_TRUE(info.GetContentInformationRequest()->byteRangeAccessSupported);

    // The scheme is compared with its case, so the upper-case form of the custom one is declined
    // too.
    for (const char* url : {"file:///tmp/clip.mov", "VODOVEZEZO:///tmp/clip.mov", "http://host/clip.mp4"})
    {
        MediaLoadingRequest other(url, true, true, 0, 10);
        EXPECT_FALSE(AnswerVideoDataRequest(provider, tracksReady, other)) << url;
        // A declined request is left unfinished.
        EXPECT_FALSE(other.IsFinished());
    }
}

TEST_F(MediaResourceLoaderTest, ACancelledProbingRequestStopsAfterTheCurrentChunk)
{
    MediaLoadingRequest request(URL(), false, true, 0, 4 * 1048576);
    request.Cancel();
    EXPECT_TRUE(AnswerVideoDataRequest(provider, tracksReady, request));
    // Cancelled before it starts, it still gets one chunk, because the check follows the delivery.
    // Uncancelled, 4 MiB would take 32.
    EXPECT_EQ(1u, request.GetChunks().size());
}

TEST_F(MediaResourceLoaderTest, BuffersReturnToThePoolWhenTheirLastHolderLetsGo)
{
    std::vector<MediaDataChunk*> held;
    {
        MediaLoadingRequest request(URL(), false, true, 0, 3 * 131072);
        ASSERT_TRUE(AnswerVideoDataRequest(provider, tracksReady, request));
        // The references move to the test, so the request's end does not give the buffers back.
        held = request.TakeChunks();
    }
    // Counts idle buffers only; the three in use are not in it.
    EXPECT_EQ(0u, GetVideoDataBufferPoolCount());
    for (MediaDataChunk* chunk : held)
        chunk->Release();
    EXPECT_EQ(3u, GetVideoDataBufferPoolCount());
}

TEST(VideoDataFileProviderTest, RangesClampReadsAndRefuseOffsetsPastTheEnd)
{
    ScopedTempFolder folder;
    std::string path = folder.Path() + "/small.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    for (int i = 0; i < 100; ++i)
        std::fputc(PatternByte(i), file);
    std::fclose(file);

    VideoDataFileProvider provider;
    EXPECT_EQ(0u, provider.ReadAt(0, 10, nullptr)); // no file yet
    // The range covers file bytes 10 to 59.
    ASSERT_TRUE(provider.Init(path.c_str(), 10, 50));
    EXPECT_EQ(50u, provider.GetSize());
    uint8_t bytes[64] = {};
    // 50 - 30 leaves 20 bytes, whatever the buffer could hold. The first is file byte 10 + 30 =
    // 40.
    EXPECT_EQ(20u, provider.ReadAt(30, 64, bytes));
    EXPECT_EQ(PatternByte(40), bytes[0]);
    EXPECT_EQ(0u, provider.ReadAt(50, 1, bytes));
    ASSERT_TRUE(provider.Seek(45));
    // Read goes on from the seek position: 50 - 45 = 5 bytes, starting at file byte 55.
    EXPECT_EQ(5u, provider.Read(64, bytes));
    EXPECT_EQ(PatternByte(55), bytes[0]);

    // A second Init replaces the range; with length 0 it runs to the end, 100 - 30 = 70 bytes.
    ASSERT_TRUE(provider.Init(path.c_str(), 30, 0));
    EXPECT_EQ(70u, provider.GetSize());
    // An offset beyond the file's end would make the size wrap round.
    EXPECT_FALSE(provider.Init(path.c_str(), 101, 0));
    EXPECT_FALSE(provider.Init((folder.Path() + "/missing.bin").c_str(), 0, 0));
}
} // namespace
