// The four archive layouts. Big-endian throughout; strings end in a NUL.
#include "Runtime/Player/FileSystem/Archive/ArchiveFormat.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveByteSource.h"
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"

namespace
{
// The smallest stored directory node: offset, size, flags and an empty name.
const uint64_t kMinNodeBytes = 8 + 8 + 4 + 1;
const uint64_t kBlockEntryBytes = 10;
// LZ4 cannot expand a byte into more than 255; the slack covers the literals' tail.
const uint64_t kLz4MaxRatio = 255;

bool ReadNodes(ArchiveCursor& cursor, uint32_t count, ArchiveNodeList& nodes)
{
    if (uint64_t(count) * kMinNodeBytes > cursor.Remaining())
        return false;
    nodes.resize(count);
    for (ArchiveNode& node : nodes)
        if (!cursor.ReadU64(node.offset) || !cursor.ReadU64(node.size) || !cursor.ReadU32(node.flags) ||
            !cursor.ReadString(node.path))
            return false;
    return true;
}

bool NodesLieInData(const ArchiveNodeList& nodes, uint64_t total)
{
    for (const ArchiveNode& node : nodes)
        if (node.offset > total || node.size > total - node.offset)
            return false;
    return true;
}

ArchiveHeaderResult ReadInfoBlock(ArchiveByteSource& source, uint64_t archiveStart, ArchiveLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    const uint64_t length = source.Length();
    const uint64_t headerLength = header.GetHeaderLength();
    uint64_t infoPosition = archiveStart + headerLength;
    if (header.flags & kArchiveBlocksInfoAtTheEnd)
    {
        if (header.totalSize == 0 || header.totalSize < header.compressedInfoSize)
            return kArchiveHeaderReadError;
        infoPosition = archiveStart + header.totalSize - header.compressedInfoSize;
    }
    if (infoPosition > length || header.compressedInfoSize > length - infoPosition)
        return kArchiveHeaderReadError;

    const uint32_t compression = header.flags & kArchiveCompressionMask;
    dynamic_array<uint8_t> stored(kMemFile);
    stored.resize(header.compressedInfoSize);
    ArchiveCursor storedCursor(source, infoPosition, infoPosition + header.compressedInfoSize);
    if (!storedCursor.ReadBytes(stored.data(), stored.size()))
        return kArchiveHeaderReadError;

    dynamic_array<uint8_t> decoded(kMemFile);
    const dynamic_array<uint8_t>* info = &stored;
    if (compression != kCompressionNone)
    {
        IDecompressor* decompressor = CreateDecompressor(compression, kMemFile); // logs an unsupported code
        if (decompressor == nullptr)
            return kArchiveHeaderInvalid;
        if (header.uncompressedInfoSize > GetWholeDecodeLimit(compression, stored.size()))
        {
            EngineDelete(decompressor, kMemFile);
            return kArchiveHeaderReadError;
        }
        // For LZ4 one byte of room beyond the announced size shows a block that
        // decodes longer; LZMA stops where it is told to (and needs the exact size).
        decoded.resize(size_t(header.uncompressedInfoSize) + (compression == kCompressionLzma ? 0 : 1));
        size_t sourceSize = stored.size();
        size_t produced = decoded.size();
        const bool decodedOk = decompressor->Decompress(stored.data(), &sourceSize, decoded.data(), &produced);
        EngineDelete(decompressor, kMemFile);
        if (!decodedOk || produced != header.uncompressedInfoSize)
            return kArchiveHeaderReadError;
        decoded.resize(produced);
        info = &decoded;
    }

    MemoryByteSource infoSource(info->data(), info->size());
    ArchiveCursor cursor(infoSource, 0, info->size());
    uint32_t blockCount = 0;
    if (!cursor.ReadBytes(layout.infoPrefix, sizeof(layout.infoPrefix)) || !cursor.ReadU32(blockCount) ||
        uint64_t(blockCount) * kBlockEntryBytes > cursor.Remaining())
        return kArchiveHeaderReadError;
    layout.blocks.resize(blockCount);
    for (ArchiveBlockInfo& block : layout.blocks)
        if (!cursor.ReadU32(block.uncompressedSize) || !cursor.ReadU32(block.compressedSize) ||
            !cursor.ReadU16(block.flags))
            return kArchiveHeaderReadError;
    if (header.flags & kArchiveBlocksAndDirectoryInfoCombined)
    {
        uint32_t nodeCount = 0;
        if (!cursor.ReadU32(nodeCount) || !ReadNodes(cursor, nodeCount, layout.nodes))
            return kArchiveHeaderReadError;
        if (!NodesLieInData(layout.nodes, layout.GetUncompressedTotal()))
            return kArchiveHeaderInvalid;
    }
    layout.directoryKnown = true;
    layout.dataOffset = archiveStart + headerLength;
    if (!(header.flags & kArchiveBlocksInfoAtTheEnd))
        layout.dataOffset += header.compressedInfoSize;
    return kArchiveHeaderOk;
}

ArchiveHeaderResult ReadFSHeader(ArchiveByteSource& source, uint64_t archiveStart, ArchiveLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    ArchiveCursor cursor(source, archiveStart, source.Length());
    core::string signature;
    uint32_t flags = 0;
    if (!cursor.ReadString(signature) || !cursor.ReadU32(header.formatVersion))
        return kArchiveHeaderReadError;
    if (header.formatVersion > kArchiveMaxFormatVersion)
        return kArchiveHeaderInvalid;
    if (!cursor.ReadString(header.playerVersion) || !cursor.ReadString(header.engineVersion) ||
        !cursor.ReadU64(header.totalSize) || !cursor.ReadU32(header.compressedInfoSize) ||
        !cursor.ReadU32(header.uncompressedInfoSize) || !cursor.ReadU32(flags))
        return kArchiveHeaderReadError;
    if (header.uncompressedInfoSize < header.compressedInfoSize)
        return kArchiveHeaderInvalid;
    header.flags = flags | (header.flags & kArchiveOldWebPluginCompatibility);
    return ReadInfoBlock(source, archiveStart, layout);
}

// "OrvixWeb" (not version 6) and "OrvixRaw": one block holding everything.
ArchiveHeaderResult ReadLegacyHeader(ArchiveByteSource& source, uint64_t archiveStart, bool isWeb,
                                     ArchiveLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    ArchiveCursor cursor(source, archiveStart, source.Length());
    core::string signature;
    uint32_t headerSize = 0, count = 0, pairCount = 0;
    if (!cursor.ReadString(signature) || !cursor.ReadU32(header.formatVersion) ||
        !cursor.ReadString(header.playerVersion) || !cursor.ReadString(header.engineVersion))
        return kArchiveHeaderReadError;
    if (header.formatVersion >= 4 && !cursor.Skip(16 + 4))
        return kArchiveHeaderReadError;
    if (!cursor.Skip(4) || !cursor.ReadU32(headerSize) || !cursor.ReadU32(count) || !cursor.ReadU32(pairCount))
        return kArchiveHeaderReadError;
    if (count > pairCount || uint64_t(pairCount) * 8 > cursor.Remaining())
        return kArchiveHeaderReadError;
    uint32_t storedSize = 0, uncompressedSize = 0;
    for (uint32_t i = 0; i < pairCount; ++i)
        if (!cursor.ReadU32(storedSize) || !cursor.ReadU32(uncompressedSize))
            return kArchiveHeaderReadError;
    header.totalSize = 0;
    if (header.formatVersion >= 2)
    {
        uint32_t fileSize = 0;
        if (!cursor.ReadU32(fileSize))
            return kArchiveHeaderReadError;
        header.totalSize = fileSize;
    }
    if (header.formatVersion >= 3 && !cursor.Skip(4))
        return kArchiveHeaderReadError;

    header.compressedInfoSize = headerSize;
    header.uncompressedInfoSize = headerSize;
    header.flags = 0;
    layout.dataOffset = archiveStart + headerSize;
    if (pairCount > 0)
    {
        ArchiveBlockInfo block;
        block.uncompressedSize = uncompressedSize;
        block.compressedSize = isWeb && storedSize > 8 ? storedSize - 8 : storedSize;
        block.flags = uint16_t(kArchiveBlockStreamed | (isWeb ? uint32_t(kCompressionLzma) : 0u));
        layout.blocks.push_back(block);
    }
    layout.skipLzmaSizeField = isWeb;
    if (isWeb)
        return kArchiveHeaderOk; // the directory is inside the stream
    if (!ReadLegacyDirectory(source, layout.dataOffset, layout.GetUncompressedTotal(), layout.nodes))
        return kArchiveHeaderReadError;
    layout.directoryKnown = true;
    return kArchiveHeaderOk;
}

bool FitsUInt32(uint64_t value)
{
    return value <= 0xFFFFFFFFu;
}

ArchiveHeaderResult ReadArchiveFormatHeader(ArchiveByteSource& source, uint64_t archiveStart, ArchiveLayout& layout)
{
    ArchiveStorageHeader& header = layout.header;
    ArchiveCursor cursor(source, archiveStart, source.Length());
    core::string signature;
    uint64_t bodyPosition = 0;
    if (!cursor.ReadString(signature) || !cursor.ReadU64(bodyPosition))
        return kArchiveHeaderReadError;
    if (bodyPosition > cursor.End() - archiveStart || !cursor.Seek(archiveStart + bodyPosition))
        return kArchiveHeaderReadError;
    const uint64_t body = archiveStart + bodyPosition;
    uint32_t directoryPosition = 0, dataOffset = 0, nodeCount = 0, blockCount = 0;
    if (!cursor.ReadU32(header.formatVersion))
        return kArchiveHeaderReadError;
    if (header.formatVersion != 5)
        return kArchiveHeaderInvalid;
    if (!cursor.ReadString(header.playerVersion) || !cursor.ReadString(header.engineVersion) ||
        !cursor.Skip(16 + 4 + 4) || !cursor.ReadU32(directoryPosition) || !cursor.Seek(body + directoryPosition) ||
        body + directoryPosition < body)
        return kArchiveHeaderReadError;
    if (!cursor.ReadU32(dataOffset) || !cursor.ReadU32(nodeCount) || !ReadNodes(cursor, nodeCount, layout.nodes) ||
        !cursor.ReadU32(blockCount))
        return kArchiveHeaderReadError;
    header.compressedInfoSize = dataOffset;
    header.uncompressedInfoSize = dataOffset;
    header.flags = kArchiveBlocksAndDirectoryInfoCombined;
    if (blockCount > 0)
    {
        const uint64_t tableBytes = 8 + uint64_t(blockCount) * 8 + (uint64_t(blockCount) + 1) * 16;
        if (tableBytes > cursor.Remaining())
            return kArchiveHeaderReadError;
        layout.blocks.resize(blockCount);
        uint64_t previous = 0;
        if (!cursor.ReadU64(previous))
            return kArchiveHeaderReadError;
        for (ArchiveBlockInfo& block : layout.blocks)
        {
            uint64_t end = 0;
            if (!cursor.ReadU64(end))
                return kArchiveHeaderReadError;
            if (end < previous || !FitsUInt32(end - previous))
                return kArchiveHeaderInvalid;
            block.uncompressedSize = uint32_t(end - previous);
            previous = end;
        }
        uint64_t position = 0;
        uint32_t code = 0, streamed = 0;
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t next = 0;
            if (!cursor.ReadU64(next) || !cursor.ReadU32(code) || !cursor.ReadU32(streamed))
                return kArchiveHeaderReadError;
            if (i > 0)
            {
                if (next < position || !FitsUInt32(next - position))
                    return kArchiveHeaderInvalid;
                layout.blocks[i - 1].compressedSize = uint32_t(next - position);
            }
            if (i < blockCount)
                layout.blocks[i].flags =
                    uint16_t((code & kArchiveBlockCompressionMask) | ((streamed & 1) ? uint32_t(kArchiveBlockStreamed) : 0u));
            position = next;
        }
    }
    if (!NodesLieInData(layout.nodes, layout.GetUncompressedTotal()))
        return kArchiveHeaderInvalid;
    layout.directoryKnown = true;
    layout.dataOffset = archiveStart + dataOffset;
    return kArchiveHeaderOk;
}
} // namespace

