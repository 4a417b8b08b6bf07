#pragma once
// The REST client the cloud services post through: an abstract client with its request-header
// map, its web-request implementation (one native request at a time, the body lent by pointer),
// the response sinks (RestDownloader, RestFileDownloader) and a REST call bundled with its file.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/HeaderHelper.h"
#include "Modules/Web/UploadHandler.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"

class OrvixWebRequest;

namespace OrvixEngine
{
namespace CloudWebService
{
class RestDownloader;

class IRestDownloaderListener
{
public:
    // From the thread that completed the sink.
    virtual void OnDownloaderDone(RestDownloader* downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

// The response sink of a REST call; the base takes every byte and keeps none.
class RestDownloader
{
public:
    RestDownloader() = default;
    virtual ~RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;

    virtual size_t Write(const void* data, size_t size);
    virtual void SetContentLength(uint64_t length);
    virtual void OnSuccess();
    virtual void OnFailure();
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    virtual void Reset();

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

protected:
    void Complete(bool failed);

private:
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Failed{false};
    IRestDownloaderListener* m_Listener = nullptr;
};

typedef HeaderHelper WebRequestRestHeaderMap;

class IRestClient
{
public:
    virtual ~IRestClient() = default;
    virtual void SetUrl(const core::string& url) = 0;
    // Not copied: the caller keeps the bytes alive until the call is done.
    virtual void SetPostData(const void* data, uint64_t size) = 0;
    virtual void Cleanup() = 0;
    // True when the call could not be started.
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() = 0;
    virtual void Cancel() = 0;
    virtual int32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const char* name, const char* value) = 0;
    // Null when absent.
    virtual const char* GetRequestHeader(const char* name) = 0;
    virtual const char* GetResponseHeader(const char* name) = 0;
    // Sends the prepared call again (the dispatcher's retries).
    virtual bool Send() = 0;
};

template <class HeaderMap> class RestClient : public IRestClient
{
public:
    void SetUrl(const core::string& url) override { m_Url = url; }
    void SetPostData(const void* data, uint64_t size) override
    {
        m_PostData = data;
        m_PostSize = size;
    }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const char* name, const char* value) override { GetRequestHeaders().Set(name, value, true); }
    const char* GetRequestHeader(const char* name) override { return GetRequestHeaders().GetValue(name); }
    const char* GetResponseHeader(const char* name) override { return GetResponseHeaders().GetValue(name); }

    virtual HeaderMap& GetRequestHeaders() = 0;
    virtual HeaderMap& GetResponseHeaders() = 0;

    const core::string& GetUrl() const { return m_Url; }

protected:
    core::string m_Url;
    const void* m_PostData = nullptr;
    uint64_t m_PostSize = 0;
    RestDownloader* m_Downloader = nullptr;
};

// A body lent by pointer: read like the raw handler's, never copied or freed.
class WebRequestUploadHandler : public UploadHandler
{
public:
    WebRequestUploadHandler(const void* data, uint64_t size);

    void Rewind() override { m_Position = 0; }
    uint64_t Read(void* destination, size_t elementSize, size_t count) override
    {
        return ReadSpan(m_Data, m_Size, m_Position, destination, elementSize, count);
    }
    uint64_t GetRemaining() const override { return m_Position < m_Size ? m_Size - m_Position : 0; }
    const uint8_t* GetData() const override { return m_Data; }
    uint64_t GetBytesSent() const override { return m_Position; }
    float GetProgress() const override { return SpanProgress(m_Position, m_Size); }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position;
};

// Forwards a response to a REST sink until its client detaches it.
class WebRequestDownloadHandler : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* sink);

    uint64_t ReceiveData(const void* data, uint64_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    void OnAbort() override;
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetReservedLength() const override { return GetReceivedBytes(); }
    uint64_t GetDataLength() const override { return GetReceivedBytes(); }
    float GetProgress() const override;

    // After it returns the sink is never called again: a call under way on the transport's thread
    // is waited for, so that the sink may be destroyed.
    void Detach();

private:
    RestDownloader* m_Sink;
    std::atomic<uint64_t> m_ContentLength{0};
    // Held while a call is forwarded to the sink and while detaching.
    Mutex m_SinkMutex;
    bool m_Detached = false;
    // Completion and abort may both arrive; the sink hears only the first.
    std::atomic<bool> m_Completed{false};
};

class WebRequestRestClient : public RestClient<WebRequestRestHeaderMap>
{
public:
    WebRequestRestClient();
    ~WebRequestRestClient() override;

    void Cleanup() override;
    bool Get() override;
    bool Post() override;
    bool IsDone() override;
    void Cancel() override;
    int32_t GetResponseCode() override;
    void SetRequestHeader(const char* name, const char* value) override;
    WebRequestRestHeaderMap& GetRequestHeaders() override { return m_RequestHeaders; }
    WebRequestRestHeaderMap& GetResponseHeaders() override;
    bool Send() override;

    // Tests: the request of the current call, or null.
    OrvixWebRequest* GetRequest() const { return m_Request; }

private:
    bool Prepare();
    bool Start(int32_t method);

    OrvixWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_UploadHandler = nullptr;
    WebRequestDownloadHandler* m_DownloadHandler = nullptr;
    int32_t m_ResponseCode = 0;
    WebRequestRestHeaderMap m_RequestHeaders;
    WebRequestRestHeaderMap m_ResponseHeaders;
    core::string m_ContentType;
};

// Writes a response body into a file. The bytes go to "<path>.part", which replaces the file only
// when the call succeeds, so a failed fetch leaves the last good file in place.
class RestFileDownloader : public RestDownloader
{
public:
    RestFileDownloader() = default;
    ~RestFileDownloader() override;

    size_t Write(const void* data, size_t size) override;
    void SetContentLength(uint64_t length) override { m_ExpectedLength = length; }
    void OnSuccess() override;
    void OnFailure() override;
    // Creates the missing folders and an empty file when none is there; false for a folder.
    virtual bool SetFilePath(const core::string& path);

    const core::string& GetFilePath() const { return m_FilePath; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    bool HasOpenFailed() const { return m_OpenFailed; }
    // Whether the last completed call replaced the file with what it received.
    bool IsStored() const { return m_Stored; }

private:
    // Bytes gathered before they go to the file: the transport hands over small pieces.
    static constexpr size_t kWriteBufferSize = 256 * 1024;

    // Closes the partial file; keeps it as the target when asked, else removes it.
    void Finish(bool keep);
    bool FlushBuffer();

    bool m_Prepared = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    core::string m_FilePath;
    File m_File;
    uint64_t m_ExpectedLength = 0;
    uint64_t m_BytesWritten = 0;
    uint8_t* m_Buffer = nullptr;
    size_t m_Buffered = 0;
    // A buffered write to the file failed: the call's body is incomplete.
    bool m_WriteFailed = false;
    bool m_Stored = false;
};

// One REST call with its file sink, and the strings its owner keeps with it.
template <class Client, class HeaderMap> class WebFileDownloader : public RestFileDownloader
{
public:
    bool SetFilePath(const core::string& path) override
    {
        m_Path = path;
        return RestFileDownloader::SetFilePath(path);
    }

    Client& GetClient() { return m_Client; }
    core::string& GetName() { return m_Name; }
    core::string& GetBody() { return m_Body; }

private:
    Client m_Client;
    core::string m_Name;
    core::string m_Path;
    core::string m_Body;
};
} // namespace CloudWebService
} // namespace OrvixEngine
