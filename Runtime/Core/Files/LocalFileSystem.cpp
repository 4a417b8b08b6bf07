// POSIX implementation of the file-system seam. Symbolic links are never
// followed into directories when deleting or enumerating recursively, so a link
// cannot lead a recursive delete outside the tree it was given.
#include "Runtime/Core/Files/LocalFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// Serves the backend interface with direct system calls. Open wraps a descriptor in a stream whose
// four transfer calls share one loop, and CloseFile closes and frees that stream. Failing path
// operations that keep a reason store text and error number together under the mutex, which also
// guards the current directory; the file operations themselves run without it. Relative paths are
// resolved only in ToAbsolute, so the other methods hand their path to the system as it is. At the
// end, an atomic pointer selects between an installed backend and a single local one.
class PosixFileStream : public FileStream
{
public:
    explicit PosixFileStream(int fd) : m_Fd(fd) {}
    ~PosixFileStream() override
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return Transfer(false, false, 0, size, buffer, bytesRead);
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return Transfer(false, true, position, size, buffer, bytesRead);
    }
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        return Transfer(true, false, 0, size, const_cast<void*>(buffer), bytesWritten);
    }
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        return Transfer(true, true, position, size, const_cast<void*>(buffer), bytesWritten);
    }
    bool Sync() override { return m_Fd >= 0 && fsync(m_Fd) == 0; }
    int64_t GetSize() override
    {
        struct stat st;
        if (m_Fd < 0 || fstat(m_Fd, &st) != 0)
            return -1;
        return int64_t(st.st_size);
    }
    bool Close() override
    {
        // Closing twice is harmless: the second call finds -1 and reports success.
        if (m_Fd < 0)
            return true;
        int result = close(m_Fd);
        // Cleared even when close failed. The descriptor number may already be reused elsewhere in
        // the process, so the destructor must not close it again.
        m_Fd = -1;
        return result == 0;
    }

private:
    // Loops over partial transfers and interruptions; stops at the end of file.
    bool Transfer(bool write, bool positioned, uint64_t position, uint64_t size, void* buffer, uint64_t* moved)
    {
        uint64_t done = 0;
        bool ok = m_Fd >= 0;
        while (ok && done < size)
        {
            uint8_t* at = static_cast<uint8_t*>(buffer) + done;
            // One call moves at most 1 GiB, which keeps the count within what a single system call
            // accepts. A request of 2.5 GiB takes at least three rounds: 1, 1 and 0.5.
            size_t chunk = size - done > (1u << 30) ? size_t(1u << 30) : size_t(size - done);
            ssize_t n;
            if (write)
                n = positioned ? pwrite(m_Fd, at, chunk, off_t(position + done)) : ::write(m_Fd, at, chunk);
            else
                n = positioned ? pread(m_Fd, at, chunk, off_t(position + done)) : ::read(m_Fd, at, chunk);
            // An interrupted call moved nothing, so the same chunk is tried again with done
            // unchanged.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            else if (n == 0)
                break;
            else
                done += uint64_t(n);
        }
        // The count is reported after a failure too. At the end of the file the result is true
        // with a count below size, so callers compare both.
        if (moved)
            *moved = done;
        return ok;
    }

    int m_Fd;
};

// Describes a symbolic link itself and not what it points to, which Delete, IsLocked and Enumerate
// depend on.
bool LStat(const core::string& path, struct stat& st)
{
    return lstat(path.c_str(), &st) == 0;
}
} // namespace

// Takes the mutex itself, so callers must not be holding it. Text and number change under one lock
// and therefore stay a matching pair.
void LocalFileSystem::SetLastError(const core::string& text, int errorNumber)
{
    Mutex::AutoLock lock(m_Mutex);
    m_LastError = text;
    m_LastErrorNumber = errorNumber;
}

void LocalFileSystem::SetLastErrorFromErrno(const char* operation, const core::string& path)
{
    // Saved first, because the calls that follow may change errno.
    const int errorNumber = errno;
    char buffer[256];
    // This form of strerror_r returns the text, which need not be in the buffer, so the returned
    // pointer is the one to use.
    const char* reason = strerror_r(errorNumber, buffer, sizeof(buffer));
    SetLastError(FormatString("%s '%s': %s", operation, path.c_str(), reason), errorNumber);
}

