#pragma once
// Writes archives in every layout the reader knows, for tools, tests and fuzz
// seeds (the player itself writes none): stored, LZ4, LZ4HC and LZMA blocks,
// streamed or whole, the info block in front or at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveWriterFile
{
    std::string path;
    std::string data;
    uint32_t flags = 0; // directory node flags
};

struct ArchiveWriterOptions
{
    std::string signature = "OrvixFS"; // or "OrvixWeb", "OrvixRaw", "OrvixArchive"
    uint32_t formatVersion = 6;
    std::string playerVersion = "5.x.x";
    std::string engineVersion = "3016.4.1f5";
    uint32_t blockSize = 128 * 1024;
    uint32_t blockCompression = 0; // code of every data block
    bool streamedBlocks = false;
    uint32_t infoCompression = 0;
    bool infoAtEnd = false;
    bool withDirectory = true;
};

// One layout family: a signature and version with block and info-block encodings.
struct ArchiveVariant
{
    const char* signature;
    uint32_t formatVersion;
    uint32_t blockCompression;
    bool streamedBlocks;
    uint32_t infoCompression;
    bool infoAtEnd;

    ArchiveWriterOptions ToOptions(uint32_t blockSize) const;
    std::string Name() const; // for traces and file names
};

// Every signature and version family the reader knows, with stored, LZ4, LZ4HC
// and LZMA blocks, streamed and whole, and the info block in front or at the end.
const std::vector<ArchiveVariant>& GetArchiveVariants();

// The archive's bytes; the files follow one another in the data in the order given.
std::vector<uint8_t> WriteArchive(const std::vector<ArchiveWriterFile>& files, const ArchiveWriterOptions& options);

// One block in the given code: 0 a copy, 1 LZMA (five property bytes, then the
// coded data, no end mark), 2 LZ4, 3 LZ4 high compression. False for other codes.
bool CompressArchiveBlock(uint32_t compression, const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// A big-endian byte sink for hand-made fixtures.
struct ArchiveBytes
{
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void String(const std::string& text); // with its NUL
    void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void PutU32At(size_t position, uint32_t v);
    void PutU64At(size_t position, uint64_t v);
};
