// Temporary file, fsync, rename, then fsync of the folder so the rename itself is durable.
#include "Platforms/iPhone/PlayerPrefs/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// Replaces a file by way of a temporary one: the parent folder is found or made, the bytes are
// written and flushed, and a rename puts them in place. A step that fails is logged through one
// helper that returns false, and once the temporary exists each failure also removes it.
bool Fail(const char* step, const core::string& path)
{
    // Copied first, because building the message may change errno.
    const int error = errno;
    WarningString(FormatString("Could not write '%s' (%s: %s).", path.c_str(), step, strerror(error)).c_str());
    return false;
}

// A write may take fewer bytes than asked: with 10 bytes and a first write of 4, the pointer moves
// on 4 and 6 remain. A call interrupted by a signal is repeated, and size 0 succeeds without
// writing.
bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives ".".
core::string ParentOf(const core::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return ".";
    return slash == 0 ? core::string("/") : path.substr(0, slash);
}
} // namespace

bool WriteFileAtomically(const core::string& path, const void* bytes, size_t size)
{
    const core::string folder = ParentOf(path);
    if (!PathExists(folder) && !CreateDirectoryRecursive(folder))
        return Fail("creating its folder", path);

    // One writer per process: the pid keeps two processes on the same file from sharing a temporary.
    const core::string temporary = FormatString("%s.tmp-%d", path.c_str(), static_cast<int>(getpid()));
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail("creating the temporary file", path);
    // The data must reach storage before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (!WriteAll(fd, static_cast<const char*>(bytes), size) || fsync(fd) != 0)
    {
        // Logged before close and unlink, which could overwrite errno.
        Fail("writing the temporary file", path);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0)
    {
        Fail("closing the temporary file", path);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        Fail("replacing the file", path);
        unlink(temporary.c_str());
        return false;
    }
    // The new file is already in place here, so a folder that cannot be opened does not change the
    // result.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
