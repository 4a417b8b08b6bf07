#pragma once
// File operations by path, over the file-system backend: each makes the path
// absolute first (unless said otherwise) and asks the backend.
#include <cstddef>
#include <cstdint>
#include <set>

#include "Runtime/Core/Strings/CoreString.h"

bool CreateDirectory(const core::string& path);
// Creates a directory with its missing parents; true when it already exists,
// false when a file is in the way.
bool CreateDirectoryRecursive(const core::string& path);
bool IsDirectoryCreated(const core::string& path);
bool EnsureDirectoryExists(const core::string& path, bool recursive = true);
bool CreateFileIfMissing(const core::string& path);
bool DeletePathIfExists(const core::string& path, bool recursive);
bool PathExists(const core::string& path);
// Asks the file system without converting the path.
bool IsAbsoluteFilePath(const core::string& path);
bool IsFileLocked(const core::string& path);
bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t values);

enum FolderContentsMode
{
    kFolderContentsRelativeToCurrentDirectory = 0,
    kFolderContentsRelativeToBase = 1,
    kFolderContentsAsListed = 2,
};
typedef std::set<core::string> FolderContentNames;
bool GetFolderContentsAtPath(const core::string& path, FolderContentsMode mode, FolderContentNames& names,
                             const core::string& base = core::string());

// False when the file cannot be opened or its size is unknown; a short read
// leaves the string empty and returns false.
bool ReadStringFromFile(const core::string& path, core::string& out);
// Replaces the file as a whole: the bytes go to a temporary file in the same
// folder which is then renamed over the target, so a failure (false) leaves
// the old content intact.
bool WriteBytesToFile(const void* data, size_t size, const core::string& path);
// Reads exactly size bytes at the position (the path is used as given); false
// when fewer could be read.
bool ReadBytesFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size);

// A path longer than kMaxCurrentDirectoryLength is refused with an error and
// the current directory stays; an empty path clears it.
bool SetCurrentDirectory(const core::string& path);
core::string GetCurrentDirectory();
