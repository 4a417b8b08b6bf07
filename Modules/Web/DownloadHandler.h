#pragma once
// Where a response body goes: a reference-counted sink that transports fill from their threads
// while scripts read its progress, and the handler that collects the body in memory.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Modules/Web/WebHandlerBase.h"

class DownloadHandler : public WebHandlerBase
{
public:
    DownloadHandler();
    // Bytes consumed; a count other than length tells the transport to stop.
    virtual uint64_t ReceiveData(const void* data, uint64_t length) = 0;
    // The expected body length as far as known (0 when unknown); may come more than once.
    virtual void ReceiveContentLength(uint64_t length) = 0;
    // On the worker, when the transfer succeeded, before completion.
    virtual void OnContentComplete() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetReservedLength() const = 0;
    virtual uint64_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;
    // Records the start time; the request's prepare step stores the result.
    virtual int32_t OnPrepare();
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // Non-zero replaces the result of a request that otherwise succeeded.
    virtual int32_t GetErrorCode() const { return 0; }
    // While true the request's finish step waits.
    virtual bool HasPendingData() const { return false; }
    virtual double GetRemainingTime() const;

    void SetHeadersReceived() { m_HeadersReceived.store(true, std::memory_order_release); }
    bool HasReceivedHeaders() const { return m_HeadersReceived.load(std::memory_order_acquire); }
    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_acquire); }

protected:
    void MarkDone() { m_Done.store(true, std::memory_order_release); }
    void AddReceivedBytes(uint64_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_acq_rel); }

private:
    std::atomic<bool> m_HeadersReceived;
    std::atomic<bool> m_Done;
    std::atomic<uint64_t> m_ReceivedBytes;
    double m_StartTime;
};

// Collects the body in one growing block. An announced length reserves at most
// kMaxAnnouncedReserve bytes, so a server cannot make it take memory it never sends; a growth
// that fails stops the transfer and ends the request with "Out of memory".
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    static constexpr uint64_t kMaxAnnouncedReserve = 16u * 1024u * 1024u;

    DownloadHandlerBuffer();
    ~DownloadHandlerBuffer() override;

    uint64_t ReceiveData(const void* data, uint64_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override { MarkDone(); }
    const uint8_t* GetData() const override { return m_Data; }
    uint64_t GetReservedLength() const override { return m_Capacity.load(std::memory_order_acquire); }
    uint64_t GetDataLength() const override { return m_Size.load(std::memory_order_acquire); }
    float GetProgress() const override;
    int32_t GetErrorCode() const override { return m_Error.load(std::memory_order_acquire); }

protected:
    // Moves the block to one of newCapacity bytes; null (the old block kept) when that fails.
    virtual void* ResizeStorage(void* data, uint64_t newCapacity);

private:
    bool Reserve(uint64_t capacity, bool required);

    uint8_t* m_Data;
    std::atomic<uint64_t> m_Size;
    std::atomic<uint64_t> m_Capacity;
    std::atomic<int32_t> m_Error;
};
