// Parsing the metadata of a serialized file: type records with their stored
// trees, the object table, script and external references. Every count is
// checked against the bytes that remain before anything is reserved for it, and
// every index taken from the file is checked before it is followed.
#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Streams/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeIO.h"

// An object record as stored, before its type is resolved.
struct StoredObjectRecord
{
    int64_t pathID;
    uint32_t byteStart;
    uint32_t byteSize;
    // From version 16 an index into the type records; before that, the stored class ID that
    // m_RecordByClassID maps to a record.
    uint32_t typeKey;
    int16_t classID;
    // Stored in versions 11 to 16. Below 11 it stays -1 unless ExtractScriptReference fills it in;
    // from 17 the type record carries it instead.
    int16_t scriptTypeIndex;
    bool isStripped;
};

// The bytes an object record takes at least in a version (padding not counted).
static size_t MinimumObjectRecordSize(int32_t version)
{
    // Path ID plus byte start, size and type key. Version 17 needs 8 + 12 = 20 bytes; version 15
    // adds the class ID, script index and stripped flag for 25. It must follow ReadObjectRecord
    // field by field, since a value too high would refuse good files.
    size_t size = (version < kSerializedFileVersionWithWidePathIDs ? 4 : 8) + 12;
    if (version < kSerializedFileVersionWithTypeIndices)
        size += 2;
    if (version < kSerializedFileVersionWithoutDestroyedMarker)
        size += 2;
    if (version >= kSerializedFileVersionWithScriptReferences && version < kSerializedFileVersionWithTypeScriptIndex)
        size += 2;
    if (version == kSerializedFileVersionWithStrippedObjects || version == kSerializedFileVersionWithTypeIndices)
        size += 1;
    return size;
}

// Stored trees are data: the navigation of type trees assumes a root at level 0
// followed by nodes that are never shallower than 1 nor more than one level
// deeper than the node before them, and the readers of arrays assume that an
// array node holds its size and its element.
static bool IsWellFormedTree(const TypeTree& tree)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    if (nodes.empty() || nodes[0].m_Level != 0)
        return false;
    // Levels 0, 1, 2, 1 pass; 0, 1, 3 fails because the node at 3 has no parent at 2, and a second
    // 0 fails as another root.
    for (size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].m_Level == 0 || nodes[i].m_Level > nodes[i - 1].m_Level + 1)
            return false;
    // Runs after the level check because the iterator relies on a sound shape to find children and
    // siblings.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].IsArray())
            continue;
        const TypeTreeIterator size = TypeTreeIterator(&tree, i).Children();
        if (size.IsNull() || size.Next().IsNull())
            return false;
    }
    return true;
}

// Makes one pass over the metadata, writing straight into the file's tables. Which fields exist
// depends on the version, so each step must consume exactly what that version stores or everything
// after it is misread. It keeps two aids of its own: the map from stored class IDs to records, and
// the marks of records already bound to an object's values.
class SerializedFileMetadataParser
{
public:
    // The file's version and byte order must be set before this runs, since both are copied here.
    // The data is not copied and has to outlive the parser.
    SerializedFileMetadataParser(SerializedFile& file, const uint8_t* data, size_t size, uint32_t dataOffset,
                                 uint32_t dataEnd)
        : m_File(file), m_Reader(data, size, file.m_IsBigEndian), m_Version(file.m_Version), m_DataOffset(dataOffset),
          m_DataEnd(dataEnd), m_Seen(kMemTempAlloc)
    {
    }

