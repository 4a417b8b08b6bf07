#pragma once
// "file://" requests: the file is read through the engine's virtual file system on the worker
// thread, in pieces of 32768 bytes, straight into the download handler.
#include <atomic>

#include "Modules/Web/WebRequestTransport.h"

class TransportVFS : public OrvixWebRequestTransport
{
public:
    enum
    {
        kReadPieceSize = 32768,
    };

    void Abort() override { m_Aborted.store(true, std::memory_order_release); }
    void Cleanup() override {}
    void WaitForCompletion() override {}
    int32_t GetError() const override;
    int32_t Start(const TransportRequest& request) override;
    int32_t Finish() override { return 0; }
    int64_t GetResponseCode() const override { return m_Status; }

private:
    std::atomic<bool> m_Aborted{false};
    int64_t m_Status = 0;
};
