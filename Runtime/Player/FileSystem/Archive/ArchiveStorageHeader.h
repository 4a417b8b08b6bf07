#pragma once
// The archive header as every signature fills it, the block list entry and the
// directory node.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

enum ArchiveHeaderFlags : uint32_t
{
    kArchiveCompressionMask = 0x3F,  // code of the info block
    kArchiveBlocksAndDirectoryInfoCombined = 0x40,
    kArchiveBlocksInfoAtTheEnd = 0x80,
    kArchiveOldWebPluginCompatibility = 0x100, // set by the reader, never stored
};

enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionMask = 0x3F,
    kArchiveBlockStreamed = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 0x1,
    kArchiveNodeSerializedFile = 0x4, // set by the legacy directory reader
};

extern const char* const kArchiveSignatureFS;      // "OrvixFS"
extern const char* const kArchiveSignatureWeb;     // "OrvixWeb"
extern const char* const kArchiveSignatureRaw;     // "OrvixRaw"
extern const char* const kArchiveSignatureArchive; // "OrvixArchive"

// The newest "OrvixFS" format version read; later ones are refused.
const uint32_t kArchiveMaxFormatVersion = 6;

struct ArchiveStorageHeader
{
    core::string signature;
    uint32_t formatVersion;
    core::string playerVersion;
    core::string engineVersion;
    uint64_t totalSize; // 0 when not known
    uint32_t compressedInfoSize;
    uint32_t uncompressedInfoSize;
    uint32_t flags;

    ArchiveStorageHeader() { InitDefaults(); }
    void InitDefaults();
    // The stored header's length for "OrvixFS" (and "OrvixWeb" version 6).
    uint64_t GetHeaderLength() const;
};

struct ArchiveBlockInfo
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    uint32_t GetCompression() const { return flags & kArchiveBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }
};

struct ArchiveNode
{
    uint64_t offset; // in the uncompressed data
    uint64_t size;
    uint32_t flags;
    core::string path;
};

typedef dynamic_array<ArchiveBlockInfo> ArchiveBlockList;
typedef dynamic_array<ArchiveNode> ArchiveNodeList;