    // Types come before objects because objects resolve to type records. The engine version is
    // compared after the object table because a file without objects is exempt.
    bool Parse()
    {
        if (m_Version >= kSerializedFileVersionWithEngineVersion && !m_Reader.ReadString(m_File.m_EngineVersion))
            return Fail("the engine version runs past the metadata");
        if (m_Version >= kSerializedFileVersionWithTargetPlatform)
        {
            uint32_t platform = 0;
            if (!m_Reader.Read(platform))
                return Fail("the metadata ends in the target platform");
            m_File.m_TargetPlatform = int32_t(platform);
            if (m_File.m_TargetPlatform != kSerializedFileTargetPlatform)
            {
                ErrorString(FormatString("The file can not be loaded because it was created for another build target "
                                         "that is not compatible with this platform.\nPlease make sure to build "
                                         "AssetBundles using the build target platform that it is used by.\nFile's "
                                         "Build target is: %d\n",
                                         m_File.m_TargetPlatform)
                                .c_str());
                return false;
            }
        }
        // Versions below 13 have no flag and store a tree with each type record.
        m_File.m_HasTypeTrees = true;
        if (m_Version >= kSerializedFileVersionWithTypeTreeFlag)
        {
            uint8_t hasTrees = 0;
            if (!m_Reader.Read(hasTrees))
                return Fail("the metadata ends in the type tree flag");
            m_File.m_HasTypeTrees = hasTrees != 0;
        }
        if (!ParseTypes())
            return false;
        if (m_Version >= kSerializedFileVersionWithEngineVersion &&
            m_Version <= kSerializedFileVersionWithTypeTreeFlag && !m_Reader.Skip(4))
            return Fail("the metadata ends after the type records");
        if (!ParseObjects() || !CheckEngineVersion() || !ParseScriptReferences() || !ParseExternalReferences())
            return false;
        if (m_Version >= kSerializedFileVersionWithUserInformation)
        {
            core::string userInformation(kMemTempAlloc);
            if (!m_Reader.ReadString(userInformation))
                return Fail("the user information runs past the metadata");
        }
        // Leftover bytes mean the layout read here does not match the one stored, so the tables
        // cannot be relied on even though each read succeeded.
        if (m_Reader.GetBytesLeft() != 0)
            return Fail(
                FormatString("%llu bytes of metadata are left over", (unsigned long long)m_Reader.GetBytesLeft())
                    .c_str());
        return true;
    }

private:
    bool Fail(const char* reason)
    {
        m_File.Invalid(reason);
        return false;
    }

    bool ParseTypes()
    {
        uint32_t count = 0;
        // A type record holds at least its 4-byte class ID, which bounds the count before the
        // reserve: 100 bytes left allow no more than 25 records.
        if (!m_Reader.Read(count) || !m_Reader.CanHold(count, 4))
            return Fail("the type count is larger than the metadata");
        m_File.m_Types.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            if (!ParseTypeRecord())
                return false;
        // One mark per stored record, all unseen. Records that objects add later are covered by
        // CoverAddedRecords.
        m_Seen.resize_initialized(m_File.m_Types.size(), 0);
        return true;
    }

    bool ParseTypeRecord()
    {
        int32_t classID = 0;
        uint8_t isStripped = 0;
        int16_t scriptTypeIndex = -1;
        // The results of these reads are not tested one by one: a failed cursor stays failed, and
        // the single check before the record is appended catches a failure in any of them.
        m_Reader.Read(classID);
        if (m_Version >= kSerializedFileVersionWithTypeIndices)
            m_Reader.Read(isStripped);
        if (m_Version >= kSerializedFileVersionWithTypeScriptIndex)
            m_Reader.Read(scriptTypeIndex);

        FileTypeRecord record;
        record.type = TypeFromClassID(classID);
        record.isStripped = isStripped != 0;
        record.layoutCheckPending = true;
        record.scriptTypeIndex = scriptTypeIndex;
        record.typeTree = nullptr;
        record.layoutState = kSerializedFileLayoutUnknown;
        if (m_Version >= kSerializedFileVersionWithTypeTreeFlag)
        {
            // Decides whether a 16-byte script ID precedes the type hash. In versions 13 to 15 any
            // negative class ID counts as a script type; from 16 only -1 and the behaviour class
            // do. A wrong answer would shift the rest of the metadata by 16 bytes.
            const bool scriptType = classID == kMonoBehaviourClassID || classID == -1 ||
                                    (m_Version < kSerializedFileVersionWithTypeIndices && classID < 0);
            if (scriptType)
                m_Reader.ReadBytes(&record.scriptID, sizeof(record.scriptID));
            m_Reader.ReadBytes(&record.oldTypeHash, sizeof(record.oldTypeHash));
        }
        if (m_Reader.Failed())
            return Fail("the metadata ends inside a type record");
        const uint32_t index = m_File.AppendTypeRecord(record, -1);
        // If a class ID is stored twice, the later record replaces the earlier one in the map.
        if (m_Version < kSerializedFileVersionWithTypeIndices)
            m_RecordByClassID[classID] = index;
        if (!m_File.m_HasTypeTrees)
            return true;

        TypeTree* tree = EngineNew<TypeTree>(kMemTypeTree, kMemTypeTree);
        // The record takes the tree before it is read, so a tree that turns out unreadable or
        // misshapen already has the file as its owner.
        m_File.m_Types[index].typeTree = tree;
        const uint8_t* cursor = m_Reader.GetCursor();
        const uint8_t* start = cursor;
        const bool read =
            ReadTypeTree(*tree, cursor, cursor + m_Reader.GetBytesLeft(), m_Version, m_File.m_IsBigEndian);
        // ReadTypeTree moves the cursor variable, not the reader; the difference brings the reader
        // to the same place.
        m_Reader.Advance(size_t(cursor - start));
        if (!read)
            return Fail("a type tree is unreadable");
        if (!IsWellFormedTree(*tree))
            return Fail("a type tree is not shaped like a tree (no root, a skipped level or an array without size and "
                        "element)");
        return true;
    }