int LocalFileSystem::GetLastErrorNumber()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_LastErrorNumber;
}

core::string LocalFileSystem::GetLastError()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_LastError;
}

core::string LocalFileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_CurrentDirectory;
}

bool LocalFileSystem::SetCurrentDirectory(const core::string& path)
{
    // Exactly 1040 characters are still accepted; 1041 are refused before the stored directory is
    // touched.
    if (path.size() > kMaxCurrentDirectoryLength)
    {
        SetLastError(FormatString("SetCurrentDirectory: path of %d characters is longer than %d", int(path.size()),
                                  int(kMaxCurrentDirectoryLength)));
        return false;
    }
    Mutex::AutoLock lock(m_Mutex);
    // Only the stored text changes: the process keeps its own working directory, and the path is
    // not checked for existence. An empty text makes ToAbsolute fall back to the process's
    // directory.
    m_CurrentDirectory = path;
    return true;
}

bool LocalFileSystem::IsAbsolute(const core::string& path)
{
    return !path.empty() && path[0] == '/';
}

core::string LocalFileSystem::ToAbsolute(const core::string& path)
{
    if (IsAbsolute(path))
        return path;
    core::string base = GetCurrentDirectory();
    if (base.empty())
    {
        // With a null buffer getcwd allocates one of the needed length, which has to be freed
        // here.
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr)
        {
            base.assign(cwd);
            free(cwd);
        }
    }
    return PathJoin(base, path);
}

bool LocalFileSystem::Exists(const core::string& path)
{
    // stat follows links, so a link whose target is gone counts as not existing.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool LocalFileSystem::IsDir(const core::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t LocalFileSystem::GetFileSize(const core::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool LocalFileSystem::CreateAsFile(const core::string& path)
{
    // O_EXCL makes the test and the creation one step, so of two callers racing for a path only
    // one succeeds.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        SetLastErrorFromErrno("create file", path);
        return false;
    }
    close(fd);
    return true;
}

bool LocalFileSystem::CreateAsDir(const core::string& path)
{
    if (mkdir(path.c_str(), 0755) != 0)
    {
        SetLastErrorFromErrno("create directory", path);
        return false;
    }
    return true;
}

bool LocalFileSystem::Delete(const core::string& path, bool recursive)
{
    struct stat st;
    if (!LStat(path, st))
    {
        SetLastErrorFromErrno("delete", path);
        return false;
    }
    // A link to a directory is not a directory here, so it takes this branch: the link goes and
    // its target stays.
    if (!S_ISDIR(st.st_mode))
    {
        if (unlink(path.c_str()) != 0)
        {
            SetLastErrorFromErrno("delete", path);
            return false;
        }
        return true;
    }
    if (recursive)
    {
        // A child that cannot go does not keep its siblings: as much of the tree goes
        // as can, and the failure of the first child that stayed is the one reported.
        std::vector<core::string> entries;
        // Lists one level only, since the Delete of each child handles its own subtree. The list
        // is complete before anything is removed.
        if (!Enumerate(path, entries, false))
            return false;
        core::string firstFailure;
        int firstFailureNumber = 0;
        for (const core::string& entry : entries)
        {
            if (!Delete(entry, true) && firstFailure.empty())
            {
                // Copied at once, because a later child may overwrite the record. The lock ends
                // with this block, before the next Delete, which may need it to store an error.
                Mutex::AutoLock lock(m_Mutex);
                firstFailure = m_LastError;
                firstFailureNumber = m_LastErrorNumber;
            }
        }
        // With children a, b and c where only b fails, a and c are gone, the directory stays, and
        // b's error is restored as the last one.
        if (!firstFailure.empty())
        {
            SetLastError(firstFailure, firstFailureNumber);
            return false;
        }
    }
    // Without recursive this is reached directly, and rmdir refuses a directory that still has
    // entries.
    if (rmdir(path.c_str()) != 0)
    {
        SetLastErrorFromErrno("delete directory", path);
        return false;
    }
    return true;
}

bool LocalFileSystem::Rename(const core::string& from, const core::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0)
    {
        SetLastErrorFromErrno("rename", from);
        return false;
    }
    return true;
}

