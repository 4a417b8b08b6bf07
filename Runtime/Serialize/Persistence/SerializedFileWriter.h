#pragma once
// Writes serialized files in any version the reader reads (2 to 17), in either
// byte order, with or without type trees: the tools that author data use it,
// and so do the tests of the reader. The player itself never writes these files.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"

class Object;
class TypeTree;

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(int32_t version = kSerializedFileCurrentVersion, bool bigEndian = false);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    void SetEngineVersion(const char* version) { m_EngineVersion = version; }
    void SetTargetPlatform(int32_t platform) { m_TargetPlatform = platform; }
    // Files before version 13 always carry type trees.
    void SetWriteTypeTrees(bool write) { m_WriteTypeTrees = write; }
    void SetUserInformation(const char* text) { m_UserInformation = text; }

    // A type record; the tree is copied (null for none, allowed only in files
    // without trees). Returns its index.
    int32_t AddType(int32_t classID, const TypeTree* tree, bool isStripped = false, int16_t scriptTypeIndex = -1,
                    const Hash128& scriptID = Hash128(), const Hash128& oldTypeHash = Hash128());
    // An object whose bytes are stored exactly as given (in the file's byte order).
    void AddObjectData(int64_t pathID, int32_t typeIndex, const void* data, size_t size);
    // Writes the object with the binary writer (swapped for a big-endian file)
    // under a type record of its class, running type tree and script, found or
    // added (a script-backed object's script, when it has a file reference, is
    // listed among the script references for the record to name). Returns the
    // record's index.
    int32_t AddObject(Object& object, int64_t pathID);
    // Script references are stored from version 11 on; older files find them in
    // the behaviours' data.
    void AddScriptReference(int32_t fileIndex, int64_t pathID);
    void AddExternalReference(const FileIdentifier& identifier);

    // The whole file. False (reported) when the content cannot be expressed in
    // the version: duplicate path IDs, IDs or class IDs too wide for it, a
    // missing tree, more than 4 GiB.
    bool WriteToBytes(dynamic_array<uint8_t>& out) const;
    bool WriteToFile(const core::string& path) const;

    int32_t GetVersion() const { return m_Version; }
    bool IsBigEndian() const { return m_BigEndian; }

private:
    struct TypeEntry
    {
        int32_t classID;
        bool isStripped;
        int16_t scriptTypeIndex;
        Hash128 scriptID;
        Hash128 oldTypeHash;
        TypeTree* tree; // owned
    };
    struct ObjectEntry
    {
        int64_t pathID;
        int32_t typeIndex;
        size_t dataStart; // in m_ObjectData
        size_t dataSize;
    };
    struct ScriptEntry
    {
        int32_t fileIndex;
        int64_t pathID;
    };

    // The script reference's index, added when missing; -1 when it would not fit a type record.
    int16_t FindOrAddScriptReference(int32_t fileIndex, int64_t pathID);
    bool HasTypeTrees() const;
    bool Check(const dynamic_array<ObjectEntry>& sorted) const;
    void WriteMetadata(const dynamic_array<ObjectEntry>& sorted, const dynamic_array<uint32_t>& starts,
                       dynamic_array<uint8_t>& out) const;
    void WriteTypeRecord(const TypeEntry& type, MetadataWriter& writer) const;

    int32_t m_Version;
    bool m_BigEndian;
    bool m_WriteTypeTrees;
    int32_t m_TargetPlatform;
    core::string m_EngineVersion;
    core::string m_UserInformation;
    dynamic_array<TypeEntry> m_Types;
    dynamic_array<ObjectEntry> m_Objects;
    dynamic_array<uint8_t> m_ObjectData;
    dynamic_array<ScriptEntry> m_Scripts;
    dynamic_array<FileIdentifier> m_Externals;
};

// Converts an object's bytes written in the running (little-endian) byte order
// to the other byte order, field by field as its type tree describes them.
// False when the bytes do not match the tree; they are then partly converted.
bool SwapObjectBytes(const TypeTree& tree, uint8_t* data, size_t size);
