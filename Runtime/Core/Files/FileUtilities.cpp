// Whole-file writes never write in place: a crash or a full disk halfway
// through must not leave a truncated file where a good one was.
#include "Runtime/Core/Files/FileUtilities.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "Runtime/Core/Files/FileSystemBackend.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Carries out path operations by asking whichever backend is installed at the time of the call;
// nothing is cached between calls except the counter for temporary names. The directory functions
// look at what exists first and create only what is missing, so repeating a call is harmless.
// Whole-file reads take the size, then insist on getting that many bytes. Whole-file writes go
// through a temporary sibling that is written, synced, closed and only then renamed, and that
// order is what protects the old content.
static core::string Absolute(const core::string& path)
{
    return GetFileSystemBackend().ToAbsolute(path);
}

bool CreateDirectory(const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string absolute = fs.ToAbsolute(path);
    // Something already there decides the result: a directory is success, a file of that name is
    // failure.
    if (fs.Exists(absolute))
        return fs.IsDir(absolute);
    if (fs.CreateAsDir(absolute))
        return true;
    PrintConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", absolute.c_str(), fs.GetLastError().c_str(),
                 fs.GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string absolute = fs.ToAbsolute(path);
    if (fs.Exists(absolute))
        return fs.IsDir(absolute);
    // Climbs until an existing ancestor is found, then creates on the way back. For /a/b/c with
    // only /a present, the call for /a/b finds /a, makes b, and then c is made here. An empty
    // parent, or one equal to the path itself, ends the climb.
    core::string parent = PathParent(absolute);
    if (!parent.empty() && parent != absolute && !CreateDirectoryRecursive(parent))
        return false;
    // Another thread or process may have made it meanwhile.
    return fs.CreateAsDir(absolute) || fs.IsDir(absolute);
}

bool IsDirectoryCreated(const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    return fs.IsDir(fs.ToAbsolute(path));
}

bool EnsureDirectoryExists(const core::string& path, bool recursive)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string absolute = fs.ToAbsolute(path);
    if (fs.Exists(absolute))
        return fs.IsDir(absolute);
    return recursive ? CreateDirectoryRecursive(absolute) : CreateDirectory(absolute);
}

// An existing file is left untouched and counts as success; a directory at the path gives false.
bool CreateFileIfMissing(const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string absolute = fs.ToAbsolute(path);
    if (fs.Exists(absolute))
        return !fs.IsDir(absolute);
    return fs.CreateAsFile(absolute);
}

// False covers both cases, nothing at the path and a delete that failed.
bool DeletePathIfExists(const core::string& path, bool recursive)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string absolute = fs.ToAbsolute(path);
    if (!fs.Exists(absolute))
        return false;
    return fs.Delete(absolute, recursive);
}

bool PathExists(const core::string& path)
{
    // Made absolute, an empty path would stand for the current directory and be reported as
    // existing.
    if (path.empty())
        return false;
    return GetFileSystemBackend().Exists(Absolute(path));
}

bool IsAbsoluteFilePath(const core::string& path)
{
    return GetFileSystemBackend().IsAbsolute(path);
}

bool IsFileLocked(const core::string& path)
{
    return GetFileSystemBackend().IsLocked(path);
}

bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t values)
{
    return GetFileSystemBackend().SetFlags(Absolute(path), mask, values);
}

// The path relative to root when it lies below root, else unchanged.
static core::string RelativeTo(const core::string& path, const core::string& root)
{
    if (root.empty())
        return path;
    // A trailing slash on the root is not counted, so "/data" and "/data/" both give length 5.
    // "/data/a.txt" has a slash at index 5 and becomes "a.txt"; "/database/x" has a 'b' there and
    // stays whole. The root itself also stays unchanged, as nothing would be left of it.
    size_t rootLength = root.size() - (root.back() == '/' ? 1 : 0);
    if (path.size() > rootLength + 1 && strncmp(path.c_str(), root.c_str(), rootLength) == 0 && path[rootLength] == '/')
        return core::string(path.c_str() + rootLength + 1, path.size() - rootLength - 1, kMemString);
    return path;
}

