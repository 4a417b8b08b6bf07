// Loading requests of the custom scheme and the answer the media loader gives them.
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"

#include <new>

#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Reads clip bytes from a provider into pool buffers and hands them to a request as counted
// chunks. AnswerVideoDataRequest fills a buffer, wraps it in a chunk, lends it to the request and
// drops its own reference. From then on the request's reference keeps the bytes alive, until
// TakeChunks passes it on or the destructor releases it.
const char* const kVideoDataScheme = "vodovezezo";

namespace
{
// Compared after a chunk is added, so it ends the loop rather than trimming a read: with full 128
// KiB chunks the loop stops after 64 of them.
const uint64_t kMaxBytesPerProbingRequest = 8388608;
}

MediaDataChunk* MediaDataChunk::Create(void* poolBuffer, size_t length)
{
    MediaDataChunk* chunk = new (ENGINE_MALLOC(kMemVideo, sizeof(MediaDataChunk))) MediaDataChunk();
    chunk->buffer = poolBuffer;
    chunk->length = length;
    chunk->references.store(1, std::memory_order_relaxed);
    return chunk;
}

void MediaDataChunk::Release()
{
    // Only the holder that takes the count from 1 to 0 goes on; acquire-release ordering makes the
    // other holders' accesses complete before the buffer is reused.
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    ReleaseVideoDataBuffer(buffer);
    // The chunk was built by placement new in engine memory, so it is destroyed by hand and freed
    // under the same label.
    this->~MediaDataChunk();
    ENGINE_FREE(kMemVideo, this);
}

MediaLoadingRequest::MediaLoadingRequest(const std::string& url, bool wantsContentInformation, bool wantsData,
                                         uint64_t requestedOffset, uint64_t requestedLength)
    : m_URL(url), m_WantsContentInformation(wantsContentInformation), m_WantsData(wantsData),
      m_RequestedOffset(requestedOffset), m_RequestedLength(requestedLength)
{
}

MediaLoadingRequest::~MediaLoadingRequest()
{
    for (MediaDataChunk* chunk : m_Chunks)
        chunk->Release();
}

std::string MediaLoadingRequest::GetScheme() const
{
    size_t colon = m_URL.find("://");
    return colon == std::string::npos ? std::string() : m_URL.substr(0, colon);
}

void MediaLoadingRequest::RespondWithData(MediaDataChunk* chunk)
{
    chunk->Retain();
    m_Chunks.push_back(chunk);
}

uint64_t MediaLoadingRequest::GetRespondedLength() const
{
    uint64_t total = 0;
    for (const MediaDataChunk* chunk : m_Chunks)
        total += chunk->length;
    return total;
}

std::vector<MediaDataChunk*> MediaLoadingRequest::TakeChunks()
{
    std::vector<MediaDataChunk*> chunks;
    // The swap leaves the request empty, so its destructor won't release what the caller now owns.
    chunks.swap(m_Chunks);
    return chunks;
}

bool AnswerVideoDataRequest(VideoDataProvider& provider, const std::atomic<bool>& tracksReady,
                            MediaLoadingRequest& request)
{
    if (request.GetScheme() != kVideoDataScheme)
        return false;
    if (MediaContentInformation* content = request.GetContentInformationRequest())
    {
        // Every clip is announced as MPEG-4 whatever its container; the demuxer probes the bytes anyway.
        content->contentType = "public.mpeg-4";
        content->contentLength = provider.GetSize();
        content->byteRangeAccessSupported = true;
    }
    if (!request.HasDataRequest())
    {
        request.Finish();
        return true;
    }

    const uint64_t requested = request.GetRequestedLength();
    uint64_t remaining = requested;
    uint64_t position = request.GetRequestedOffset();
    bool succeeded = true;
    while (true)
    {
        const uint64_t bufferSize = kVideoDataBufferSize;
        size_t chunkSize = static_cast<size_t>(remaining < bufferSize ? remaining : bufferSize);
        void* buffer = AcquireVideoDataBuffer();
        size_t read = provider.ReadAt(position, chunkSize, buffer);
        // Zero bytes means failure unless zero were asked for; an empty request succeeds with one
        // empty chunk.
        succeeded = read > 0 || chunkSize == 0;
        MediaDataChunk* chunk = MediaDataChunk::Create(buffer, read);
        if (succeeded)
        {
            request.RespondWithData(chunk);
            remaining -= read;
            position += read;
        }
        // On failure this is the only reference, so the unused buffer goes straight back to the
        // pool.
        chunk->Release();
        // A 300 KiB request gets just its first 128 KiB once the tracks are ready; before that it
        // gets 128, 128 and 44.
        if (!succeeded || tracksReady.load(std::memory_order_acquire))
            break;
        if (remaining == 0 || request.IsCancelled() || requested - remaining >= kMaxBytesPerProbingRequest)
            break;
    }
    if (!succeeded)
        return false;
    request.Finish();
    return true;
}
