#pragma once
// Parsing of the archive header, the info block (block list and directory) and
// the legacy directory, for all four signatures. Every count, length and
// position from the file is checked against the bytes that could hold it
// before anything is sized by it.
#include <cstdint>

#include "Runtime/Player/FileSystem/Archive/ArchiveStorageHeader.h"

class ArchiveByteSource;

enum ArchiveHeaderResult : int32_t
{
    kArchiveHeaderInvalid = -1,
    kArchiveHeaderOk = 0,
    kArchiveHeaderReadError = 1,
};

// Blocks (and info blocks) decoded in one piece are never larger than this.
const uint64_t kMaxWholeBlockSize = 256u * 1024u * 1024u;

struct ArchiveLayout
{
    ArchiveStorageHeader header;
    uint8_t infoPrefix[16];
    ArchiveBlockList blocks;
    ArchiveNodeList nodes;
    bool directoryKnown;
    // Where the first block's stored bytes begin, from the start of the source.
    uint64_t dataOffset;
    // Legacy "OrvixWeb": the stand-alone LZMA stream carries an 8-byte size field to skip.
    bool skipLzmaSizeField;

    ArchiveLayout();
    void Reset();
    uint64_t GetUncompressedTotal() const;
};

ArchiveHeaderResult ReadArchiveLayout(ArchiveByteSource& source, uint64_t archiveStart, ArchiveLayout& layout);

// The legacy directory at the start of the uncompressed data; false while the
// bytes end before it does, or when a file lies outside the data.
bool ReadLegacyDirectory(ArchiveByteSource& source, uint64_t position, uint64_t uncompressedTotal,
                         ArchiveNodeList& nodes);

// Node flag 0x4 of the legacy directory: no extension, or exactly "assets" or "sharedAssets".
bool IsLegacySerializedFileName(const core::string& path);

// A bound on what the code's decoder can make of the stored bytes (0 when it
// cannot be decoded in one piece at all): guards allocations sized from headers.
uint64_t GetWholeDecodeLimit(uint32_t compression, uint64_t storedSize);
