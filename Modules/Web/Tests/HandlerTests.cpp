// Upload and download handlers: the raw handler's reads, the buffer's progress and growth, what an
// announced length may reserve, and a growth that fails.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebRequestError.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// A buffer handler whose storage cannot grow past a cap, as when memory runs out.
class CappedBufferHandler : public DownloadHandlerBuffer
{
public:
    // The cap is inclusive: with 64, a request for 64 bytes is passed on and one for 65 is
    // refused.
    explicit CappedBufferHandler(uint64_t cap) : m_Cap(cap) {}
    // Each capacity asked for, in order. It is recorded before the cap is checked, so refused
    // sizes appear here too.
    std::vector<uint64_t> requested;

protected:
    // Returning null without touching the data is how a refusal reaches the base class. The old
    // block stays as it was, which is why the failed-growth test can still compare its first ten
    // bytes.
    void* ResizeStorage(void* data, uint64_t newCapacity) override
    {
        requested.push_back(newCapacity);
        return newCapacity > m_Cap ? nullptr : DownloadHandlerBuffer::ResizeStorage(data, newCapacity);
    }

private:
    uint64_t m_Cap;
};

TEST(UploadHandlerTest, RawHandlerReadsInPiecesAndRewinds)
{
    const char bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    UploadHandlerRaw* handler = EngineNew<UploadHandlerRaw>(kMemWebRequest, bytes, 10);
    char out[4];
    std::vector<uint64_t> reads;
    // Ten bytes read four at a time give 4, 4, 2 and then 0: reaching the end is a plain zero, not
    // kReadFailed.
    for (int i = 0; i < 4; ++i)
        reads.push_back(handler->Read(out, 1, 4));
    EXPECT_EQ(reads, (std::vector<uint64_t>{4, 4, 2, 0}));
    // The last read that delivered anything wrote two bytes, so just those two are compared.
    EXPECT_EQ(std::memcmp(out, "89", 2), 0);
    EXPECT_EQ(handler->GetRemaining(), 0u);
    EXPECT_EQ(handler->GetBytesSent(), 10u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    handler->Rewind();
    EXPECT_EQ(handler->GetRemaining(), 10u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.0f);
    // Two elements of two bytes return 4, a byte count rather than an element count; 4 of 10 bytes
    // make the progress 0.4.
    EXPECT_EQ(handler->Read(out, 2, 2), 4u) << "element size times count";
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.4f);
    EXPECT_NE(handler->GetData(), reinterpret_cast<const uint8_t*>(bytes)) << "the bytes are copied";
    handler->Release();

    // Without a payload a read reports failure instead of the end, and the progress is 1 although
    // no byte was sent.
    UploadHandlerRaw* empty = EngineNew<UploadHandlerRaw>(kMemWebRequest, nullptr, 0);
    EXPECT_EQ(empty->GetRemaining(), 0u);
    EXPECT_EQ(empty->Read(out, 1, 4), UploadHandler::kReadFailed);
    EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
    EXPECT_EQ(empty->GetData(), nullptr);
    empty->Release();
}

TEST(DownloadHandlerTest, BufferProgressFollowsTheReservedLength)
{
    DownloadHandlerBuffer* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.0f) << "nothing announced, nothing received";
    handler->ReceiveContentLength(12);
    EXPECT_EQ(handler->GetReservedLength(), 12u);
    EXPECT_EQ(handler->ReceiveData("abc", 3), 3u);
    // 3 received bytes of 12 reserved give 0.25.
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.25f);
    EXPECT_EQ(handler->GetReceivedBytes(), 3u);
    EXPECT_FALSE(handler->IsDone());
    // Completion sets IsDone and full progress whatever the byte count: 3 of 12 bytes arrived, and
    // the short body leaves the error code at 0.
    handler->CompleteContent();
    EXPECT_TRUE(handler->IsDone());
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetErrorCode(), 0);
    handler->Release();
}

TEST(DownloadHandlerTest, BufferGrowsByDoublingAndKeepsEveryByte)
{
    DownloadHandlerBuffer* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
    std::vector<uint8_t> expected;
    for (int piece = 0; piece < 40; ++piece)
    {
        // Piece sizes run from 100 to 139 bytes, 4780 in all. Each piece is filled with its own
        // number, so a lost or misplaced one shows in the final comparison.
        std::vector<uint8_t> bytes(100 + piece, static_cast<uint8_t>(piece));
        EXPECT_EQ(handler->ReceiveData(bytes.data(), bytes.size()), bytes.size());
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_GE(handler->GetReservedLength(), handler->GetDataLength());
    }
    ASSERT_EQ(handler->GetDataLength(), expected.size());
    EXPECT_EQ(std::memcmp(handler->GetData(), expected.data(), expected.size()), 0);
    EXPECT_LE(handler->GetReservedLength(), 2 * expected.size()) << "grown by doubling, not more";
    handler->Release();
}

TEST(DownloadHandlerTest, AnnouncedLengthReservesAtMostSixteenMebibytes)
{
    // The largest possible cap refuses nothing; the class is used here for its record of requested
    // capacities.
    CappedBufferHandler* handler = EngineNew<CappedBufferHandler>(kMemWebRequest, ~uint64_t(0));
    handler->ReceiveContentLength(uint64_t(1) << 40);
    EXPECT_EQ(handler->GetReservedLength(), DownloadHandlerBuffer::kMaxAnnouncedReserve);
    EXPECT_EQ(handler->requested, (std::vector<uint64_t>{16u * 1024u * 1024u}));
    EXPECT_EQ(handler->GetErrorCode(), 0);
    handler->Release();
}

TEST(DownloadHandlerTest, FailedGrowthStopsWithOutOfMemoryWithoutLosingWhatWasKept)
{
    CappedBufferHandler* handler = EngineNew<CappedBufferHandler>(kMemWebRequest, 64);
    // An announced length that cannot be had is only a hint: nothing fails yet.
    handler->ReceiveContentLength(1000);
    EXPECT_EQ(handler->GetErrorCode(), 0);
    EXPECT_EQ(handler->ReceiveData("0123456789", 10), 10u);
    std::vector<uint8_t> big(100, 7);
    // 10 kept bytes plus 100 new ones need at least 110, over the cap of 64, so the growth is
    // refused.
    EXPECT_EQ(handler->ReceiveData(big.data(), big.size()), 0u) << "consumes nothing, so the transfer stops";
    EXPECT_EQ(handler->GetErrorCode(), kWebErrorOutOfMemory);
    EXPECT_STREQ(GetWebRequestErrorMessage(handler->GetErrorCode()), "Out of memory");
    // Eleven bytes would be within the cap, so this refusal comes from the recorded error and not
    // from a lack of room.
    EXPECT_EQ(handler->ReceiveData("x", 1), 0u) << "nothing more after a failure";
    ASSERT_EQ(handler->GetDataLength(), 10u);
    EXPECT_EQ(std::memcmp(handler->GetData(), "0123456789", 10), 0);
    handler->Release();
}

TEST(DownloadHandlerTest, SharedHandlersLiveUntilTheirLastRelease)
{
    DownloadHandlerBuffer* handler = EngineNew<DownloadHandlerBuffer>(kMemWebRequest);
    handler->Retain();
    EXPECT_EQ(handler->GetRefCount(), 2);
    handler->Release();
    EXPECT_EQ(handler->GetRefCount(), 1);
    // One reference is left, so the handler must still work; the next Release is the last, and the
    // pointer is dead after it.
    EXPECT_EQ(handler->ReceiveData("still here", 10), 10u);
    handler->Release();
}
} // namespace
