// The core seam answered by entries and accessors of the virtual file system.
// Paths come in absolute (the core utilities convert them first) or are taken
// as the handlers take them.
#include "Runtime/Player/FileSystem/VirtualFileSystemBackend.h"

#include <cstdio>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"
#include "Runtime/Player/FileSystem/LocalFileSystemPosix.h"

namespace
{
// A core stream over an accessor of the virtual file system.
class VirtualFileStream : public FileStream
{
public:
    // A size of 0 succeeds without asking the accessor. The count goes through a local so that the
    // caller may pass null for bytesRead. If the accessor answers false with 14 bytes read and no
    // error code, the result is true with 14; with an error code it stays false, and the count is
    // still passed on.
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        uint64_t count = 0;
        bool ok = size == 0 || m_Accessor.Read(size, buffer, &count);
        // The handlers answer false for a read that found the end of the file;
        // the core streams call that a short read.
        if (!ok && m_Accessor.GetEntry().m_LastError == kFileErrorNone)
            ok = true;
        if (bytesRead)
            *bytesRead = count;
        return ok;
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return m_Accessor.ReadAt(position, size, buffer, bytesRead);
    }
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        return m_Accessor.Write(size, buffer, bytesWritten);
    }
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        return m_Accessor.WriteAt(position, size, buffer, bytesWritten);
    }
    // The entry's accessor handler decides what syncing means. A local file is flushed through its
    // own handler; for other handlers there is nothing to push out, so the answer is just whether
    // the file is still open.
    bool Sync() override
    {
        FileEntry& entry = m_Accessor.GetEntry();
        // Only local files reach a storage device; the other handlers keep
        // their files in memory or read them from an archive.
        if (dynamic_cast<LocalFileSystemPosix*>(entry.m_AccessorHandler) != nullptr)
            return LocalFileSystemPosix::Flush(entry);
        return entry.m_NativeHandle != nullptr;
    }
    int64_t GetSize() override
    {
        FileEntry& entry = m_Accessor.GetEntry();
        // The size comes from the path: written bytes count once they leave the buffer.
        if (dynamic_cast<LocalFileSystemPosix*>(entry.m_AccessorHandler) != nullptr && entry.m_NativeHandle)
            fflush(static_cast<FILE*>(entry.m_NativeHandle));
        return int64_t(m_Accessor.Size());
    }
    // Closes the accessor but leaves the stream object alive; CloseFile deletes it afterwards.
    bool Close() override { return m_Accessor.Close(); }

    // Public because the backend's Open creates the stream first, then opens this accessor and
    // reads the error code from its entry.
    FileAccessor m_Accessor;
};
} // namespace

// Called only once an operation has failed, so kFileErrorNone means that no handler left a code
// and gives the plain "failed". Codes without a case of their own, kFileErrorFailure among them,
// give "failure".
static const char* ErrorReason(int32_t error)
{
    switch (error)
    {
    case kFileErrorNone:
        return "failed";
    case kFileErrorNotFound:
        return "not found";
    case kFileErrorAccessDenied:
        return "access denied";
    case kFileErrorCrossDevice:
        return "cross-device operation";
    case kFileErrorNotSupported:
        return "not supported by its file system";
    default:
        return "failure";
    }
}

// The text is built before the lock is taken, so the mutex is held just for the assignment. A
// missing file gives, for example, "delete 'mem:/a': not found". Successful calls do not clear the
// text, so it describes the latest failure on whichever thread it happened.
void VirtualFileSystemBackend::RecordFailure(const char* operation, const char* path, int32_t error)
{
    core::string text = FormatString("%s '%s': %s", operation, path, ErrorReason(error));
    Mutex::AutoLock lock(m_Mutex);
    m_LastError = text;
}

// Returns a copy made under the lock, since another thread may replace the text at any moment.
core::string VirtualFileSystemBackend::GetLastError()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_LastError;
}

// While no file system exists the path comes back unchanged, and IsAbsolute answers false, so both
// can be called before it is created.
core::string VirtualFileSystemBackend::ToAbsolute(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path.c_str()) : path;
}

bool VirtualFileSystemBackend::IsAbsolute(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr && fileSystem->IsAbsolute(path.c_str());
}

bool VirtualFileSystemBackend::Exists(const core::string& path)
{
    FileEntry entry(path);
    return entry.Exists();
}

bool VirtualFileSystemBackend::IsDir(const core::string& path)
{
    FileEntry entry(path);
    return entry.IsExistingDirectory();
}

// The answer -1 keeps a missing file apart from an empty one, whose size is 0.
int64_t VirtualFileSystemBackend::GetFileSize(const core::string& path)
{
    FileEntry entry(path);
    if (!entry.Exists())
        return -1;
    return int64_t(entry.Size());
}

