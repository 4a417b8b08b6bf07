#pragma once
// Where a request's body comes from: a reference-counted source that a request, a script's wrapper
// and native clients share, and the handler scripts make over a copied byte array.
#include <cstddef>
#include <cstdint>

#include "Modules/Web/WebHandlerBase.h"

class UploadHandler : public WebHandlerBase
{
public:
    // What Read answers for a handler that holds no data at all.
    static constexpr uint64_t kReadFailed = 0xFFFFFFFFu;

    // The next Read starts at the beginning.
    virtual void Rewind() = 0;
    // Copies up to elementSize * count bytes; 0 at the end, kReadFailed without data.
    virtual uint64_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    // The transport's running total of body bytes sent.
    virtual void OnBytesSent(uint64_t) {}

protected:
    // Read and GetProgress over bytes the handler holds or borrows, for the handlers that keep a
    // pointer, a length and a read position.
    static uint64_t ReadSpan(const uint8_t* data, uint64_t length, uint64_t& position, void* destination,
                             size_t elementSize, size_t count);
    static float SpanProgress(uint64_t position, uint64_t length);
};

class UploadHandlerRaw : public UploadHandler
{
public:
    // Copies the bytes; without bytes (or with a length of 0) the handler holds no data.
    UploadHandlerRaw(const void* data, uint64_t length);
    ~UploadHandlerRaw() override;

    void Rewind() override { m_Position = 0; }
    uint64_t Read(void* destination, size_t elementSize, size_t count) override
    {
        return ReadSpan(m_Data, m_Length, m_Position, destination, elementSize, count);
    }
    uint64_t GetRemaining() const override { return m_Position < m_Length ? m_Length - m_Position : 0; }
    const uint8_t* GetData() const override { return m_Data; }
    uint64_t GetBytesSent() const override { return m_Position; }
    float GetProgress() const override { return SpanProgress(m_Position, m_Length); }

private:
    uint8_t* m_Data;
    uint64_t m_Length;
    uint64_t m_Position;
};
