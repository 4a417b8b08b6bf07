// Assembling a serialized file: the records the reader expects in each version,
// the metadata before the data (version 9 on) or after it, objects placed at
// multiples of 8 so that alignment inside their data holds in the file.
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Serialize/Persistence/ScriptedObjectHooks.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriterTrees.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

// Collects type records, objects, script references and external files in memory, then lays them
// out as one serialized file of the chosen version. The Add calls only append, and since records
// are named by their index, the tables are never reordered. WriteToBytes sorts a copy of the
// object list, lets Check refuse what the version cannot express, fixes the object positions,
// builds the metadata from them and copies everything into one buffer. WriteToFile saves that
// buffer. Both leave the writer unchanged, so more can be added and written again afterwards.
static const size_t kObjectAlignment = 8;
static const size_t kDataOffsetAlignment = 16;

// Rounds up by integer division, so the alignment need not be a power of two but must not be zero.
// With alignment 8, 13 gives 20 / 8 * 8 = 16, and 16 stays 16 because 23 / 8 is 2.
static size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

SerializedFileWriter::SerializedFileWriter(int32_t version, bool bigEndian)
    : m_Version(version), m_BigEndian(bigEndian), m_WriteTypeTrees(true),
      m_TargetPlatform(kSerializedFileTargetPlatform), m_EngineVersion(kSerializedFileEngineVersion),
      m_Types(kMemSerialization), m_Objects(kMemSerialization), m_ObjectData(kMemSerialization),
      m_Scripts(kMemSerialization), m_Externals(kMemSerialization)
{
    AssertMsg(version >= kSerializedFileOldestVersion && version <= kSerializedFileCurrentVersion,
              "SerializedFileWriter: no such version");
}

// The trees are copies made by AddType and owned by the entries; deleting a null tree is expected
// for records added without one.
SerializedFileWriter::~SerializedFileWriter()
{
    for (TypeEntry& type : m_Types)
        EngineDelete(type.tree, kMemTypeTree);
}

// Versions older than the flag have no way to say that trees are absent, so they get trees
// whatever m_WriteTypeTrees says.
bool SerializedFileWriter::HasTypeTrees() const
{
    return m_WriteTypeTrees || m_Version < kSerializedFileVersionWithTypeTreeFlag;
}

// Returns the index that AddObjectData takes. The tree is copied, so the caller may destroy its
// own right after the call, as AddObject does with its local one. A null tree is accepted here and
// refused by Check only if the file is to hold trees.
int32_t SerializedFileWriter::AddType(int32_t classID, const TypeTree* tree, bool isStripped, int16_t scriptTypeIndex,
                                      const Hash128& scriptID, const Hash128& oldTypeHash)
{
    TypeEntry entry;
    entry.classID = classID;
    entry.isStripped = isStripped;
    entry.scriptTypeIndex = scriptTypeIndex;
    entry.scriptID = scriptID;
    entry.oldTypeHash = oldTypeHash;
    entry.tree = tree != nullptr ? EngineNew<TypeTree>(kMemTypeTree, *tree) : nullptr;
    m_Types.push_back(entry);
    return int32_t(m_Types.size() - 1);
}

// The object's bytes are appended to one shared buffer and remembered by offset, not by pointer,
// because the buffer may move as it grows. The type index and path ID are not examined until
// Check, so a wrong one shows up only when writing.
void SerializedFileWriter::AddObjectData(int64_t pathID, int32_t typeIndex, const void* data, size_t size)
{
    const size_t start = m_ObjectData.size();
    m_ObjectData.resize(start + size);
    // An empty object may come with a null pointer, which memcpy must not be given.
    if (size != 0)
        memcpy(m_ObjectData.data() + start, data, size);
    m_Objects.push_back(ObjectEntry{pathID, typeIndex, start, size});
}

