// The file transport: only GET; a file that does not open answers 404.
#include "Modules/Web/TransportVFS.h"

#include "Modules/Web/DownloadHandler.h"
#include "Modules/Web/ResponseHelper.h"
#include "Modules/Web/WebRequestError.h"
#include "Modules/Web/WebRequestUrl.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"

int32_t TransportVFS::GetError() const
{
    return m_Aborted.load(std::memory_order_acquire) ? kWebErrorAborted : kWebErrorOK;
}

int32_t TransportVFS::Start(const TransportRequest& request)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    if (request.method != kWebMethodGet)
        return kWebErrorInvalidMethod;
    const char* path = request.url.c_str();
    if (WebTextStartsWith(path, "file://"))
        path += 7;
    FileAccessor file;
    if (!file.OpenPath(path, kFileModeRead, 0))
    {
        m_Status = 404;
        if (request.response != nullptr)
            request.response->SetStatusCode(m_Status);
        return kWebErrorGenericHttp;
    }
    m_Status = 200;
    if (request.response != nullptr)
        request.response->SetStatusCode(m_Status);
    DownloadHandler* handler = request.downloadHandler;
    uint64_t remaining = file.Size();
    if (handler != nullptr)
        handler->ReceiveContentLength(remaining);
    uint8_t buffer[kReadPieceSize];
    while (remaining > 0)
    {
        uint64_t read = 0;
        if (!file.Read(remaining < uint64_t(kReadPieceSize) ? remaining : uint64_t(kReadPieceSize), buffer, &read) ||
            read == 0)
            break;
        if (m_Aborted.load(std::memory_order_acquire))
        {
            file.Close();
            return kWebErrorAborted;
        }
        if (handler != nullptr && handler->ReceiveData(buffer, read) != read)
            m_Aborted.store(true, std::memory_order_release);
        remaining -= read;
    }
    file.Close();
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    return remaining == 0 ? kWebErrorOK : kWebErrorReadData;
}