bool GetFolderContentsAtPath(const core::string& path, FolderContentsMode mode, FolderContentNames& names,
                             const core::string& base)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    std::vector<core::string> entries;
    fs.Enumerate(fs.ToAbsolute(path), entries, false);

    core::string root;
    if (mode == kFolderContentsRelativeToCurrentDirectory)
        root = fs.ToAbsolute(core::string());
    else if (mode == kFolderContentsRelativeToBase)
        root = base;
    // Names are added to what the set already holds; it is not cleared first, and equal names
    // merge.
    for (const core::string& entry : entries)
        names.insert(mode == kFolderContentsAsListed ? entry : RelativeTo(entry, root));
    return true;
}

bool ReadStringFromFile(const core::string& path, core::string& out)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    FileStream* stream = fs.Open(fs.ToAbsolute(path), kFileRead, 0);
    if (stream == nullptr)
        return false;
    int64_t size = stream->GetSize();
    if (size < 0)
    {
        fs.CloseFile(stream);
        return false;
    }
    out.resize(size_t(size));
    uint64_t read = 0;
    // A file that shrank after its size was taken delivers fewer bytes, which counts as failure
    // even though the read itself reported none.
    bool ok = stream->Read(uint64_t(size), out.begin(), &read) && read == uint64_t(size);
    fs.CloseFile(stream);
    if (!ok)
        out.clear();
    return ok;
}

// A name beside the target that no other writer picks.
static core::string TemporarySibling(const core::string& target)
{
    static std::atomic<uint32_t> s_Counter{0};
    uint32_t count = s_Counter.fetch_add(1, std::memory_order_relaxed);
    // The process id separates processes, the counter separates threads and calls within one, and
    // the time separates runs that get the same process id. The name extends the target's own
    // path, so both lie in one folder and the rename stays within one file system.
    return FormatString("%s.tmp-%d-%u-%lx", target.c_str(), int(getpid()), count, (unsigned long)time(nullptr));
}

bool WriteBytesToFile(const void* data, size_t size, const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    core::string target = fs.ToAbsolute(path);

    core::string temporary;
    FileStream* stream = nullptr;
    // kFileWriteNew refuses a name already taken, and each attempt draws a new counter value, so a
    // leftover temporary file is stepped over and not overwritten.
    for (int attempt = 0; attempt < 3 && stream == nullptr; ++attempt)
    {
        temporary = TemporarySibling(target);
        stream = fs.Open(temporary, kFileWriteNew, 0);
    }
    if (stream == nullptr)
        return false;

    uint64_t written = 0;
    bool ok = stream->Write(uint64_t(size), data, &written) && written == uint64_t(size);
    // The data must reach the device before the rename; otherwise a crash could leave the target's
    // name on a file whose content was never stored.
    ok = ok && stream->Sync();
    // CloseFile stands first in the expression so that the stream is released even after a failed
    // write. A failed close also prevents the rename.
    ok = fs.CloseFile(stream) && ok;
    if (ok && !fs.Rename(temporary, target))
        ok = false;
    if (!ok)
    {
        // Taken before the delete, which may record an error of its own.
        core::string reason = fs.GetLastError();
        fs.Delete(temporary, false);
        ErrorString(FormatString("Writing '%s' failed; the previous file was kept: %s", target.c_str(), reason.c_str())
                        .c_str());
    }
    return ok;
}

bool ReadBytesFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    FileStream* stream = fs.Open(path, kFileRead, 0);
    if (stream == nullptr)
        return false;
    uint64_t read = 0;
    // Reaching the end of the file is not an error to the stream, so the count has to be compared
    // as well.
    bool ok = stream->ReadAt(position, size, buffer, &read) && read == size;
    fs.CloseFile(stream);
    return ok;
}

bool SetCurrentDirectory(const core::string& path)
{
    FileSystemBackend& fs = GetFileSystemBackend();
    if (fs.SetCurrentDirectory(path))
        return true;
    ErrorString(fs.GetLastError().c_str());
    return false;
}

core::string GetCurrentDirectory()
{
    return GetFileSystemBackend().GetCurrentDirectory();
}
