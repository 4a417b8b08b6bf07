// The writer mirrors the reader's layouts field by field; see ArchiveFormat.cpp.
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"

#include <algorithm>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma/LzmaEnc.h>

#include "Runtime/Player/FileSystem/Compression/LzmaAllocator.h"

void ArchiveBytes::U16(uint16_t v)
{
    U8(uint8_t(v >> 8));
    U8(uint8_t(v));
}

// Most significant byte first: 0x01020304 is appended as 01 02 03 04.
void ArchiveBytes::U32(uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        U8(uint8_t(v >> shift));
}

void ArchiveBytes::U64(uint64_t v)
{
    U32(uint32_t(v >> 32));
    U32(uint32_t(v));
}

void ArchiveBytes::String(const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    U8(0);
}

// Overwrites four bytes already written, to fill in a size or offset learnt later. It never grows
// the buffer, so position + 4 must not pass its end.
void ArchiveBytes::PutU32At(size_t position, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[position + i] = uint8_t(v >> (24 - 8 * i));
}

void ArchiveBytes::PutU64At(size_t position, uint64_t v)
{
    PutU32At(position, uint32_t(v >> 32));
    PutU32At(position + 4, uint32_t(v));
}

namespace
{
// Puts the five property bytes, then optionally the uncompressed size, then the coded data into
// out. On failure out keeps what it held.
bool LzmaEncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out, bool standAloneSize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = 1 << 20;
    // Data that does not compress can come out longer than it went in, hence the spare room: 2048
    // bytes get a 4096-byte buffer. codedSize goes in as that capacity and comes back as the
    // length used.
    std::vector<uint8_t> coded(size + size / 2 + 1024);
    SizeT codedSize = coded.size();
    Byte properties[LZMA_PROPS_SIZE];
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    if (LzmaEncode(coded.data(), &codedSize, data, size, &props, properties, &propertiesSize, 0, nullptr,
                   GetLzmaFileAllocator(), GetLzmaFileAllocator()) != SZ_OK)
        return false;
    out.assign(properties, properties + LZMA_PROPS_SIZE);
    // The size is eight bytes with the lowest first, unlike the big-endian fields elsewhere: 300
    // becomes 2C 01 and six zeros.
    if (standAloneSize)
        for (int i = 0; i < 8; ++i)
            out.push_back(uint8_t(uint64_t(size) >> (8 * i)));
    out.insert(out.end(), coded.begin(), coded.begin() + codedSize);
    return true;
}

// One directory node, shared by the block layouts. The offset counts from the start of the
// uncompressed data, not of the archive. A node takes 20 bytes plus the path and its NUL, so
// "level0" takes 27.
void WriteNode(ArchiveBytes& out, uint64_t offset, const ArchiveWriterFile& file)
{
    out.U64(offset);
    out.U64(file.data.size());
    out.U32(file.flags);
    out.String(file.path);
}

// Joins the files without padding. The directory loops add up sizes in the same order, and their
// offsets are right only because of that.
std::string Concatenate(const std::vector<ArchiveWriterFile>& files)
{
    std::string data;
    for (const ArchiveWriterFile& file : files)
        data += file.data;
    return data;
}

// The low six bits of flags hold the compression code and 0x40 marks a streamed block, so streamed
// LZMA is 0x41.
struct EncodedBlock
{
    uint32_t uncompressedSize;
    std::vector<uint8_t> stored;
    uint16_t flags;
};