ArchiveLayout::ArchiveLayout() : blocks(kMemFile), nodes(kMemFile)
{
    Reset();
}

void ArchiveLayout::Reset()
{
    header.InitDefaults();
    memset(infoPrefix, 0, sizeof(infoPrefix));
    blocks.clear();
    nodes.clear();
    directoryKnown = false;
    dataOffset = 0;
    skipLzmaSizeField = false;
}

uint64_t ArchiveLayout::GetUncompressedTotal() const
{
    uint64_t total = 0;
    for (const ArchiveBlockInfo& block : blocks)
        total += block.uncompressedSize;
    return total;
}

uint64_t GetWholeDecodeLimit(uint32_t compression, uint64_t storedSize)
{
    switch (compression)
    {
    case kCompressionNone:
        return storedSize;
    case kCompressionLz4:
    case kCompressionLz4HC:
        return storedSize * kLz4MaxRatio + 64 < kMaxWholeBlockSize ? storedSize * kLz4MaxRatio + 64
                                                                   : kMaxWholeBlockSize;
    case kCompressionLzma:
        return kMaxWholeBlockSize;
    default:
        return 0;
    }
}

bool IsLegacySerializedFileName(const core::string& path)
{
    const char* text = path.c_str();
    const char* slash = strrchr(text, '/');
    const char* name = slash ? slash + 1 : text;
    const char* dot = strrchr(name, '.');
    if (dot == nullptr)
        return true;
    return strcmp(dot + 1, "assets") == 0 || strcmp(dot + 1, "sharedAssets") == 0;
}

