// Opening a serialized file (source, header, where the metadata lies) and the
// questions asked of its object table.
#include "Runtime/Serialize/Persistence/SerializedFile.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Streams/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Opens a serialized file and answers lookups in its object table. InitializeRead creates and owns
// its source, InitializeReadFromSource borrows one; both continue through OpenSource and
// ReadHeader to the metadata parse and return a result code. File positions are taken relative to
// m_ReadOffset, so the file may lie inside a larger container. Lookups go through FindObject,
// which relies on m_Objects being sorted by pathID, and reach the type through the object's index
// into m_Types. The reference count starts at 1 for the creator.
SerializedFile::SerializedFile(MemoryLabel label)
    : m_Types(label), m_MemoryLabel(label), m_ReadOffset(0), m_Length(0), m_Objects(label), m_IsBigEndian(false),
      m_Options(0), m_HasTypeTrees(true), m_TargetPlatform(0), m_ScriptTypes(label), m_Source(nullptr),
      m_OwnsSource(false), m_RefCount(1), m_SafeReader(nullptr), m_SafeReaderTree(nullptr), m_SafeReaderFlags(0),
      m_SafeReaderLabel(label), m_SafeReaderInUse(false), m_TypeRecordSources(label), m_Path(label),
      m_EngineVersion(label), m_Version(0)
{
}

// A borrowed source is only forgotten, not deleted. The resource images were taken over in
// InitializeRead and end here.
SerializedFile::~SerializedFile()
{
    DestroyTables();
    if (m_OwnsSource)
        EngineDelete(m_Source, m_MemoryLabel);
    m_Source = nullptr;
    for (ResourceImage*& image : m_ResourceImages.images)
    {
        EngineDelete(image, kMemResource);
        image = nullptr;
    }
}

// The type records hold their trees by raw pointer, so the trees are deleted before the array is
// cleared. This also runs after a failed metadata parse and leaves empty tables, in which lookups
// find nothing.
void SerializedFile::DestroyTables()
{
    DestroySafeReader();
    for (FileTypeRecord& record : m_Types)
        EngineDelete(record.typeTree, kMemTypeTree);
    m_Types.clear();
    m_TypeRecordSources.clear();
    m_Objects.clear();
    m_ScriptTypes.clear();
    m_ExternalRefs.clear();
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. The
    // acquire-release order makes other threads' earlier writes visible before the deletion.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, m_MemoryLabel);
}

// Null comes back for -1, and for -2 unless the registry knows it. Any other unknown ID goes to
// FindOrAddUnregisteredType, so a file with classes this build lacks can still describe its
// objects.
const ObjectTypeInfo* TypeFromClassID(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    if (const ObjectTypeInfo* type = FindTypeByClassID(classID))
        return type;
    // -2 is the registry's own marker and can have no placeholder either.
    if (classID == -2)
        return nullptr;
    return FindOrAddUnregisteredType(classID);
}

int32_t SerializedFile::InitializeRead(const core::string& path, ResourceImageGroup& images, uint64_t cacheBlockSize,
                                       bool prefetch, uint32_t options, uint32_t readOffset, int64_t length)
{
    m_Path = path;
    for (int i = 0; i < 3; ++i)
    {
        // Ownership moves here, whether or not the open succeeds: the caller's pointers are nulled
        // so that the images are not deleted twice.
        m_ResourceImages.images[i] = images.images[i];
        images.images[i] = nullptr;
    }
    m_Source = EngineNew<FileCacherRead>(m_MemoryLabel, m_MemoryLabel, path, cacheBlockSize, prefetch);
    m_OwnsSource = true;
    return OpenSource(options, readOffset, length);
}

int32_t SerializedFile::InitializeReadFromSource(CacheReaderBase* source, const core::string& name, uint32_t options,
                                                 uint32_t readOffset, int64_t length)
{
    m_Path = name;
    m_Source = source;
    // The caller keeps the source and must keep it alive for as long as this file reads from it.
    m_OwnsSource = false;
    return OpenSource(options, readOffset, length);
}