    bool ReadObjectRecord(StoredObjectRecord& object)
    {
        if (m_Version < kSerializedFileVersionWithWidePathIDs)
        {
            int32_t pathID = 0;
            m_Reader.Read(pathID);
            object.pathID = pathID;
        }
        else
        {
            // Records of versions 14 to 16 can end off a 4-byte boundary. A version 15 record
            // takes 25 bytes, so one starting at a multiple of 4 is followed by 3 bytes of
            // padding.
            m_Reader.Align4();
            m_Reader.Read(object.pathID);
        }
        m_Reader.Read(object.byteStart);
        m_Reader.Read(object.byteSize);
        m_Reader.Read(object.typeKey);
        // The fields a version does not store get defaults here, because the record arrives
        // uninitialized from ParseObjects.
        object.classID = -1;
        if (m_Version < kSerializedFileVersionWithTypeIndices)
            m_Reader.Read(object.classID);
        if (m_Version < kSerializedFileVersionWithoutDestroyedMarker)
            m_Reader.Skip(2);
        object.scriptTypeIndex = -1;
        if (m_Version >= kSerializedFileVersionWithScriptReferences &&
            m_Version < kSerializedFileVersionWithTypeScriptIndex)
            m_Reader.Read(object.scriptTypeIndex);
        uint8_t isStripped = 0;
        if (m_Version == kSerializedFileVersionWithStrippedObjects ||
            m_Version == kSerializedFileVersionWithTypeIndices)
            m_Reader.Read(isStripped);
        object.isStripped = isStripped != 0;
        return !m_Reader.Failed();
    }

    // Records added while objects are read start unseen until marked.
    void CoverAddedRecords()
    {
        if (m_Seen.size() < m_File.m_Types.size())
            m_Seen.resize_initialized(m_File.m_Types.size(), 0);
    }
    // A record made for an object already holds that object's values.
    void MarkSeen(uint32_t index)
    {
        // A record just added may lie past the end of the marks, so they are extended before the
        // index is used.
        CoverAddedRecords();
        m_Seen[index] = 1;
    }

