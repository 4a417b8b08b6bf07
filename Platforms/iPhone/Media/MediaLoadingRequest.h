#pragma once
// A decoder's request for bytes of a custom-scheme resource: what it wants to know (type, length,
// range access) and which byte range it wants. The answers are reference-counted chunks that point
// into pool buffers; each chunk's buffer goes back to the pool when its last holder drops it.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct MediaDataChunk;

// One pool buffer with the count of valid bytes in it. The loader creates it with one reference.
struct MediaDataChunk
{
    void* buffer;
    size_t length;
    std::atomic<int32_t> references;

    static MediaDataChunk* Create(void* poolBuffer, size_t length);
    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // The last release returns the buffer to the pool (ReleaseVideoDataBuffer).
    void Release();
};

struct MediaContentInformation
{
    std::string contentType;
    uint64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
};

class MediaLoadingRequest
{
public:
    MediaLoadingRequest(const std::string& url, bool wantsContentInformation, bool wantsData,
                        uint64_t requestedOffset = 0, uint64_t requestedLength = 0);
    ~MediaLoadingRequest();
    MediaLoadingRequest(const MediaLoadingRequest&) = delete;
    MediaLoadingRequest& operator=(const MediaLoadingRequest&) = delete;

    const std::string& GetURL() const { return m_URL; }
    // The text before "://", empty when there is none.
    std::string GetScheme() const;

    MediaContentInformation* GetContentInformationRequest() { return m_WantsContentInformation ? &m_Content : nullptr; }
    bool HasDataRequest() const { return m_WantsData; }
    uint64_t GetRequestedOffset() const { return m_RequestedOffset; }
    uint64_t GetRequestedLength() const { return m_RequestedLength; }

    // Keeps its own reference to the chunk.
    void RespondWithData(MediaDataChunk* chunk);
    void Finish() { m_Finished = true; }
    bool IsFinished() const { return m_Finished; }
    // Set by the requester from any thread; noticed between chunks.
    void Cancel() { m_Cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_relaxed); }

    const std::vector<MediaDataChunk*>& GetChunks() const { return m_Chunks; }
    uint64_t GetRespondedLength() const;
    // Hands the chunks (and their references) to the caller.
    std::vector<MediaDataChunk*> TakeChunks();

private:
    std::string m_URL;
    bool m_WantsContentInformation;
    bool m_WantsData;
    uint64_t m_RequestedOffset;
    uint64_t m_RequestedLength;
    MediaContentInformation m_Content;
    std::vector<MediaDataChunk*> m_Chunks;
    bool m_Finished = false;
    std::atomic<bool> m_Cancelled{false};
};

class VideoDataProvider;

// The custom scheme's name.
extern const char* const kVideoDataScheme;

// Answers one request through the provider: true when handled (and finished), false when the scheme
// is another one or a chunk could not be read (the request is then left unfinished).
// `tracksReady` says whether the clip's tracks are known: before that each data request is served in
// one go up to 8 MiB, afterwards with one chunk of at most 128 KiB.
bool AnswerVideoDataRequest(VideoDataProvider& provider, const std::atomic<bool>& tracksReady,
                            MediaLoadingRequest& request);
