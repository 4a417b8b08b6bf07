// The REST client over native web requests and its response sinks.
#include "Modules/Web/Cloud/RestClient.h"

#include <cstring>

#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/WebRequestTransport.h"
#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
// Excludes a file from device backups.
constexpr uint32_t kBackupExclusionFlags = 10;

// Data collects under this name until Finish renames it, so the real path never shows a
// half-written download.
core::string PartialPath(const core::string& path)
{
    return path + ".part";
}
} // namespace

// Discards the body but reports it as taken; a sink that wants the data overrides this.
size_t RestDownloader::Write(const void*, size_t size)
{
    return size;
}

void RestDownloader::SetContentLength(uint64_t) {}

void RestDownloader::Complete(bool failed)
{
    // The result is stored before the done flag, so a thread that sees done also reads the final
    // result. The listener comes last, when both are in place.
    m_Failed.store(failed, std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnDownloaderDone(this);
}

void RestDownloader::OnSuccess()
{
    Complete(false);
}

void RestDownloader::OnFailure()
{
    Complete(true);
}

void RestDownloader::Reset()
{
    m_Done.store(false, std::memory_order_release);
    m_Failed.store(false, std::memory_order_release);
}

// Keeps the pointer without copying, so the caller's buffer must stay valid and unchanged while
// the request can read it.
WebRequestUploadHandler::WebRequestUploadHandler(const void* data, uint64_t size)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(size), m_Position(0)
{
}

WebRequestDownloadHandler::WebRequestDownloadHandler(RestDownloader* sink) : m_Sink(sink) {}

// Waits for a sink call in progress, since those run under the same mutex. Once it returns, this
// handler no longer touches the sink, which may then go away.
void WebRequestDownloadHandler::Detach()
{
    Mutex::AutoLock lock(m_SinkMutex);
    m_Detached = true;
}

uint64_t WebRequestDownloadHandler::ReceiveData(const void* data, uint64_t length)
{
    Mutex::AutoLock lock(m_SinkMutex);
    // Returning 0 shows that nothing was taken, as the sink may be gone.
    if (m_Detached)
        return 0;
    AddReceivedBytes(length);
    m_Sink->Write(data, static_cast<size_t>(length));
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    Mutex::AutoLock lock(m_SinkMutex);
    if (m_Detached)
        return;
    m_ContentLength.store(length, std::memory_order_release);
    m_Sink->SetContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    Mutex::AutoLock lock(m_SinkMutex);
    if (m_Detached)
        return;
    MarkDone();
    // Completion and abort share this flag, so the sink hears one outcome only: after an abort, a
    // late completion marks the handler done but does not call OnSuccess.
    if (!m_Completed.exchange(true))
        m_Sink->OnSuccess();
}

void WebRequestDownloadHandler::OnAbort()
{
    Mutex::AutoLock lock(m_SinkMutex);
    if (m_Detached)
        return;
    if (!m_Completed.exchange(true))
        m_Sink->OnFailure();
}

float WebRequestDownloadHandler::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint64_t length = m_ContentLength.load(std::memory_order_acquire);
    if (length != 0)
        return static_cast<float>(static_cast<double>(GetReceivedBytes()) / static_cast<double>(length));
    return 0.5f;
}

WebRequestRestClient::WebRequestRestClient() : m_RequestHeaders(), m_ResponseHeaders(), m_ContentType(kMemWebRequest) {}

WebRequestRestClient::~WebRequestRestClient()
{
    Cancel();
    Cleanup();
}

// Drops the client's references and can be called repeatedly, as each pointer is cleared. The
// response code is left alone, so a code already read is still available after Cancel.
void WebRequestRestClient::Cleanup()
{
    if (m_Request != nullptr)
    {
        m_Request->Release();
        m_Request = nullptr;
    }
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Release();
        m_UploadHandler = nullptr;
    }
    if (m_DownloadHandler != nullptr)
    {
        // Detached before the release, so a handler still in use elsewhere cannot reach the sink.
        m_DownloadHandler->Detach();
        m_DownloadHandler->Release();
        m_DownloadHandler = nullptr;
    }
    m_ResponseHeaders.Clear();
}