    // Before version 16 an object names its record by the stored class ID and
    // carries its own class, which the record follows.
    uint32_t ResolveRecordByClass(const StoredObjectRecord& object)
    {
        const ObjectTypeInfo* objectType = TypeFromClassID(object.classID);
        // Only the first object of a file without type records comes this way. Later ones find
        // that record at index 0, as the class map stays empty.
        if (m_File.m_Types.empty())
        {
            // Nothing to select: the object gets a record of its own class.
            const uint32_t index =
                m_File.FindOrAddTypeRecord(objectType, object.isStripped, object.scriptTypeIndex, -1);
            MarkSeen(index);
            return index;
        }
        std::map<int32_t, uint32_t>::const_iterator key = m_RecordByClassID.find(int32_t(object.typeKey));
        // An unknown key falls back to record 0, which exists because the empty table was handled
        // above. If its class differs from the object's, the branch below picks another record.
        uint32_t index = key != m_RecordByClassID.end() ? key->second : 0;
        FileTypeRecord& record = m_File.m_Types[index];
        // A record without a class takes over the class of the first object that names it. Later
        // objects are then compared with that class.
        if (record.type == nullptr || record.type->classID == -1)
        {
            record.type = objectType;
            record.layoutCheckPending = false;
        }
        else if (record.type->classID != object.classID)
        {
            index = m_File.FindOrAddTypeRecord(objectType, object.isStripped, object.scriptTypeIndex, index);
            // The record is reached through its index again, because adding one may have moved the
            // table and left the reference above dangling.
            m_File.m_Types[index].layoutCheckPending = false;
            MarkSeen(index);
        }
        return index;
    }

    // Old files keep a behaviour's script reference only in its data: the two
    // int32 of its "m_Script" field, found by adding up the fixed sizes before it.
    bool ExtractScriptReference(const FileTypeRecord& record, StoredObjectRecord& object)
    {
        static const char* const kFailure = "Script extraction failure";
        if (record.typeTree == nullptr)
        {
            ErrorString(kFailure);
            return false;
        }
        // Fields of 12 and 12 bytes, then 1 byte flagged for alignment, add up to 25 and round to
        // 28. An m_Script after them is read at 28, and the object must then have at least 36
        // bytes.
        uint64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = record.typeTree->Root().Children(); !child.IsNull(); child = child.Next())
        {
            if (strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            // A negative size marks a field without a fixed length, beyond which no offset can be
            // computed. The search ends as not found and the file is refused.
            if (child->m_ByteSize < 0)
                break;
            offset += uint64_t(child->m_ByteSize);
            if (child->m_MetaFlag & kAlignBytesFlag)
                offset = (offset + 3) & ~uint64_t(3);
        }
        // The reference must lie inside the object, and the object inside the data.
        const uint64_t start = uint64_t(m_DataOffset) + object.byteStart;
        // The sums are 64-bit, so large stored values cannot wrap around and pass the comparison.
        if (!found || offset + 8 > object.byteSize || start + object.byteSize > m_DataEnd)
        {
            ErrorString(kFailure);
            return false;
        }
        int32_t words[2] = {0, 0};
        // Object positions count from the start of the serialized file, which itself may begin at
        // m_ReadOffset within the source.
        if (!ReadThroughBlocks(*m_File.m_Source, words, uint64_t(m_File.m_ReadOffset) + start + offset, 8))
        {
            ErrorString(kFailure);
            return false;
        }
        // These bytes come from the source and not through the metadata cursor, so their order has
        // to be corrected here.
        if (m_File.m_IsBigEndian)
            SwapEndianArray(words, 2, 4);
        dynamic_array<ScriptTypeRef>& scripts = m_File.m_ScriptTypes;
        size_t index = 0;
        // Equal references share one entry, so behaviours of the same script get the same index
        // and can share a type record.
        while (index < scripts.size() && !(scripts[index].fileIndex == words[0] && scripts[index].pathID == words[1]))
            ++index;
        if (index == scripts.size())
        {
            // The index is stored as int16_t. 32767 is the last that fits; one more would turn
            // negative and could read as no script.
            if (index > size_t(INT16_MAX))
                return Fail("more script references than a type record can name");
            scripts.push_back(ScriptTypeRef{words[0], words[1]});
        }
        object.scriptTypeIndex = int16_t(index);
        return true;
    }

