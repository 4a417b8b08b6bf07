#pragma once
// Checks a texture's streamed pixel range before anything is read: the resource
// file must lie inside the data folder or a mounted archive, and the range must
// fit both the size the texture stored and the file.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

struct StreamedTextureRange
{
    core::string absolutePath; // the stored path after the file system made it absolute
    uint64_t offset = 0;
    uint64_t readSize = 0;   // bytes the upload will read (the mip chain it uploads)
    uint64_t storedSize = 0; // the size stored with the texture
    uint64_t fileSize = 0;
};

// `inMountedArchive` is the file system's answer for the path. On failure
// `reason` names the check that failed.
bool IsStreamedTextureRangeValid(const StreamedTextureRange& range, const core::string& dataFolder,
                                 bool inMountedArchive, const char*& reason);
// Lexical normalisation of an absolute path ("." and ".." resolved); false when
// ".." climbs above the root or the path is not absolute.
bool NormalizeAbsolutePath(const core::string& path, core::string& normalized);

// The streamed read of a texture checked against the file system: the path made
// absolute, the data folder from the texture hooks, the mounted archive and the
// file's length. On success absolutePath is the file to read.
bool ResolveStreamedTextureRead(const core::string& path, uint64_t offset, uint64_t readSize, uint64_t storedSize,
                                core::string& absolutePath, const char*& reason);