// Generates the object's type tree, finds or adds a matching type record, serializes the object
// into a temporary buffer and stores the bytes through AddObjectData. Returns the index of the
// record used.
int32_t SerializedFileWriter::AddObject(Object& object, int64_t pathID)
{
    const int32_t classID = object.GetTypeRecord()->classID;
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, tree, kTransferSerializedFile);
    int16_t scriptTypeIndex = -1;
    // The index stays -1 when no hook is installed, when the object has no script, or when the
    // script has no file reference.
    if (int32_t(*scriptOf)(const Object&) = GetScriptedObjectHooks().getScriptInstanceID)
        if (const int32_t script = scriptOf(object); script != 0)
            if (const LocalFileReference reference = InstanceIDToFileReference(script); reference.pathID != 0)
                scriptTypeIndex = FindOrAddScriptReference(reference.fileID, reference.pathID);
    int32_t typeIndex = -1;
    // Class and script are not enough for sharing a record: two objects of one class can produce
    // different trees, and each needs a record that describes its own bytes. Before version 16
    // such a second record for the class makes Check refuse the file.
    for (size_t i = 0; i < m_Types.size() && typeIndex < 0; ++i)
        if (m_Types[i].classID == classID && m_Types[i].scriptTypeIndex == scriptTypeIndex &&
            m_Types[i].tree != nullptr && TypeTreesEqual(*m_Types[i].tree, tree))
            typeIndex = int32_t(i);
    if (typeIndex < 0)
        typeIndex = AddType(classID, &tree, false, scriptTypeIndex);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        // The scope ends the transfer and its sink before the bytes are used; FinishWriting has to
        // come first so that the buffer is complete.
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kTransferSerializedFile | kTransferFileReferences);
        transfer.GetCachedWriter().Init(&sink);
        object.TransferBinaryWrite(transfer);
        transfer.GetCachedWriter().FinishWriting();
    }
    // The object is first written in native order and then swapped in place, with the tree telling
    // where each field lies and how wide it is.
    if (m_BigEndian && !SwapObjectBytes(tree, bytes.data(), bytes.size()))
        ErrorString(FormatString("SerializedFileWriter: the data of object %lld does not match its type tree",
                                 (long long)pathID)
                        .c_str());
    AddObjectData(pathID, typeIndex, bytes.data(), bytes.size());
    return typeIndex;
}

void SerializedFileWriter::AddScriptReference(int32_t fileIndex, int64_t pathID)
{
    m_Scripts.push_back(ScriptEntry{fileIndex, pathID});
}

// Records hold the script index in 16 bits, so 32767 is the highest usable index. With 32768
// scripts present a new one is not added and gets -1, the same value as having no script.
int16_t SerializedFileWriter::FindOrAddScriptReference(int32_t fileIndex, int64_t pathID)
{
    for (size_t i = 0; i < m_Scripts.size(); ++i)
        if (m_Scripts[i].fileIndex == fileIndex && m_Scripts[i].pathID == pathID)
            return i <= size_t(INT16_MAX) ? int16_t(i) : int16_t(-1);
    if (m_Scripts.size() > size_t(INT16_MAX))
        return -1;
    AddScriptReference(fileIndex, pathID);
    return int16_t(m_Scripts.size() - 1);
}

void SerializedFileWriter::AddExternalReference(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}

static bool HasAlignedFields(const TypeTree& tree)
{
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildAlignsFlag))
            return true;
    return false;
}

// Returns false so that callers can log the reason and fail in one statement. The reason is passed
// as an argument, so a percent sign in a path is not taken as a format.
static bool Refuse(const char* reason)
{
    ErrorString(FormatString("SerializedFileWriter: %s", reason).c_str());
    return false;
}

// Expects the list sorted by path ID, since duplicates are found only by comparing neighbours. It
// also guards the code that follows: WriteMetadata indexes m_Types with each typeIndex and narrows
// IDs without testing them again.
bool SerializedFileWriter::Check(const dynamic_array<ObjectEntry>& sorted) const
{
    const bool narrowIDs = m_Version < kSerializedFileVersionWithWidePathIDs;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i > 0 && sorted[i].pathID == sorted[i - 1].pathID)
            return Refuse("two objects share a path ID");
        if (narrowIDs && (sorted[i].pathID < INT32_MIN || sorted[i].pathID > INT32_MAX))
            return Refuse("a path ID does not fit in 32 bits before version 14");
        if (sorted[i].typeIndex < 0 || size_t(sorted[i].typeIndex) >= m_Types.size())
            return Refuse("an object names no type record");
    }
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        // WriteTypeRecord dereferences the tree whenever the file holds trees, so this has to be
        // refused beforehand.
        if (HasTypeTrees() && m_Types[i].tree == nullptr)
            return Refuse("a type record has no type tree in a file with type trees");
        if (m_Version == kSerializedFileVersionWithoutMetaFlags && m_Types[i].tree != nullptr &&
            HasAlignedFields(*m_Types[i].tree))
            return Refuse("version 3 stores no meta flags, so it cannot describe a layout that aligns");
        // Checks placed below this point are skipped from version 16 on; those that hold for every
        // version belong above it.
        if (m_Version >= kSerializedFileVersionWithTypeIndices)
            continue;
        // Before version 16 objects name their record by class ID.
        if (m_Types[i].classID < INT16_MIN || m_Types[i].classID > INT16_MAX)
            return Refuse("a class ID does not fit in 16 bits before version 16");
        for (size_t j = 0; j < i; ++j)
            if (m_Types[j].classID == m_Types[i].classID)
                return Refuse("two type records share a class ID before version 16");
    }
    if (narrowIDs)
        for (const ScriptEntry& script : m_Scripts)
            if (script.pathID < INT32_MIN || script.pathID > INT32_MAX)
                return Refuse("a script path ID does not fit in 32 bits before version 14");
    return true;
}