// Builds a fresh request from the stored URL, post data, content type and sink. The old one is
// dropped first, so after a failure m_Request is null and Send reports it.
bool WebRequestRestClient::Prepare()
{
    Cleanup();
    m_ResponseCode = 0;
    OrvixWebRequestManager* manager = GetWebRequestManager();
    if (manager == nullptr || !manager->IsInitialized())
        return false;
    m_Request = manager->CreateRequest();
    if (m_Request == nullptr)
        return false;
    if (m_Request->IsConfigurable())
        m_Request->SetUrl(m_Url.c_str());
    // Without post data the upload handler stays null, and the request is given none.
    if (m_PostData != nullptr && m_PostSize != 0)
    {
        m_UploadHandler = EngineNew<WebRequestUploadHandler>(kMemWebRequest, m_PostData, m_PostSize);
        m_UploadHandler->SetContentType(m_ContentType.c_str());
    }
    if (m_Downloader != nullptr)
        m_DownloadHandler = EngineNew<WebRequestDownloadHandler>(kMemWebRequest, m_Downloader);
    m_Request->SetUploadHandler(m_UploadHandler);
    m_Request->SetDownloadHandler(m_DownloadHandler);
    return true;
}

bool WebRequestRestClient::Start(int32_t method)
{
    // True means the request did not start, the reverse of what Prepare returns.
    if (!Prepare())
        return true;
    if (m_Request->IsConfigurable())
        m_Request->SetMethod(method);
    return Send();
}

bool WebRequestRestClient::Get()
{
    return Start(kWebMethodGet);
}

bool WebRequestRestClient::Post()
{
    return Start(kWebMethodPost);
}

bool WebRequestRestClient::Send()
{
    if (m_Request == nullptr)
        return true;
    // A request runs once: a retry goes out as a fresh request with the same configuration.
    if (!m_Request->IsConfigurable())
    {
        // Read before Prepare, which releases the old request and with it the method.
        const int32_t method = m_Request->GetMethod();
        if (!Prepare())
            return true;
        m_Request->SetMethod(method);
    }
    // Clears the outcome of an earlier run before Begin, because the new completion can arrive on
    // another thread at once.
    if (m_Downloader != nullptr)
        m_Downloader->Reset();
    for (size_t i = 0; i < m_RequestHeaders.GetCount(); ++i)
    {
        const WebHeader& header = m_RequestHeaders.GetHeader(i);
        // Names the header rules refuse are left out.
        m_Request->SetRequestHeader(header.name.c_str(), header.value.c_str());
    }
    return m_Request->Begin() != 0;
}

bool WebRequestRestClient::IsDone()
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WebRequestRestClient::Cancel()
{
    if (m_Request == nullptr)
        return;
    // The abort comes while the sink is still attached; Cleanup then detaches it.
    if (m_Request->GetState() == OrvixWebRequest::kStateRunning)
        m_Request->Abort();
    Cleanup();
}

// Takes the code of the last response, so 302 followed by 200 gives 200. A code other than zero is
// cached until the next Prepare; zero means none yet, and the next call looks again.
int32_t WebRequestRestClient::GetResponseCode()
{
    if (m_ResponseCode != 0 || m_Request == nullptr)
        return m_ResponseCode;
    const StatusHelper* last = m_Request->GetResponses().Last();
    m_ResponseCode = last != nullptr ? static_cast<int32_t>(last->GetStatusCode()) : 0;
    return m_ResponseCode;
}

void WebRequestRestClient::SetRequestHeader(const char* name, const char* value)
{
    // Also kept apart for the upload handler, which gets it in Prepare, so it has to be set before
    // the request is prepared.
    if (std::strcmp(name, "Content-Type") == 0)
        m_ContentType = value;
    m_RequestHeaders.Set(name, value, true);
}

WebRequestRestHeaderMap& WebRequestRestClient::GetResponseHeaders()
{
    // Copied once the request is done and only while the map is empty; Cleanup empties it for the
    // next request.
    if (IsDone() && m_ResponseHeaders.GetCount() == 0 && m_Request->GetResponses().GetCount() != 0)
    {
        const HeaderHelper& first = m_Request->GetResponses().Get(0).GetHeaders();
        for (size_t i = 0; i < first.GetCount(); ++i)
            m_ResponseHeaders.Set(first.GetHeader(i).name.c_str(), first.GetHeader(i).value.c_str(), true);
    }
    return m_ResponseHeaders;
}

