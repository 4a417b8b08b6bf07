// Path helpers: absolute path first, then an entry bound to the claiming handler.
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

// Turns each path absolute and then either asks a temporary entry bound to it or hands it to the
// file system for deletion; without a file system the answers are false or 0.
core::string PathToAbsolute(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path.c_str()) : path;
}

bool IsFileCreated(const core::string& path)
{
    FileEntry entry(PathToAbsolute(path));
    // An unbound entry fails the second test, so it counts as missing.
    return !entry.IsDirectory() && entry.Exists();
}

uint64_t GetFileLength(const core::string& path)
{
    FileEntry entry(PathToAbsolute(path));
    return entry.Size();
}

bool DeleteFileOrDirectory(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr && fileSystem->Delete(PathToAbsolute(path).c_str(), true);
}