// The order and width of the fields are the file format: a reader finds each field only by what
// came before it, so a field written under the wrong version condition shifts everything after it.
void SerializedFileWriter::WriteTypeRecord(const TypeEntry& type, MetadataWriter& writer) const
{
    writer.Write(type.classID);
    if (m_Version >= kSerializedFileVersionWithTypeIndices)
        writer.Write(uint8_t(type.isStripped ? 1 : 0));
    if (m_Version >= kSerializedFileVersionWithTypeScriptIndex)
        writer.Write(type.scriptTypeIndex);
    if (m_Version >= kSerializedFileVersionWithTypeTreeFlag)
    {
        // From version 16 on, the script ID follows for the MonoBehaviour class and class ID -1;
        // in earlier versions it follows for other negative class IDs too.
        const bool scriptType = type.classID == kMonoBehaviourClassID || type.classID == -1 ||
                                (m_Version < kSerializedFileVersionWithTypeIndices && type.classID < 0);
        if (scriptType)
            writer.WriteBytes(&type.scriptID, sizeof(type.scriptID));
        writer.WriteBytes(&type.oldTypeHash, sizeof(type.oldTypeHash));
    }
    if (HasTypeTrees())
        WriteStoredTypeTree(*type.tree, m_Version, writer);
}

// Writes the tables in the order the format fixes: types, objects, scripts, externals. The starts
// array runs parallel to sorted, so both must come from the same ordering.
void SerializedFileWriter::WriteMetadata(const dynamic_array<ObjectEntry>& sorted,
                                         const dynamic_array<uint32_t>& starts, dynamic_array<uint8_t>& out) const
{
    MetadataWriter writer(out, m_BigEndian);
    if (m_Version >= kSerializedFileVersionWithEngineVersion)
        writer.WriteString(m_EngineVersion.c_str());
    if (m_Version >= kSerializedFileVersionWithTargetPlatform)
        writer.Write(uint32_t(m_TargetPlatform));
    if (m_Version >= kSerializedFileVersionWithTypeTreeFlag)
        writer.Write(uint8_t(m_WriteTypeTrees ? 1 : 0));
    writer.Write(uint32_t(m_Types.size()));
    for (const TypeEntry& type : m_Types)
        WriteTypeRecord(type, writer);
    // Versions in this range have one more 32-bit word between the type records and the object
    // count.
    if (m_Version >= kSerializedFileVersionWithEngineVersion && m_Version <= kSerializedFileVersionWithTypeTreeFlag)
        writer.Write(uint32_t(0));

    writer.Write(uint32_t(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const ObjectEntry& object = sorted[i];
        const TypeEntry& type = m_Types[object.typeIndex];
        if (m_Version < kSerializedFileVersionWithWidePathIDs)
            writer.Write(int32_t(object.pathID));
        else
        {
            // The alignment is applied for each entry, because the fields of the previous one can
            // end off a 4-byte boundary, for instance after the single stripped byte.
            writer.Align4();
            writer.Write(object.pathID);
        }
        writer.Write(starts[i]);
        writer.Write(uint32_t(object.dataSize));
        // Before version 16 the class ID takes the place of the record index, and it is written
        // again in 16 bits just below. That is why Check demands IDs that fit and one record per
        // class.
        writer.Write(m_Version >= kSerializedFileVersionWithTypeIndices ? uint32_t(object.typeIndex)
                                                                        : uint32_t(type.classID));
        if (m_Version < kSerializedFileVersionWithTypeIndices)
            writer.Write(int16_t(type.classID));
        if (m_Version < kSerializedFileVersionWithoutDestroyedMarker)
            writer.Write(int16_t(0));
        if (m_Version >= kSerializedFileVersionWithScriptReferences &&
            m_Version < kSerializedFileVersionWithTypeScriptIndex)
            writer.Write(type.scriptTypeIndex);
        // The version that introduced type indices stores the stripped mark twice, in the type
        // record and here with each object; later ones keep it in the type record alone.
        if (m_Version == kSerializedFileVersionWithStrippedObjects ||
            m_Version == kSerializedFileVersionWithTypeIndices)
            writer.Write(uint8_t(type.isStripped ? 1 : 0));
    }

    if (m_Version >= kSerializedFileVersionWithScriptReferences)
    {
        writer.Write(uint32_t(m_Scripts.size()));
        for (const ScriptEntry& script : m_Scripts)
        {
            writer.Write(script.fileIndex);
            if (m_Version < kSerializedFileVersionWithWidePathIDs)
                writer.Write(int32_t(script.pathID));
            else
            {
                writer.Align4();
                writer.Write(script.pathID);
            }
        }
    }

    writer.Write(uint32_t(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        if (m_Version >= kSerializedFileVersionWithExternalNames)
            writer.WriteString("");
        if (m_Version >= kSerializedFileVersionWithUserInformation)
        {
            // The GUID goes out as separate 32-bit words, unlike the hashes in the type records,
            // which are written as raw bytes.
            for (uint32_t word : external.guid.data)
                writer.Write(word);
            writer.Write(external.type);
        }
        writer.WriteString(external.pathName.c_str());
    }
    if (m_Version >= kSerializedFileVersionWithUserInformation)
        writer.WriteString(m_UserInformation.c_str());
}

// Every refusal happens before the buffer is resized, so on failure the output is left empty and
// never holds part of a file.
bool SerializedFileWriter::WriteToBytes(dynamic_array<uint8_t>& out) const
{
    out.clear();
    // Sorting a copy leaves the order of adding intact; each entry carries its offset into
    // m_ObjectData, so the data itself need not move.
    dynamic_array<ObjectEntry> sorted(m_Objects.begin(), m_Objects.end(), kMemTempAlloc);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ObjectEntry& a, const ObjectEntry& b) { return a.pathID < b.pathID; });
    if (!Check(sorted))
        return false;

    // Object positions relative to where the data begins: the header for the
    // old layout, the data offset (a multiple of 16) for the new one.
    const bool metadataFirst = m_Version >= kSerializedFileVersionWithDataOffset;
    const size_t dataBase = metadataFirst ? 0 : kSerializedFileHeaderSize;
    dynamic_array<uint32_t> starts(kMemTempAlloc);
    size_t dataEnd = dataBase;
    for (const ObjectEntry& object : sorted)
    {
        // Only the start is rounded up, not the end. In the new layout, objects of 5 and 12 bytes
        // start at 0 and 8, and the data ends at 20.
        const size_t start = AlignUp(dataEnd, kObjectAlignment);
        if (start > UINT32_MAX)
            return Refuse("the objects take more than 4 GiB");
        starts.push_back(uint32_t(start));
        dataEnd = start + object.dataSize;
    }

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    WriteMetadata(sorted, starts, metadata);

    SerializedFileHeader header;
    header.version = uint32_t(m_Version);
    size_t dataOffset = 0;
    size_t total = 0;
    if (metadataFirst)
    {
        // The metadata length is known only now, so the data offset is settled after the object
        // positions, which are relative to it and need no correction.
        dataOffset = AlignUp(kSerializedFileHeaderSize + metadata.size(), kDataOffsetAlignment);
        total = dataOffset + dataEnd;
        header.metadataSize = uint32_t(metadata.size());
        header.dataOffset = uint32_t(dataOffset);
        header.endianness = m_BigEndian ? 1 : 0;
    }
    else
    {
        // The extra byte between data and metadata holds the byte order, which the new layout
        // keeps in the header. It counts as part of the metadata size.
        total = dataEnd + 1 + metadata.size();
        header.metadataSize = uint32_t(metadata.size() + 1);
    }
    // The sizes narrowed to 32 bits above may have been cut, but the header is not written until
    // this test has passed.
    if (total >= UINT32_MAX || metadata.size() >= UINT32_MAX)
        return Refuse("the file would take 4 GiB or more");
    header.fileSize = uint32_t(total);

    // Filling with zeros first gives the gaps between objects, and the one before the data, a
    // fixed content, so the same input yields the same bytes.
    out.resize_initialized(total, 0);
    WriteSerializedFileHeader(header, out.data());
    // In the old layout dataOffset is 0 here, because the starts already count the header.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].dataSize != 0)
            memcpy(out.data() + dataOffset + starts[i], m_ObjectData.data() + sorted[i].dataStart, sorted[i].dataSize);
    if (metadataFirst)
        memcpy(out.data() + kSerializedFileHeaderSize, metadata.data(), metadata.size());
    else
    {
        out[dataEnd] = m_BigEndian ? 1 : 0;
        if (!metadata.empty())
            memcpy(out.data() + dataEnd + 1, metadata.data(), metadata.size());
    }
    return true;
}

bool SerializedFileWriter::WriteToFile(const core::string& path) const
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteToBytes(bytes))
        return false;
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFileModeWrite, 0))
        return Refuse(FormatString("could not open %s for writing", path.c_str()).c_str());
    uint64_t written = 0;
    // A write can succeed for fewer bytes than asked, so the count is compared as well. The file
    // is closed before the result is examined, which covers both outcomes.
    const bool ok = file.Write(bytes.size(), bytes.data(), &written) && written == bytes.size();
    file.Close();
    if (!ok)
        return Refuse(FormatString("could not write %s", path.c_str()).c_str());
    return true;
}