// A download still open is discarded, partial file included, before the buffer is freed.
RestFileDownloader::~RestFileDownloader()
{
    if (m_Prepared)
        Finish(false);
    if (m_Buffer != nullptr)
        ENGINE_FREE(kMemCloudService, m_Buffer);
}

// Readies the sink for a new target. m_Prepared is set only when the folder and file exist; until
// then Write takes nothing.
bool RestFileDownloader::SetFilePath(const core::string& path)
{
    // Must come before m_FilePath changes, because Finish derives the partial file's name from it.
    if (m_Prepared)
        Finish(false);
    m_Prepared = false;
    m_Opened = false;
    m_OpenFailed = false;
    m_WriteFailed = false;
    m_Stored = false;
    m_BytesWritten = 0;
    m_FilePath = path;
    const core::string folder = PathParent(path);
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
        return false;
    if (!CreateFileIfMissing(path))
        return false;
    m_Prepared = true;
    return true;
}

size_t RestFileDownloader::Write(const void* data, size_t size)
{
    if (m_OpenFailed || !m_Prepared || m_WriteFailed)
        return 0;
    // The partial file is opened by the first Write, so a response that never delivers data
    // creates none.
    if (!m_Opened)
    {
        const core::string partial = PartialPath(m_FilePath);
        if (!m_File.Open(partial, kFileWrite))
        {
            m_OpenFailed = true;
            return 0;
        }
        SetFileFlags(partial, kBackupExclusionFlags, kBackupExclusionFlags);
        m_Opened = true;
        m_Buffered = 0;
        if (m_Buffer == nullptr)
            m_Buffer = static_cast<uint8_t*>(ENGINE_MALLOC(kMemCloudService, kWriteBufferSize));
    }
    if (size == 0)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Flushing first keeps the bytes in order, as a large piece goes straight to the file past the
    // buffer. It also guarantees that a smaller piece fits into the emptied buffer.
    if (m_Buffered + size > kWriteBufferSize && !FlushBuffer())
        return 0;
    if (size >= kWriteBufferSize)
    {
        if (!m_File.Write(bytes, size))
        {
            m_WriteFailed = true;
            return 0;
        }
    }
    else
    {
        std::memcpy(m_Buffer + m_Buffered, bytes, size);
        m_Buffered += size;
    }
    m_BytesWritten += size;
    return size;
}

bool RestFileDownloader::FlushBuffer()
{
    if (m_Buffered == 0)
        return true;
    const bool written = m_File.Write(m_Buffer, m_Buffered);
    // Emptied even when the write failed; m_WriteFailed then makes later writes return 0 and
    // Finish discard the file.
    m_Buffered = 0;
    if (!written)
        m_WriteFailed = true;
    return written;
}

// Closes the partial file and either renames it to the target or deletes it. Without an open file
// it does nothing, so a repeated call is harmless and m_Stored keeps its value.
void RestFileDownloader::Finish(bool keep)
{
    if (!m_Opened)
        return;
    const bool complete = FlushBuffer() && !m_WriteFailed;
    m_File.Close();
    m_Opened = false;
    FileSystemBackend& fs = GetFileSystemBackend();
    const core::string partial = fs.ToAbsolute(PartialPath(m_FilePath));
    // The rename is tried only if the file is wanted and every write succeeded. If it fails, the
    // partial file is deleted as well.
    m_Stored = keep && complete && fs.Rename(partial, fs.ToAbsolute(m_FilePath));
    if (!m_Stored)
        fs.Delete(partial, false);
}

void RestFileDownloader::OnSuccess()
{
    // Finished before the base class sets the done flag, so whoever sees done finds the file in
    // place and m_Stored final. The request may succeed while m_Stored is false.
    if (m_Prepared)
        Finish(!m_OpenFailed);
    RestDownloader::OnSuccess();
}

void RestFileDownloader::OnFailure()
{
    if (m_Prepared)
        Finish(false);
    RestDownloader::OnFailure();
}
} // namespace CloudWebService
} // namespace OrvixEngine