int32_t SerializedFile::OpenSource(uint32_t options, uint32_t readOffset, int64_t length)
{
    // A null source counts as length 0, so ReadHeader refuses it as too short before it touches
    // the pointer.
    const uint64_t sourceLength = m_Source != nullptr ? m_Source->GetLength() : 0;
    if (sourceLength > kSerializedFileMaximumSize)
    {
        const core::string size = FormatBytes(int64_t(sourceLength));
        const core::string limit = FormatBytes(int64_t(kSerializedFileMaximumSize));
        ErrorString(FormatString("Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized "
                                 "files over %s (%llu bytes) cannot be loaded by the player.  Some likely ways to "
                                 "reduce this are utilizing asset bundles, re-balancing asset locations, or limiting "
                                 "their serialized size e.g. limiting the maximum texture sizes.",
                                 size.c_str(), (unsigned long long)sourceLength, m_Path.c_str(), limit.c_str(),
                                 (unsigned long long)kSerializedFileMaximumSize)
                        .c_str());
        return kSerializedFileTooLarge;
    }
    // A negative length, or one past the source's end, selects the whole source: of 1000 bytes, -1
    // and 5000 both give 1000, while 200 gives 200. The offset is not subtracted; ReadHeader
    // checks offset and file size together.
    m_ReadOffset = readOffset;
    // The length is kept in 32 bits like every size of the format; the source is below 4 GiB here.
    m_Length = uint32_t(length >= 0 && uint64_t(length) < sourceLength ? uint64_t(length) : sourceLength);
    m_Options = options | kTransferSerializedFile;
    return ReadHeader();
}

// Silent: the persistent manager reports the failed open; the reason stays here.
int32_t SerializedFile::Invalid(const char* reason) const
{
    m_InvalidReason = reason;
    return kSerializedFileInvalid;
}

int32_t SerializedFile::ReadHeader()
{
    if (m_Length < kSerializedFileHeaderSize)
        return Invalid("it is shorter than the 20-byte header");
    uint8_t bytes[kSerializedFileHeaderSize];
    if (!ReadThroughBlocks(*m_Source, bytes, m_ReadOffset, kSerializedFileHeaderSize))
        return Invalid("its header could not be read");
    SerializedFileHeader header;
    ReadSerializedFileHeader(bytes, header);

    // Version 0 names no format at all and is refused like version 1.
    if (header.metadataSize == 0xFFFFFFFFu || header.version <= 1)
        return Invalid(FormatString("the header (version %u, metadata size %u) is not one of a serialized file",
                                    header.version, header.metadataSize)
                           .c_str());
    // Too new is the caller's to report: it has a message of its own for it.
    if (header.version > uint32_t(kSerializedFileCurrentVersion))
        return kSerializedFileTooNew;
    m_Version = int32_t(header.version);

    // The file must lie inside the container and, for a range of one, inside that range.
    const uint64_t sourceLength = m_Source->GetLength();
    // The sum is made in 64 bits, since in 32 bits an offset of 0xFFFFFF00 plus a size of 0x200
    // would wrap to 0x100 and pass.
    if (uint64_t(m_ReadOffset) + header.fileSize > sourceLength || header.fileSize > uint64_t(m_Length))
        return Invalid(FormatString("it claims %u bytes, more than its container holds", header.fileSize).c_str());

    // These values fit the newer layout, with the metadata right behind the header. The branch for
    // older versions replaces all but the file size's part in them.
    uint64_t metadataPosition = uint64_t(m_ReadOffset) + kSerializedFileHeaderSize;
    uint32_t metadataSize = header.metadataSize;
    uint32_t dataOffset = header.dataOffset;
    uint32_t dataEnd = header.fileSize;
    uint8_t endianness = header.endianness;
    if (m_Version < kSerializedFileVersionWithDataOffset)
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize)
            return Invalid("its metadata does not fit in the file");
        // The metadata, led by its byte-order byte, closes the file.
        dataEnd = header.fileSize - header.metadataSize;
        dataOffset = 0;
        if (!ReadThroughBlocks(*m_Source, &endianness, uint64_t(m_ReadOffset) + dataEnd, 1))
            return Invalid("its byte order could not be read");
        // For a file of 1000 bytes with 100 of metadata, the byte order is at 900 and the metadata
        // proper is the 99 bytes from 901. The zero check above keeps this size from wrapping.
        metadataPosition = uint64_t(m_ReadOffset) + dataEnd + 1;
        metadataSize = header.metadataSize - 1;
    }
    else
    {
        // A data offset equal to the file size passes, which leaves no bytes for object data. The
        // check after this one compares with the header size first, so that its subtraction cannot
        // wrap.
        if (header.fileSize == 0 || header.fileSize == 0xFFFFFFFFu || header.fileSize < header.dataOffset)
            return Invalid("its file size or data offset is out of range");
        // The metadata must lie inside the file: its size drives an allocation.
        if (header.fileSize < kSerializedFileHeaderSize ||
            header.metadataSize > header.fileSize - kSerializedFileHeaderSize)
            return Invalid("its metadata does not fit in the file");
    }
    if (endianness > 1)
        return Invalid(FormatString("byte order %u is neither 0 nor 1", endianness).c_str());
    m_IsBigEndian = endianness == 1;

    if (!ReadAndParseMetadata(metadataPosition, metadataSize, dataOffset, dataEnd))
    {
        // The parse may have filled some tables before it failed, and none of that may stay
        // visible to lookups.
        DestroyTables();
        return kSerializedFileInvalid;
    }
    ApplyClassMigrations();
    return kSerializedFileOpened;
}

