// The synchronous read service: one open, one positioned read, one close per
// request, so no handle outlives the file system it came from.
#include "Runtime/Serialize/Streams/FileReadService.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"

void SynchronousFileReadService::ReadNow(FileReadRequest& request)
{
    request.bytesRead = 0;
    request.status = kFileReadFailed;
    FileAccessor file;
    if (!file.OpenPath(request.path.c_str(), kFileModeRead, 0))
    {
        ErrorString(FormatString("Could not open file %s for read", request.path.c_str()).c_str());
        return;
    }
    // A handler may hand out fewer bytes per call than asked for.
    uint8_t* out = static_cast<uint8_t*>(request.destination);
    while (request.bytesRead < request.size)
    {
        uint64_t read = 0;
        if (!file.ReadAt(request.offset + request.bytesRead, request.size - request.bytesRead, out + request.bytesRead,
                         &read) ||
            read == 0)
            break;
        request.bytesRead += read;
    }
    file.Close();
    if (request.bytesRead == request.size)
        request.status = kFileReadDone;
}

static FileReadService* s_InstalledService = nullptr;

FileReadService& GetFileReadService()
{
    static SynchronousFileReadService s_Synchronous;
    FileReadService* installed = __atomic_load_n(&s_InstalledService, __ATOMIC_ACQUIRE);
    return installed != nullptr ? *installed : s_Synchronous;
}

FileReadService* SetFileReadService(FileReadService* service)
{
    return __atomic_exchange_n(&s_InstalledService, service, __ATOMIC_ACQ_REL);
}