bool ReadLegacyDirectory(ArchiveByteSource& source, uint64_t position, uint64_t uncompressedTotal,
                         ArchiveNodeList& nodes)
{
    // Path, offset and size: at least a NUL and two words per file.
    const uint64_t kMinLegacyNodeBytes = 1 + 4 + 4;
    ArchiveCursor cursor(source, position, source.Length());
    uint32_t count = 0;
    if (!cursor.ReadU32(count) || uint64_t(count) * kMinLegacyNodeBytes > cursor.Remaining())
        return false;
    ArchiveNodeList read(kMemFile);
    read.resize(count);
    for (ArchiveNode& node : read)
    {
        uint32_t offset = 0, size = 0;
        if (!cursor.ReadString(node.path) || !cursor.ReadU32(offset) || !cursor.ReadU32(size))
            return false;
        node.offset = offset;
        node.size = size;
        node.flags = IsLegacySerializedFileName(node.path) ? uint32_t(kArchiveNodeSerializedFile) : 0u;
    }
    if (!NodesLieInData(read, uncompressedTotal))
        return false;
    nodes.swap(read);
    return true;
}

ArchiveHeaderResult ReadArchiveLayout(ArchiveByteSource& source, uint64_t archiveStart, ArchiveLayout& layout)
{
    layout.Reset();
    ArchiveCursor cursor(source, archiveStart, source.Length());
    core::string signature;
    if (!cursor.ReadString(signature))
        return kArchiveHeaderReadError;
    ArchiveStorageHeader& header = layout.header;
    header.signature = signature;
    if (signature == kArchiveSignatureFS)
        return ReadFSHeader(source, archiveStart, layout);
    if (signature == kArchiveSignatureArchive)
        return ReadArchiveFormatHeader(source, archiveStart, layout);
    if (signature == kArchiveSignatureRaw)
        return ReadLegacyHeader(source, archiveStart, false, layout);
    if (signature == kArchiveSignatureWeb)
    {
        uint32_t version = 0;
        if (!cursor.ReadU32(version))
            return kArchiveHeaderReadError;
        if (version != 6)
            return ReadLegacyHeader(source, archiveStart, true, layout);
        header.signature = kArchiveSignatureFS;
        header.flags = kArchiveOldWebPluginCompatibility;
        return ReadFSHeader(source, archiveStart, layout);
    }
    return kArchiveHeaderInvalid;
}
