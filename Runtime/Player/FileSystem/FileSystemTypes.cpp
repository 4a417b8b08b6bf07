// Shared helpers of the handlers: the listing filter and the checked path copy.
#include "Runtime/Player/FileSystem/FileSystemTypes.h"

#include <cstring>

#include "Runtime/Core/Strings/StringCompare.h"

// Decides which listed names a filter drops, and copies paths into the fixed buffer of an entry
// without shortening them.
static bool EndsWithNoCase(const char* name, size_t length, const char* suffix)
{
    return EndsWithCaseInsensitive(name, length, suffix, strlen(suffix));
}

bool IsDroppedByEnumerateFilter(const char* name, bool isDirectory, uint32_t filter)
{
    if (filter == 0)
        return false;
    const size_t length = strlen(name);
    const bool hidden = name[0] == '.';
    // The item's kind and leading dot select a single bit to test: for a directory named ".git"
    // that is 0x04, so a filter of 0x02 keeps it.
    const uint32_t hiddenBit = isDirectory ? kEnumerateSkipHiddenDirectories : kEnumerateSkipHiddenFiles;
    const uint32_t visibleBit = isDirectory ? kEnumerateSkipVisibleDirectories : kEnumerateSkipVisibleFiles;
    if (filter & (hidden ? hiddenBit : visibleBit))
        return true;
    // The length test keeps an empty name from reading name[-1].
    if ((filter & kEnumerateSkipIgnoredNames) &&
        (hidden || CompareCaseInsensitive(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~')))
        return true;
    if ((filter & kEnumerateSkipTemporaryFiles) && !isDirectory && EndsWithNoCase(name, length, ".tmp"))
        return true;
    return false;
}

bool CopyEntryPath(char (&destination)[kFileEntryPathSize], const char* path, size_t length)
{
    if (length > kMaxFileEntryPathLength)
    {
        destination[0] = '\0';
        return false;
    }
    memcpy(destination, path, length);
    destination[length] = '\0';
    // The last byte is zeroed even for short paths, so the buffer stays terminated whatever is
    // later written before it.
    destination[kMaxFileEntryPathLength] = '\0';
    return true;
}