bool VirtualFileSystemBackend::CreateAsFile(const core::string& path)
{
    FileEntry entry(path);
    if (entry.CreateAsFile())
        return true;
    // When the path exists after the failed attempt, the entry's own code is passed over and a
    // general failure is recorded. Otherwise the code tells why the file could not be made.
    RecordFailure("create file", path.c_str(), entry.Exists() ? kFileErrorFailure : entry.m_LastError);
    return false;
}

bool VirtualFileSystemBackend::CreateAsDir(const core::string& path)
{
    FileEntry entry(path);
    if (entry.CreateAsDirectory())
        return true;
    RecordFailure("create directory", path.c_str(), entry.m_LastError);
    return false;
}

bool VirtualFileSystemBackend::Delete(const core::string& path, bool recursive)
{
    FileEntry entry(path);
    if (entry.Delete(recursive))
        return true;
    RecordFailure("delete", path.c_str(), entry.m_LastError);
    return false;
}

bool VirtualFileSystemBackend::Rename(const core::string& from, const core::string& to)
{
    FileEntry source(from);
    FileEntry target(to);
    // The source's handler does the move and gets both entries, even if the target belongs to
    // another handler. Both handlers are checked first, as either path may have none. A failure is
    // reported with the source's path and code only.
    if (source.m_Handler != nullptr && target.m_Handler != nullptr && source.m_Handler->Move(source, target))
        return true;
    RecordFailure("rename", from.c_str(), source.m_LastError);
    return false;
}

bool VirtualFileSystemBackend::SetFlags(const core::string& path, uint32_t mask, uint32_t values)
{
    FileEntry entry(path);
    if (entry.Exists() && entry.SetFileAttributes(mask, values))
        return true;
    // For a missing path SetFileAttributes was not called, so "not found" is given explicitly
    // instead of the entry's code.
    RecordFailure("set flags", path.c_str(), entry.Exists() ? entry.m_LastError : kFileErrorNotFound);
    return false;
}

bool VirtualFileSystemBackend::IsLocked(const core::string& path)
{
    FileEntry entry(path);
    return entry.IsLocked();
}

// Results are appended to what the caller's vector already holds, and a failure leaves it as it
// was. The paths are copied into strings because the item array lives only for this call.
bool VirtualFileSystemBackend::Enumerate(const core::string& path, std::vector<core::string>& out, bool recursive)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    FileEntryInfoArray items(kMemTempAlloc);
    if (fileSystem == nullptr || !fileSystem->Enumerate(path.c_str(), items, recursive, 0))
    {
        RecordFailure("enumerate", path.c_str(), kFileErrorFailure);
        return false;
    }
    for (const FileEntryInfo& item : items)
        out.push_back(core::string(item.path));
    return true;
}

// The caller owns the returned stream and gives it back through CloseFile. Null means failure,
// with the reason in GetLastError.
FileStream* VirtualFileSystemBackend::Open(const core::string& path, FilePermission permission, uint32_t flags)
{
    FileEntry entry(path);
    // A new file must not exist yet: CreateAsFile has to succeed first, and the file it made is
    // then opened for writing like any other.
    if (permission == kFileWriteNew && !entry.CreateAsFile())
    {
        RecordFailure("open", path.c_str(), entry.Exists() ? kFileErrorFailure : entry.m_LastError);
        return nullptr;
    }
    if (permission == kFileRead && entry.IsDirectory())
    {
        RecordFailure("open", path.c_str(), kFileErrorFailure);
        return nullptr;
    }
    // Every permission except kFileRead opens in write mode; the difference for kFileWriteNew was
    // settled above.
    const FileOpenMode mode = permission == kFileRead ? kFileModeRead : kFileModeWrite;
    VirtualFileStream* stream = EngineNew<VirtualFileStream>(kMemFile);
    if (!stream->m_Accessor.Open(entry, mode, flags))
    {
        // The code is read from the accessor's entry, which is part of the stream, so it has to be
        // recorded before the stream is deleted.
        RecordFailure("open", path.c_str(), stream->m_Accessor.GetEntry().m_LastError);
        EngineDelete(stream, kMemFile);
        return nullptr;
    }
    return stream;
}

// Closing null counts as success. The stream is deleted even when Close fails, so the pointer is
// dead after this call whatever the result.
bool VirtualFileSystemBackend::CloseFile(FileStream* stream)
{
    if (stream == nullptr)
        return true;
    bool ok = stream->Close();
    EngineDelete(stream, kMemFile);
    return ok;
}

bool VirtualFileSystemBackend::SetCurrentDirectory(const core::string& path)
{
    // A path of exactly the maximum length is accepted. A longer one is left out of the error
    // text, which gets a fixed note in its place.
    if (path.size() > kMaxFileEntryPathLength)
    {
        RecordFailure("set current directory", "(path too long)", kFileErrorFailure);
        return false;
    }
    FileSystem::SetCurrentDirectory(path.c_str());
    return true;
}

core::string VirtualFileSystemBackend::GetCurrentDirectory()
{
    return FileSystem::GetCurrentDirectory();
}