const FileObjectRecord* SerializedFile::FindObject(int64_t pathID) const
{
    // Local IDs are mostly consecutive: try the slot the ID would have in a
    // dense table before searching.
    if (!m_Objects.empty())
    {
        // An ID below the first one wraps to a huge slot and fails the bound check. With a first
        // ID of 1, asking for 5 tries slot 4, and asking for 0 gives 2^64 - 1.
        const uint64_t slot = uint64_t(pathID) - uint64_t(m_Objects[0].pathID);
        if (slot < m_Objects.size() && m_Objects[slot].pathID == pathID)
            return &m_Objects[slot];
    }
    // In a table of 1, 2 and 5, a search for 5 finds index 2. A search for 3 stops at 5 too, which
    // is why the ID is compared again.
    const FileObjectRecord* end = m_Objects.data() + m_Objects.size();
    const FileObjectRecord* found = std::lower_bound(
        m_Objects.data(), end, pathID, [](const FileObjectRecord& record, int64_t id) { return record.pathID < id; });
    return found != end && found->pathID == pathID ? found : nullptr;
}

bool SerializedFile::IsAvailable(int64_t pathID) const
{
    return FindObject(pathID) != nullptr;
}

// Null means either no such object or a record without a type; IsAvailable tells the two apart.
const ObjectTypeInfo* SerializedFile::GetTypeOfObject(int64_t pathID) const
{
    const FileObjectRecord* object = FindObject(pathID);
    return object != nullptr ? m_Types[object->typeIndex].type : nullptr;
}

// Appends to what out already holds, in table order, and passes over objects whose type is missing
// or has no factory to create them.
void SerializedFile::GetAllFileIDs(dynamic_array<int64_t>& out) const
{
    for (const FileObjectRecord& object : m_Objects)
    {
        const ObjectTypeInfo* type = m_Types[object.typeIndex].type;
        if (type != nullptr && type->factory != nullptr)
            out.push_back(object.pathID);
    }
}

int64_t SerializedFile::GetHighestLocalID() const
{
    // The last record has the highest ID because the table is sorted.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

// On false the outputs are left untouched. A script of {-1, 0} means the type record names none: a
// negative index is ruled out before the cast to size_t, which would turn it into a huge number.
bool SerializedFile::GetProduceData(int64_t pathID, const ObjectTypeInfo*& type, ScriptTypeRef& script,
                                    MemoryLabel& label) const
{
    const FileObjectRecord* object = FindObject(pathID);
    if (object == nullptr)
        return false;
    const FileTypeRecord& record = m_Types[object->typeIndex];
    type = record.type;
    script.fileIndex = -1;
    script.pathID = 0;
    if (record.scriptTypeIndex >= 0 && size_t(record.scriptTypeIndex) < m_ScriptTypes.size())
        script = m_ScriptTypes[record.scriptTypeIndex];
    label = m_MemoryLabel;
    return true;
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    // Added at the end without a search for duplicates, so the entries already there keep their
    // indices.
    m_ExternalRefs.push_back(identifier);
}
