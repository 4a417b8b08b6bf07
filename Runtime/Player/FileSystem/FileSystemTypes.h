#pragma once
// The vocabulary every file-system handler shares: open modes, seek origins,
// lock kinds, the error codes an entry keeps, and the record of one item of a
// directory listing.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/DateTime.h"

enum FileOpenMode : int32_t
{
    kFileModeRead = 0,
    kFileModeWrite = 1,     // create or truncate
    kFileModeReadWrite = 2, // open existing, else create
    kFileModeAppend = 3,    // create if missing, position at the end
};

// Any other value seeks from the beginning.
enum FileOrigin : int32_t
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// The values of the system's advisory-lock call.
enum FileLockType : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

enum FileError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorFailure = 14,
    kFileErrorNotSupported = 15,
};

// Paths live inline in entries so that building one allocates nothing.
const size_t kFileEntryPathSize = 1040;
const size_t kMaxFileEntryPathLength = kFileEntryPathSize - 1;

// An item that matches any set bit is dropped; a dropped directory is not descended into.
enum FileEnumerateFilter : uint32_t
{
    kEnumerateSkipHiddenFiles = 0x02,
    kEnumerateSkipHiddenDirectories = 0x04,
    kEnumerateSkipVisibleFiles = 0x08,
    kEnumerateSkipVisibleDirectories = 0x10,
    kEnumerateSkipIgnoredNames = 0x20,   // ".name", "cvs" in any case, "name~"
    kEnumerateSkipTemporaryFiles = 0x40, // files ending in ".tmp" in any case
};

struct FileEntryInfo
{
    char path[kFileEntryPathSize];
    DateTime modified; // 0 where the handler keeps none
    bool isDirectory;
    bool isSymbolicLink;
    bool isHidden; // the name begins with a dot
};

typedef dynamic_array<FileEntryInfo> FileEntryInfoArray;

// Whether the filter drops an item of this name (its last path component).
bool IsDroppedByEnumerateFilter(const char* name, bool isDirectory, uint32_t filter);

// Copies a path of the given length into an entry-sized buffer. A path too long
// for it is refused (false, buffer emptied) rather than cut, so that a
// shortened path can never name a different file.
bool CopyEntryPath(char (&destination)[kFileEntryPathSize], const char* path, size_t length);
