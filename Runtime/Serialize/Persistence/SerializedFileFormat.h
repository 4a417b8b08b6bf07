#pragma once
// What the serialized file format fixes: its versions, the 20-byte big-endian
// header, the engine version and target platform it names, external references,
// and the bounded cursors through which the reader and the writer walk the
// metadata in the file's byte order.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/GUID.h"

// The versions at which the layout changed.
enum : int32_t
{
    kSerializedFileOldestVersion = 2,
    kSerializedFileVersionWithoutMetaFlags = 3,    // type tree nodes without indices and meta flags
    kSerializedFileVersionWithUserInformation = 5, // and GUIDs of external references
    kSerializedFileVersionWithExternalNames = 6,
    kSerializedFileVersionWithEngineVersion = 7,
    kSerializedFileVersionWithTargetPlatform = 8,
    kSerializedFileVersionWithDataOffset = 9, // metadata after the header, byte order in the header
    kSerializedFileVersionWithoutDestroyedMarker = 11,
    kSerializedFileVersionWithScriptReferences = 11,
    kSerializedFileVersionWithTypeTreeFlag = 13, // and script IDs and type hashes
    kSerializedFileVersionWithWidePathIDs = 14,
    kSerializedFileVersionWithStrippedObjects = 15,
    kSerializedFileVersionWithTypeIndices = 16,
    kSerializedFileVersionWithTypeScriptIndex = 17,
    kSerializedFileCurrentVersion = 17,
};

// InitializeRead results.
enum SerializedFileLoadResult : int32_t
{
    kSerializedFileInvalid = -1,
    kSerializedFileOpened = 0,
    kSerializedFileTooNew = 1,
    kSerializedFileTooLarge = 2,
};

extern const char* const kSerializedFileEngineVersion; // "3016.4.1f5"
const int32_t kSerializedFileTargetPlatform = 9;
const uint32_t kSerializedFileHeaderSize = 20;
// The longest source the format's 32-bit sizes can address.
const uint64_t kSerializedFileMaximumSize = 0xFFFFFFFFull;

struct SerializedFileHeader
{
    uint32_t metadataSize = 0;
    uint32_t fileSize = 0;
    uint32_t version = 0;
    uint32_t dataOffset = 0;
    uint8_t endianness = 0; // 0 little-endian, 1 big-endian
};

// "Invalid serialized file \"<path>\": <reason>." as an error.
void ReportInvalidSerializedFile(const char* path, const char* reason);

void ReadSerializedFileHeader(const uint8_t* bytes, SerializedFileHeader& header);
void WriteSerializedFileHeader(const SerializedFileHeader& header, uint8_t* bytes);

// An external reference of a serialized file.
struct FileIdentifier
{
    FileIdentifier() : type(0) {}
    core::string pathName;
    int32_t type;
    GUID guid;
};

// Walks metadata bytes in the file's byte order. Every read is bounds-checked:
// one that would pass the end fails the cursor, and a failed cursor stays failed
// and yields zeros.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, size_t size, bool swap)
        : m_Data(data), m_Size(size), m_Position(0), m_Swap(swap), m_Failed(false)
    {
    }

    template <class T> bool Read(T& value)
    {
        if (!Has(sizeof(T)))
        {
            value = T();
            return false;
        }
        CopyValue(&value, sizeof(T));
        return true;
    }
    // 16 bytes kept in file order (identifiers, hashes).
    bool ReadBytes(void* out, size_t size);
    // Up to the NUL, which must lie inside the metadata.
    bool ReadString(core::string& out);
    bool Skip(size_t size);
    // To the next multiple of 4 counted from the start of the metadata.
    bool Align4();

    bool Failed() const { return m_Failed; }
    size_t GetPosition() const { return m_Position; }
    size_t GetBytesLeft() const { return m_Size - m_Position; }
    const uint8_t* GetCursor() const { return m_Data + m_Position; }
    // Moves past bytes consumed by a reader working on GetCursor().
    void Advance(size_t size) { Skip(size); }
    // Whether count records of at least minRecordSize bytes can still follow.
    bool CanHold(uint64_t count, size_t minRecordSize) const;

private:
    bool Has(size_t size)
    {
        if (!m_Failed && size <= m_Size - m_Position)
            return true;
        m_Failed = true;
        return false;
    }
    void CopyValue(void* value, size_t size);

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
    bool m_Swap;
    bool m_Failed;
};

// Appends metadata values in the file's byte order.
class MetadataWriter
{
public:
    MetadataWriter(dynamic_array<uint8_t>& out, bool swap) : m_Out(out), m_Start(out.size()), m_Swap(swap) {}

    template <class T> void Write(T value) { AppendValue(&value, sizeof(T)); }
    void WriteBytes(const void* data, size_t size);
    // With its NUL.
    void WriteString(const char* text);
    // Zero bytes to the next multiple of 4 counted from where the writer began.
    void Align4();
    size_t GetPosition() const { return m_Out.size() - m_Start; }

private:
    void AppendValue(const void* value, size_t size);

    dynamic_array<uint8_t>& m_Out;
    size_t m_Start;
    bool m_Swap;
};