std::vector<EncodedBlock> EncodeBlocks(const std::string& data, const ArchiveWriterOptions& options)
{
    std::vector<EncodedBlock> blocks;
    // A block size of zero would leave the loop below at the same start forever, so at least one
    // byte is taken per block.
    const uint32_t blockSize = std::max<uint32_t>(options.blockSize, 1);
    for (size_t start = 0; start < data.size(); start += blockSize)
    {
        const size_t size = std::min<size_t>(blockSize, data.size() - start);
        EncodedBlock block;
        block.uncompressedSize = uint32_t(size);
        block.flags = uint16_t(options.blockCompression | (options.streamedBlocks ? 0x40 : 0));
        CompressArchiveBlock(options.blockCompression, reinterpret_cast<const uint8_t*>(data.data()) + start, size,
                             block.stored);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// The info block is built and compressed before the header, because the header carries both its
// stored and its uncompressed size. Empty data gives a block count of zero.
std::vector<uint8_t> WriteFS(const std::vector<ArchiveWriterFile>& files, const ArchiveWriterOptions& options)
{
    const std::vector<EncodedBlock> blocks = EncodeBlocks(Concatenate(files), options);
    ArchiveBytes info;
    for (int i = 0; i < 16; ++i)
        info.U8(uint8_t(i));
    info.U32(uint32_t(blocks.size()));
    for (const EncodedBlock& block : blocks)
    {
        info.U32(block.uncompressedSize);
        info.U32(uint32_t(block.stored.size()));
        info.U16(block.flags);
    }
    if (options.withDirectory)
    {
        info.U32(uint32_t(files.size()));
        uint64_t offset = 0;
        for (const ArchiveWriterFile& file : files)
        {
            WriteNode(info, offset, file);
            offset += file.data.size();
        }
    }
    std::vector<uint8_t> storedInfo;
    CompressArchiveBlock(options.infoCompression, info.bytes.data(), info.bytes.size(), storedInfo);

    const bool oldWeb = options.signature == "OrvixWeb";
    ArchiveBytes out;
    out.String(options.signature);
    out.U32(options.formatVersion);
    out.String(options.playerVersion);
    out.String(options.engineVersion);
    // The strings before this field vary in length, so its position is noted here and the zero is
    // replaced once the archive is complete.
    const size_t totalSizeAt = out.bytes.size();
    out.U64(0);
    out.U32(uint32_t(storedInfo.size()));
    out.U32(uint32_t(info.bytes.size()));
    // Low bits hold the info block's code, 0x40 says a directory is included and 0x80 that the
    // info block follows the data. LZ4HC with a directory at the end gives 0xC3.
    out.U32(options.infoCompression | (options.withDirectory ? 0x40 : 0) | (options.infoAtEnd ? 0x80 : 0));
    if (oldWeb)
        out.U8(0); // the old web layout keeps the info block one byte further
    if (!options.infoAtEnd)
        out.Append(storedInfo);
    for (const EncodedBlock& block : blocks)
        out.Append(block.stored);
    if (options.infoAtEnd)
        out.Append(storedInfo);
    out.PutU64At(totalSizeAt, out.bytes.size());
    return out.bytes;
}

// Offsets here count from the start of the directory itself, so the first file begins at the
// directory's size: a count of 4 bytes, then path, NUL and 8 bytes per file. A single file "a"
// starts at 4 + 1 + 1 + 8 = 14.
void WriteLegacyDirectory(ArchiveBytes& out, const std::vector<ArchiveWriterFile>& files)
{
    size_t directorySize = 4;
    for (const ArchiveWriterFile& file : files)
        directorySize += file.path.size() + 1 + 8;
    out.U32(uint32_t(files.size()));
    uint64_t offset = directorySize;
    for (const ArchiveWriterFile& file : files)
    {
        out.String(file.path);
        out.U32(uint32_t(offset));
        out.U32(uint32_t(file.data.size()));
        offset += file.data.size();
    }
}

// Directory and file data form one block, stored as it is or, for web archives, as one LZMA stream
// with its size in front. The block size, compression and info block options and the files' flags
// have no effect here.
std::vector<uint8_t> WriteLegacy(const std::vector<ArchiveWriterFile>& files, const ArchiveWriterOptions& options)
{
    const bool isWeb = options.signature == "OrvixWeb";
    ArchiveBytes data;
    WriteLegacyDirectory(data, files);
    for (const ArchiveWriterFile& file : files)
        data.bytes.insert(data.bytes.end(), file.data.begin(), file.data.end());
    std::vector<uint8_t> stored = data.bytes;
    if (isWeb)
        LzmaEncodeBlock(data.bytes.data(), data.bytes.size(), stored, true);

    ArchiveBytes out;
    out.String(options.signature);
    out.U32(options.formatVersion);
    out.String(options.playerVersion);
    out.String(options.engineVersion);
    // The header grows with the version: 20 more bytes from version 4, the file size from 2 and
    // one more field from 3. Each test must agree with the version written above.
    if (options.formatVersion >= 4)
        for (int i = 0; i < 20; ++i)
            out.U8(0);
    out.U32(0);
    const size_t headerSizeAt = out.bytes.size();
    out.U32(0);
    out.U32(1); // count, not above the pair count
    out.U32(1);
    out.U32(uint32_t(stored.size()));
    out.U32(uint32_t(data.bytes.size()));
    const size_t fileSizeAt = out.bytes.size();
    if (options.formatVersion >= 2)
        out.U32(0);
    if (options.formatVersion >= 3)
        out.U32(0);
    // Must come before the stored data is appended: at this moment the length of out is the header
    // size, which is also where the data begins.
    out.PutU32At(headerSizeAt, uint32_t(out.bytes.size()));
    out.Append(stored);
    // Version 1 has no such field; there fileSizeAt is where the stored data starts, and patching
    // it would overwrite the data's first bytes.
    if (options.formatVersion >= 2)
        out.PutU32At(fileSizeAt, uint32_t(out.bytes.size()));
    return out.bytes;
}

// Writes the header, directory, block tables and data in that order, with the tables uncompressed.
// The info block options are not used.
std::vector<uint8_t> WriteArchiveFormat(const std::vector<ArchiveWriterFile>& files,
                                        const ArchiveWriterOptions& options)
{
    const std::vector<EncodedBlock> blocks = EncodeBlocks(Concatenate(files), options);
    ArchiveBytes out;
    out.String(options.signature);
    // The position just after this 8-byte field: 12 characters, a NUL and 8 bytes make 21 for
    // "OrvixArchive".
    const uint64_t body = out.bytes.size() + 8;
    out.U64(body);
    out.U32(options.formatVersion);
    out.String(options.playerVersion);
    out.String(options.engineVersion);
    for (int i = 0; i < 24; ++i)
        out.U8(0);
    const size_t directoryAt = out.bytes.size();
    out.U32(0);
    // The directory's position relative to body, taken after the placeholder so that it counts the
    // field's own four bytes. With the default version strings it is 4 + 6 + 11 + 24 + 4 = 49.
    out.PutU32At(directoryAt, uint32_t(out.bytes.size() - body));
    const size_t dataOffsetAt = out.bytes.size();
    out.U32(0);
    out.U32(uint32_t(files.size()));
    uint64_t offset = 0;
    for (const ArchiveWriterFile& file : files)
    {
        WriteNode(out, offset, file);
        offset += file.data.size();
    }
    out.U32(uint32_t(blocks.size()));
    if (!blocks.empty())
    {
        // One more boundary than there are blocks, so a block's size is the difference of two
        // neighbours: blocks of 2048 and 1000 bytes give 1000, 3048 and 4048.
        uint64_t end = 1000; // positions are relative: any first value works
        out.U64(end);
        for (const EncodedBlock& block : blocks)
            out.U64(end += block.uncompressedSize);
        uint64_t position = 5000;
        // Runs one step past the last block to write the closing position, with code and streamed
        // flag zero. Stored sizes 700 and 400 give positions 5000, 5700 and 6100.
        for (size_t i = 0; i <= blocks.size(); ++i)
        {
            out.U64(position);
            out.U32(i < blocks.size() ? blocks[i].flags & 0x3F : 0);
            out.U32(i < blocks.size() && (blocks[i].flags & 0x40) ? 1 : 0);
            if (i < blocks.size())
                position += blocks[i].stored.size();
        }
    }
    // Unlike the directory position, this one counts from the start of the archive. It is known
    // only now that the nodes and block tables are written.
    out.PutU32At(dataOffsetAt, uint32_t(out.bytes.size()));
    for (const EncodedBlock& block : blocks)
        out.Append(block.stored);
    return out.bytes;
}
} // namespace

// Whatever out held is dropped first, so an unknown code returns false with out empty.
bool CompressArchiveBlock(uint32_t compression, const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    switch (compression)
    {
    case 0:
        out.assign(data, data + size);
        return true;
    case 1:
        return LzmaEncodeBlock(data, size, out, false);
    case 2:
    case 3:
    {
        // Sized for LZ4's worst case, so the output always fits, then cut to the length written.
        // LZ4 takes its lengths as int, so size must fit in one.
        out.resize(size_t(LZ4_compressBound(int(size))));
        const int written =
            compression == 2
                ? LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                       int(size), int(out.size()))
                : LZ4_compress_HC(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                  int(size), int(out.size()), LZ4HC_CLEVEL_DEFAULT);
        out.resize(written > 0 ? size_t(written) : 0);
        return written > 0 || size == 0;
    }
    default:
        return false;
    }
}

