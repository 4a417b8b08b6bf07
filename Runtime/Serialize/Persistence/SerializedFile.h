#pragma once
// One open serialized file: its header and metadata parsed into type records,
// an object table sorted by path ID, script and external references, and the
// block source its objects are read from on request. Everything taken from the
// file is checked against the data before it is used or allocated for; a file
// that does not hold together is refused whole. A file is opened and read by
// one thread at a time (the persistent manager's lock); only the reference
// count is changed atomically.
#include <atomic>
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"
#include "Runtime/Serialize/Streams/ResourceImage.h"

class CacheReaderBase;
class Object;
class SafeReadTransfer;
class TypeTree;

struct FileTypeRecord
{
    const ObjectTypeInfo* type; // null when the class is not known
    Hash128 scriptID;
    Hash128 oldTypeHash;
    bool isStripped;
    bool layoutCheckPending;
    int16_t scriptTypeIndex; // -1 none
    TypeTree* typeTree;      // owned; null when the file carries none
    int32_t layoutState;     // -1 not compared, 0 equal to the running class, 1 different
};

struct FileObjectRecord
{
    int64_t pathID;
    uint32_t byteStart; // within the serialized file, data offset included
    uint32_t byteSize;
    uint32_t typeIndex;
};

struct ScriptTypeRef
{
    int32_t fileIndex; // 0 this file, k the k-th external reference
    int64_t pathID;
};

enum : int32_t
{
    kSerializedFileLayoutUnknown = -1,
    kSerializedFileLayoutEqual = 0,
    kSerializedFileLayoutChanged = 1,
};

// ReadObject modes.
enum : int32_t
{
    kReadObjectOnMainThread = 0,
    kReadObjectOffMainThread = 1,
};

class SerializedFile
{
public:
    typedef std::deque<FileIdentifier, stl_allocator<FileIdentifier, kMemSerialization>> ExternalRefs;

    // Made with a reference count of 1 by EngineNew under the same label, which
    // Release frees it with.
    explicit SerializedFile(MemoryLabel label = kMemSerialization);
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path, read in blocks of cacheBlockSize through the read
    // service, from readOffset for length bytes (-1: to the end). Takes over the
    // resource images (the group is cleared). A SerializedFileLoadResult.
    int32_t InitializeRead(const core::string& path, ResourceImageGroup& images, uint64_t cacheBlockSize, bool prefetch,
                           uint32_t options, uint32_t readOffset = 0, int64_t length = -1);
    // The same over a block source the caller keeps alive as long as this file;
    // name stands for the path in messages.
    int32_t InitializeReadFromSource(CacheReaderBase* source, const core::string& name, uint32_t options,
                                     uint32_t readOffset = 0, int64_t length = -1);

    bool IsAvailable(int64_t pathID) const;
    const ObjectTypeInfo* GetTypeOfObject(int64_t pathID) const;
    // Path IDs whose type can be produced, in table order.
    void GetAllFileIDs(dynamic_array<int64_t>& out) const;
    int64_t GetHighestLocalID() const;
    bool GetProduceData(int64_t pathID, const ObjectTypeInfo*& type, ScriptTypeRef& script, MemoryLabel& label) const;

    // Reads one object into an existing object. Nothing happens for an absent
    // path ID. layoutChanged tells whether it went through its stored type
    // tree; typeTree is that tree (owned by the file) or null.
    void ReadObject(int64_t pathID, int32_t mode, bool persistent, const TypeTree*& typeTree, bool& layoutChanged,
                    Object& object);

    void AddExternalRef(const FileIdentifier& identifier);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the file with the last reference.
    void Release();

    const dynamic_array<FileTypeRecord>& GetTypes() const { return m_Types; }
    const dynamic_array<FileObjectRecord>& GetObjects() const { return m_Objects; }
    const dynamic_array<ScriptTypeRef>& GetScriptTypes() const { return m_ScriptTypes; }
    const ExternalRefs& GetExternalRefs() const { return m_ExternalRefs; }
    const FileObjectRecord* FindObject(int64_t pathID) const;

    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetEngineVersion() const { return m_EngineVersion; }
    int32_t GetVersion() const { return m_Version; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    uint32_t GetLength() const { return m_Length; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsBigEndian() const { return m_IsBigEndian; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    CacheReaderBase* GetSource() const { return m_Source; }
    // Why the last open refused the file; empty when it did not.
    const core::string& GetInvalidReason() const { return m_InvalidReason; }

private:
    friend class SerializedFileMetadataParser;

    int32_t OpenSource(uint32_t options, uint32_t readOffset, int64_t length);
    int32_t ReadHeader();
    // Reports why the file is refused; kSerializedFileInvalid.
    int32_t Invalid(const char* reason) const;
    bool ReadAndParseMetadata(uint64_t position, uint32_t size, uint32_t dataOffset, uint32_t dataEnd);
    uint32_t AppendTypeRecord(const FileTypeRecord& record, int32_t source);
    // The record found or added for (type, isStripped, scriptTypeIndex); see the .cpp.
    uint32_t FindOrAddTypeRecord(const ObjectTypeInfo* type, bool isStripped, int16_t scriptTypeIndex,
                                 int64_t sourceRecord);
    void ApplyClassMigrations();
    void CheckLayout(FileTypeRecord& record, Object& object);
    void ReportSizeMismatch(const FileTypeRecord& record, uint64_t read, uint64_t expected) const;
    // The safe reader of the last object read through a tree, kept for the next
    // object of the same tree, flags and label (its stacks are allocated once).
    SafeReadTransfer* AcquireSafeReader(const TypeTree& tree, uint32_t flags, MemoryLabel label);
    void ReleaseSafeReader(SafeReadTransfer* reader);
    void DestroySafeReader();
    void DestroyTables();

    dynamic_array<FileTypeRecord> m_Types;
    MemoryLabel m_MemoryLabel;
    uint32_t m_ReadOffset;
    uint32_t m_Length;
    dynamic_array<FileObjectRecord> m_Objects;
    bool m_IsBigEndian;
    uint32_t m_Options;
    bool m_HasTypeTrees;
    int32_t m_TargetPlatform;
    dynamic_array<ScriptTypeRef> m_ScriptTypes;
    ExternalRefs m_ExternalRefs;
    CacheReaderBase* m_Source;
    bool m_OwnsSource;
    ResourceImageGroup m_ResourceImages;
    std::atomic<int32_t> m_RefCount;

    SafeReadTransfer* m_SafeReader;
    const TypeTree* m_SafeReaderTree;
    uint32_t m_SafeReaderFlags;
    MemoryLabel m_SafeReaderLabel;
    bool m_SafeReaderInUse;
    // Per type record: the record it was derived from by FindOrAddTypeRecord, -1 for stored ones.
    dynamic_array<int32_t> m_TypeRecordSources;
    core::string m_Path;
    core::string m_EngineVersion;
    int32_t m_Version;
    mutable core::string m_InvalidReason;
};

// The type a class ID names in the running system: the registered class, else
// the registry's placeholder for it; null for -1 (a script type without class).
const ObjectTypeInfo* TypeFromClassID(int32_t classID);