bool LocalFileSystem::SetFlags(const core::string& path, uint32_t, uint32_t)
{
    // This platform has no backup exclusion attribute: the flags have no effect.
    if (!Exists(path))
    {
        SetLastError(FormatString("set flags '%s': no such file or directory", path.c_str()), ENOENT);
        return false;
    }
    return true;
}

bool LocalFileSystem::IsLocked(const core::string& path)
{
    struct stat st;
    if (!LStat(path, st))
        return false;
    // A directory counts as locked as soon as one regular file anywhere below it does. The list
    // already covers all levels, so only regular files are passed on to IsLocked.
    if (S_ISDIR(st.st_mode))
    {
        std::vector<core::string> entries;
        Enumerate(path, entries, true);
        for (const core::string& entry : entries)
        {
            struct stat est;
            if (LStat(entry, est) && S_ISREG(est.st_mode) && IsLocked(entry))
                return true;
        }
        return false;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    // A file that cannot be opened cannot be shown to be free: callers delete what
    // is not locked, so it counts as locked.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // An exclusive request conflicts with shared and exclusive locks alike, and LOCK_NB turns
    // waiting into EWOULDBLOCK. These locks belong to the open file, so one taken through another
    // open in this same process is noticed too.
    bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd); // also drops our own lock when we got it
    return locked;
}

bool LocalFileSystem::Enumerate(const core::string& path, std::vector<core::string>& out, bool recursive)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
    {
        SetLastErrorFromErrno("enumerate", path);
        return false;
    }
    while (struct dirent* entry = readdir(dir))
    {
        // Following these two entries would make the recursion run in circles or climb out of the
        // folder.
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        core::string child = PathJoin(path, core::string(entry->d_name));
        // A directory is added before its contents; otherwise the order is whatever readdir
        // delivers.
        out.push_back(child);
        struct stat st;
        if (recursive && LStat(child, st) && S_ISDIR(st.st_mode))
            Enumerate(child, out, true);
    }
    closedir(dir);
    return true;
}

FileStream* LocalFileSystem::Open(const core::string& path, FilePermission permission, uint32_t)
{
    int flags = O_CLOEXEC;
    switch (permission)
    {
    case kFileRead:
        flags |= O_RDONLY;
        break;
    case kFileWrite:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case kFileWriteNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    int fd;
    do
        fd = open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        SetLastErrorFromErrno("open", path);
        return nullptr;
    }
    struct stat st;
    // The system lets a directory be opened for reading, and only later reads would fail, so it is
    // refused here. The write modes need no such check, as open itself rejects a directory.
    if (permission == kFileRead && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        close(fd);
        SetLastError(FormatString("open '%s': is a directory", path.c_str()), EISDIR);
        return nullptr;
    }
    return EngineNew<PosixFileStream>(kMemFile, fd);
}

bool LocalFileSystem::CloseFile(FileStream* stream)
{
    if (stream == nullptr)
        return true;
    // Called explicitly because the destructor would drop the result. The stream is freed whatever
    // the outcome, so the caller must not use it again.
    bool ok = stream->Close();
    EngineDelete(stream, kMemFile);
    return ok;
}

// The backend in use.

static LocalFileSystem& LocalBackend()
{
    // Built on first use, so it is available even to code that runs during static initialization.
    static LocalFileSystem s_Local;
    return s_Local;
}

static FileSystemBackend* s_InstalledBackend = nullptr;

FileSystemBackend& GetFileSystemBackend()
{
    // Acquire pairs with the release in SetFileSystemBackend: a thread that sees a new pointer
    // also sees the backend fully constructed.
    FileSystemBackend* installed = __atomic_load_n(&s_InstalledBackend, __ATOMIC_ACQUIRE);
    return installed ? *installed : LocalBackend();
}

FileSystemBackend* SetFileSystemBackend(FileSystemBackend* backend)
{
    // The pointer is not owned, so an installed backend must outlive its use. The result is null
    // when the local one was in use, and passing that null back restores it.
    return __atomic_exchange_n(&s_InstalledBackend, backend, __ATOMIC_ACQ_REL);
}