std::vector<uint8_t> WriteArchive(const std::vector<ArchiveWriterFile>& files, const ArchiveWriterOptions& options)
{
    // "OrvixWeb" names two layouts: version 6 shares the block layout of WriteFS, and other
    // versions use the legacy one. Any signature not tested here also goes to WriteFS.
    if (options.signature == "OrvixRaw" || (options.signature == "OrvixWeb" && options.formatVersion != 6))
        return WriteLegacy(files, options);
    if (options.signature == "OrvixArchive")
        return WriteArchiveFormat(files, options);
    return WriteFS(files, options);
}

// Options a variant does not carry keep their defaults: the version strings, and a directory that
// is always included.
ArchiveWriterOptions ArchiveVariant::ToOptions(uint32_t blockSize) const
{
    ArchiveWriterOptions options;
    options.signature = signature;
    options.formatVersion = formatVersion;
    options.blockCompression = blockCompression;
    options.streamedBlocks = streamedBlocks;
    options.infoCompression = infoCompression;
    options.infoAtEnd = infoAtEnd;
    options.blockSize = blockSize;
    return options;
}

// Every field goes into the name, so variants that differ anywhere get different seed files.
// Streamed LZMA blocks with a stored info block at the end read "OrvixFS-v6-c1s-i0e".
std::string ArchiveVariant::Name() const
{
    return std::string(signature) + "-v" + std::to_string(formatVersion) + "-c" + std::to_string(blockCompression) +
           (streamedBlocks ? "s" : "") + "-i" + std::to_string(infoCompression) + (infoAtEnd ? "e" : "");
}

const std::vector<ArchiveVariant>& GetArchiveVariants()
{
    // Built on the first call and kept, so the returned reference stays valid between calls. In
    // the "OrvixRaw" rows and the "OrvixWeb" rows below version 6, the block and info fields only
    // shape the name.
    static const std::vector<ArchiveVariant> variants = {
        {"OrvixFS", 6, 0, false, 0, false},     {"OrvixFS", 6, 2, false, 2, false}, {"OrvixFS", 6, 3, false, 3, true},
        {"OrvixFS", 1, 1, false, 1, false},     {"OrvixFS", 6, 1, true, 0, true},   {"OrvixWeb", 6, 2, false, 1, false},
        {"OrvixWeb", 3, 1, true, 0, false},     {"OrvixWeb", 5, 1, true, 0, false}, {"OrvixRaw", 1, 0, true, 0, false},
        {"OrvixRaw", 4, 0, true, 0, false},     {"OrvixArchive", 5, 2, false, 0, false},
        {"OrvixArchive", 5, 1, true, 0, false},
    };
    return variants;
}