    bool ParseObjects()
    {
        uint32_t count = 0;
        if (!m_Reader.Read(count) || !m_Reader.CanHold(count, MinimumObjectRecordSize(m_Version)))
            return Fail("the object count is larger than the metadata");
        m_File.m_Objects.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            StoredObjectRecord object;
            if (!ReadObjectRecord(object))
                return Fail("the metadata ends inside an object record");
            uint32_t index;
            if (m_Version >= kSerializedFileVersionWithTypeIndices)
            {
                // The index is followed without further checks from here on, so it has to be
                // inside the table now.
                if (object.typeKey >= m_File.m_Types.size())
                    return Fail("an object names a type record the file does not have");
                index = object.typeKey;
            }
            else
                index = ResolveRecordByClass(object);

            // Up to version 16 the stripped flag and script index come from the objects and are
            // moved to the records here. From 17 the records store both themselves.
            if (m_Version <= kSerializedFileVersionWithTypeIndices)
            {
                const FileTypeRecord& record = m_File.m_Types[index];
                // This must precede MatchRecordToObject, which compares the script index that the
                // extraction fills in.
                if (m_Version < kSerializedFileVersionWithScriptReferences && record.type != nullptr &&
                    record.type->classID == kMonoBehaviourClassID && !ExtractScriptReference(record, object))
                    return false;
                if (!MatchRecordToObject(index, object))
                    return false;
            }

            // Added in 64 bits: a byte start of 0xFFFFFFF0 with a data offset of 0x20 gives
            // 0x100000010 and is refused, where 32 bits would wrap to 0x10. The table keeps the
            // sum, so later reads need not add the data offset.
            const uint64_t start = uint64_t(object.byteStart) + m_DataOffset;
            if (start > UINT32_MAX || start + object.byteSize > UINT32_MAX || start + object.byteSize > m_DataEnd)
                return Fail("an object lies outside the file's data");
            m_File.m_Objects.push_back(FileObjectRecord{object.pathID, uint32_t(start), object.byteSize, index});
        }
        SortObjectTable();
        return true;
    }

    // The first object of a record sets its stripped flag and script type;
    // later ones must agree on the first and take a record of their own for
    // another script type.
    bool MatchRecordToObject(uint32_t& index, const StoredObjectRecord& object)
    {
        // ResolveRecordByClass may have added records since the marks were last sized.
        CoverAddedRecords();
        FileTypeRecord& record = m_File.m_Types[index];
        if (!m_Seen[index])
        {
            // These replace whatever the type record held, including a stripped flag read from the
            // type table in version 16.
            record.isStripped = object.isStripped;
            record.scriptTypeIndex = object.scriptTypeIndex;
            m_Seen[index] = 1;
            return true;
        }
        if (record.isStripped != object.isStripped)
        {
            ErrorString(FormatString("Invalid serialized file. File: \"%s\"", m_File.m_Path.c_str()).c_str());
            return false;
        }
        if (record.scriptTypeIndex != object.scriptTypeIndex)
        {
            // If record 2 was bound to script 0 and this object has script 3, the object moves to
            // a record of the same type for script 3. The index is a reference, so ParseObjects
            // stores the new one; record 2 and its earlier objects stay as they are.
            index = m_File.FindOrAddTypeRecord(record.type, object.isStripped, object.scriptTypeIndex, index);
            MarkSeen(index);
        }
        return true;
    }

    // Lookups are binary searches: a table out of order would hide objects.
    void SortObjectTable()
    {
        dynamic_array<FileObjectRecord>& objects = m_File.m_Objects;
        const auto byPathID = [](const FileObjectRecord& a, const FileObjectRecord& b) { return a.pathID < b.pathID; };
        // A table already in order costs one pass. Otherwise the stable sort keeps objects with
        // equal path IDs in their stored order.
        if (!std::is_sorted(objects.begin(), objects.end(), byPathID))
            std::stable_sort(objects.begin(), objects.end(), byPathID);
    }

    bool CheckEngineVersion()
    {
        // A file with type trees may come from another engine version, as its trees describe the
        // stored layout. Without them the data can only be read by the layout of the running
        // classes, so the versions must match exactly. Files below version 13 always count as
        // having trees and pass here.
        if (m_File.m_Objects.empty() || m_File.m_HasTypeTrees || (m_File.m_Options & kTransferBuiltinResources))
            return true;
        const core::string& stored = m_File.m_EngineVersion;
        const size_t lineBreak = stored.find('\n');
        // With a line break in the stored text, only what follows the first one is compared, so
        // "abc\n3016.4.1f5" is accepted.
        const char* version = lineBreak == core::string::npos ? stored.c_str() : stored.c_str() + lineBreak + 1;
        if (strcmp(version, kSerializedFileEngineVersion) == 0)
            return true;
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                                 "version: %s.",
                                 m_File.m_Path.c_str(), kSerializedFileEngineVersion, stored.c_str())
                        .c_str());
        return false;
    }

    bool ParseScriptReferences()
    {
        if (m_Version < kSerializedFileVersionWithScriptReferences)
            return true;
        uint32_t count = 0;
        // A 4-byte file index and a path ID of 4 or 8 bytes. Padding is left out, which keeps this
        // a lower bound.
        const size_t minimum = m_Version < kSerializedFileVersionWithWidePathIDs ? 8 : 12;
        if (!m_Reader.Read(count) || !m_Reader.CanHold(count, minimum))
            return Fail("the script reference count is larger than the metadata");
        m_File.m_ScriptTypes.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptTypeRef script{0, 0};
            m_Reader.Read(script.fileIndex);
            if (m_Version < kSerializedFileVersionWithWidePathIDs)
            {
                int32_t pathID = 0;
                m_Reader.Read(pathID);
                script.pathID = pathID;
            }
            else
            {
                m_Reader.Align4();
                m_Reader.Read(script.pathID);
            }
            if (m_Reader.Failed())
                return Fail("the metadata ends inside a script reference");
            m_File.m_ScriptTypes.push_back(script);
        }
        return true;
    }

    bool ParseExternalReferences()
    {
        uint32_t count = 0;
        // Each string takes at least its NUL, and the GUID and type take 16 + 4 bytes. The minimum
        // is 1 below version 5, 21 in version 5 and 22 from version 6.
        size_t minimum = 1;
        if (m_Version >= kSerializedFileVersionWithExternalNames)
            minimum += 1;
        if (m_Version >= kSerializedFileVersionWithUserInformation)
            minimum += 20;
        if (!m_Reader.Read(count) || !m_Reader.CanHold(count, minimum))
            return Fail("the external reference count is larger than the metadata");
        core::string ignored(kMemTempAlloc);
        for (uint32_t i = 0; i < count; ++i)
        {
            FileIdentifier identifier;
            // The extra name is not kept, but it has to be read to bring the cursor to the GUID.
            if (m_Version >= kSerializedFileVersionWithExternalNames)
                m_Reader.ReadString(ignored);
            if (m_Version >= kSerializedFileVersionWithUserInformation)
            {
                // Read as four 32-bit words that follow the file's byte order, unlike script IDs
                // and type hashes, which ReadBytes leaves in file order.
                for (uint32_t& word : identifier.guid.data)
                    m_Reader.Read(word);
                m_Reader.Read(identifier.type);
            }
            m_Reader.ReadString(identifier.pathName);
            if (m_Reader.Failed())
                return Fail("the metadata ends inside an external reference");
            // Order and duplicates are kept, because script references name these entries by
            // position.
            m_File.m_ExternalRefs.push_back(identifier);
        }
        return true;
    }

    SerializedFile& m_File;
    MetadataReader m_Reader;
    int32_t m_Version;
    uint32_t m_DataOffset;
    uint32_t m_DataEnd;
    // Before version 16: the record each stored class ID names.
    std::map<int32_t, uint32_t> m_RecordByClassID;
    // Records whose stripped flag and script type were set by a first object.
    dynamic_array<uint8_t> m_Seen;
};

// Returns false if the bytes cannot be read or the parser refuses them. The tables may then be
// partly filled, since the parser writes into the file as it goes.
bool SerializedFile::ReadAndParseMetadata(uint64_t position, uint32_t size, uint32_t dataOffset, uint32_t dataEnd)
{
    // The size was checked against the file, which lies inside the source.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    metadata.resize(size);
    // The size is compared after the resize, so a buffer that did not reach the requested length
    // is never read into.
    if (metadata.size() != size || !ReadThroughBlocks(*m_Source, metadata.data(), position, size))
    {
        Invalid("its metadata could not be read");
        return false;
    }
    // The parser points into the local buffer, so parsing has to finish before this function
    // returns.
    SerializedFileMetadataParser parser(*this, metadata.data(), metadata.size(), dataOffset, dataEnd);
    return parser.Parse();
}
