// Streamed texture range checks: path containment and byte-range bounds.
#include "Runtime/Graphics/Texture/StreamedTextureRange.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

// Decides whether a streamed pixel range may be read. ResolveStreamedTextureRead collects the
// absolute path, file length and archive answer into a StreamedTextureRange, and
// IsStreamedTextureRangeValid checks path, stored size and file end in that order, stopping at the
// first failure. NormalizeAbsolutePath works on text alone, turning "/a/./b//../c" into "/a/c", so
// that containment can be a prefix comparison.
bool NormalizeAbsolutePath(const core::string& path, core::string& normalized)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::vector<core::string> parts;
    size_t start = 1;
    // start may equal the size, for "/" or after a trailing slash; substr then gives an empty
    // part, which is skipped.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == core::string::npos)
            end = path.size();
        core::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (parts.empty())
                return false;
            parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        start = end + 1;
    }
    normalized.clear();
    for (const core::string& part : parts)
    {
        normalized += "/";
        normalized += part;
    }
    if (normalized.empty())
        normalized = "/";
    return true;
}

bool IsStreamedTextureRangeValid(const StreamedTextureRange& range, const core::string& dataFolder,
                                 bool inMountedArchive, const char*& reason)
{
    if (!inMountedArchive)
    {
        core::string path, folder;
        // The length test comes before memcmp so that the comparison stays inside path. The
        // separator test stops the folder "/data" from accepting "/database/x"; the root folder
        // already ends in its separator.
        if (!NormalizeAbsolutePath(range.absolutePath, path) || !NormalizeAbsolutePath(dataFolder, folder) ||
            path.size() <= folder.size() + 1 || std::memcmp(path.c_str(), folder.c_str(), folder.size()) != 0 ||
            (folder != "/" && path[folder.size()] != '/'))
        {
            reason = "the resource file lies outside the data folder";
            return false;
        }
    }
    if (range.storedSize < range.readSize)
    {
        reason = "the stored size is smaller than the pixels to read";
        return false;
    }
    // Sizes are 64-bit so an offset near the 32-bit limit cannot wrap around.
    if (range.offset > range.fileSize || range.readSize > range.fileSize - range.offset)
    {
        reason = "the range reaches past the end of the resource file";
        return false;
    }
    return true;
}

bool ResolveStreamedTextureRead(const core::string& path, uint64_t offset, uint64_t readSize, uint64_t storedSize,
                                core::string& absolutePath, const char*& reason)
{
    StreamedTextureRange range;
    range.absolutePath = PathToAbsolute(path);
    range.offset = offset;
    range.readSize = readSize;
    range.storedSize = storedSize;
    range.fileSize = GetFileLength(range.absolutePath);
    bool inArchive = false;
    // Without the null test, a path with no handler would compare equal to an absent archive
    // handler and skip the folder check.
    if (FileSystem* fileSystem = GetFileSystemPtr())
        inArchive = fileSystem->GetArchiveHandler() != nullptr &&
                    fileSystem->FindHandler(range.absolutePath.c_str()) == fileSystem->GetArchiveHandler();
    if (!IsStreamedTextureRangeValid(range, TextureHookStreamingDataFolder(), inArchive, reason))
        return false;
    // Written only on success; after a failure the caller's string is unchanged.
    absolutePath = range.absolutePath;
    return true;
}
