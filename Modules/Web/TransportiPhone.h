#pragma once
// HTTP(S) requests over libcurl, run on the request's worker thread. libcurl never follows a
// redirect itself (the request does, hop by hop), speaks only http and https, verifies the peer
// and its name, and keeps a host's connection between requests. The response's header block goes
// to the record as "Status: HTTP/1.1 <code> <reason>" followed by "Name: value" lines.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Modules/Web/WebRequestTransport.h"
#include "Runtime/Core/Strings/CoreString.h"

class DownloadHandler;
class StatusHelper;
class UploadHandler;

class TransportiPhone : public OrvixWebRequestTransport
{
public:
    // Connecting may take this long at most, whatever the request's own time-out.
    static constexpr long kConnectTimeoutMsec = 30000;

    TransportiPhone();
    ~TransportiPhone() override;

    void Abort() override;
    void Cleanup() override {}
    void WaitForCompletion() override {}
    int32_t GetError() const override { return m_ErrorCode.load(std::memory_order_acquire); }
    int32_t Start(const TransportRequest& request) override;
    int32_t Finish() override;
    int64_t GetResponseCode() const override;

    // Failures keep libcurl's description here.
    const core::string& GetErrorText() const { return m_ErrorText; }

    // The entry points the transfer's callbacks use (the worker's thread).
    void OnResponseHeaders(int64_t status, uint64_t expectedLength, const char* headerText, size_t headerLength);
    void OnHttpError(int64_t status, const char* reason);
    void OnFailure(int32_t code, const char* description);
    // False when the handler did not take the bytes (the transfer then stops).
    bool OnData(const void* bytes, size_t length, uint64_t expectedLength);
    void OnBodyBytesSent(uint64_t total);
    void OnConnectionFinished();

    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }

private:
    struct Transfer;
    int32_t Perform(Transfer& transfer, const TransportRequest& request, const char* authentication);

    UploadHandler* m_UploadHandler;
    DownloadHandler* m_DownloadHandler;
    StatusHelper* m_Response;
    core::string m_ErrorText;
    std::atomic<bool> m_Aborted;
    bool m_CompleteOnFinish;
    std::atomic<int32_t> m_ErrorCode;
    double m_StartTime;
    double m_Timeout;
    // The running transfer's multi handle, which Abort wakes.
    std::mutex m_MultiMutex;
    void* m_Multi;
};

// The CA certificates (a PEM file) that verify peers; empty for the system's. For tests, whose
// servers carry certificates they make.
void SetWebRequestCertificateAuthorityFile(const char* path);
// libcurl's error codes as request result codes.
int32_t WebRequestResultFromCurlCode(int32_t code);
