// Type records beyond the stored ones: objects whose class differs from their
// record's, retired class IDs, behaviours of the built-in extra resources, and
// script references that old files keep in the behaviours' data.
#include <gtest/gtest.h>

#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
// Writes small serialized files in memory, opens them again and checks which class and type record
// each object ends up with. SerializedFileWriter lays out the stored records, objects and
// references, and the fixture's OpenValid returns the file whose resolved types are then compared
// with what was written. For old versions the tests also build behaviour data of their own or
// patch the written bytes, since there the answer depends on more than the stored record.
int32_t ClassOf(const SerializedFile& file, int64_t pathID)
{
    const ObjectTypeInfo* type = file.GetTypeOfObject(pathID);
    // -1 marks an object without a resolved type, so a failed lookup shows up as a mismatch in the
    // test.
    return type != nullptr ? type->classID : -1;
}

// The index is into GetTypes(). The path ID must be one the file holds, because the lookup result
// is dereferenced directly.
uint32_t RecordOf(const SerializedFile& file, int64_t pathID)
{
    return file.FindObject(pathID)->typeIndex;
}

// A behaviour of an old file: its script reference is two int32 after a
// reference and an aligned byte.
struct OldReference
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

// The tree and the object bytes both come from Transfer, so the order of its calls is the stored
// layout: 8 bytes of m_GameObject, 1 of m_Enabled and 3 of padding put m_Script at byte 12 in
// every object.
struct OldBehaviour
{
    OldReference m_GameObject;
    uint8_t m_Enabled = 1;
    OldReference m_Script;
    core::string m_Name = core::string("behaviour");
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name");
    }
};

// The same with the script after a field of variable size.
struct OldBehaviourScriptLast
{
    // The stored size of a string depends on its text, so the script that follows has no offset
    // common to all objects.
    core::string m_Name = core::string("behaviour");
    OldReference m_Script;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Script, "m_Script");
    }
};

// Gives every behaviour the same class 114 record and path IDs 1, 2, 3 in the order of the
// scripts, so objects that end up with different records were separated on opening.
template <class Behaviour>
ByteArray WriteOldBehaviours(int32_t version, bool bigEndian, const std::vector<std::pair<int32_t, int32_t>>& scripts)
{
    Behaviour behaviour;
    TypeTree tree;
    BuildTypeTree(behaviour, tree, kTransferSerializedFile);
    SerializedFileWriter writer(version, bigEndian);
    const int32_t type = writer.AddType(114, &tree);
    int64_t pathID = 1;
    for (const std::pair<int32_t, int32_t>& script : scripts)
    {
        behaviour.m_Script.fileID = script.first;
        behaviour.m_Script.pathID = script.second;
        ByteArray data = WriteToBytes(behaviour);
        // The swap is guided by the tree, so the tree must describe exactly the layout the data
        // was written with.
        if (bigEndian)
            SwapObjectBytes(tree, data.data(), data.size());
        writer.AddObjectData(pathID++, type, data.data(), data.size());
    }
    ByteArray bytes(kMemTempAlloc);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function returns the bytes.
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return bytes;
}
} // namespace

TEST_F(SerializedFileTest, RetiredClassesAndBuiltinBehavioursMigrate)
{
    TypeTree tree;
    BuildTestObjectTree(tree);
    SerializedFileWriter writer;
    const Hash128 hash(0x1234, 0x5678);
    const int32_t retired = writer.AddType(241, &tree, false, -1, Hash128(), hash);
    const int32_t renamed = writer.AddType(1052, &tree);
    // The last argument selects a script reference in the order they are added below: 0 is object
    // 12000 of external file 1, 1 is object 11999 of that file, and 2 is object 12000 of external
    // file 2.
    const int32_t builtin = writer.AddType(114, &tree, false, 0);
    const int32_t ordinary = writer.AddType(114, &tree, false, 1);
    const int32_t byGUID = writer.AddType(114, &tree, false, 2);
    const ByteArray data = TestObjectBytes(1);
    const int32_t objectTypes[] = {retired, retired, renamed, builtin, ordinary, byGUID};
    for (int i = 0; i < 6; ++i)
        writer.AddObjectData(i + 1, objectTypes[i], data.data(), data.size());
    writer.AddScriptReference(1, 12000);
    writer.AddScriptReference(1, 11999);
    writer.AddScriptReference(2, 12000);
    FileIdentifier resources;
    resources.pathName = "library/orvix default resources";
    writer.AddExternalReference(resources);
    FileIdentifier other;
    other.pathName = "library/elsewhere";
    // The path differs from that of the first external file, so the migration of object 6 rests on
    // this GUID.
    other.guid = GUID(0, 0, 14, 0);
    writer.AddExternalReference(other);
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));

    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(ClassOf(*file, 1), 240);
    EXPECT_EQ(ClassOf(*file, 2), 240);
    EXPECT_EQ(ClassOf(*file, 3), 1055);
    EXPECT_EQ(ClassOf(*file, 4), 218);
    // Same external file as object 4, but path ID 11999 instead of 12000, so the class stays 114.
    EXPECT_EQ(ClassOf(*file, 5), 114);
    EXPECT_EQ(ClassOf(*file, 6), 218);
    // Objects migrated from one record share the record added for them; it
    // carries the source's hash and its own copy of the source's tree.
    EXPECT_EQ(RecordOf(*file, 1), RecordOf(*file, 2));
    // Five records were written and four added: one for class 240, one for 1055, and one each for
    // builtin and byGUID, which both become 218 but start from different records.
    EXPECT_EQ(file->GetTypes().size(), 9u);
    const FileTypeRecord& migrated = file->GetTypes()[RecordOf(*file, 1)];
    EXPECT_EQ(migrated.oldTypeHash, hash);
    ASSERT_NE(migrated.typeTree, nullptr);
    EXPECT_NE(migrated.typeTree, file->GetTypes()[retired].typeTree);
    EXPECT_TRUE(TypeTreesEqual(*migrated.typeTree, tree));
    EXPECT_EQ(migrated.scriptTypeIndex, -1);
    // Without a hash the added record has no tree.
    EXPECT_EQ(file->GetTypes()[RecordOf(*file, 3)].typeTree, nullptr);
}

// A negative class ID in a version 15 file does not fail the opening: its object resolves to no
// type and is left out of GetAllFileIDs, while object 2 stays listed.
TEST_F(SerializedFileTest, OldScriptTypesLoseTheirClass)
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    const int32_t script = writer.AddType(-5, nullptr);
    const int32_t plain = writer.AddType(kTestObjectClassID, nullptr);
    const ByteArray data = TestObjectBytes(1);
    writer.AddObjectData(1, script, data.data(), data.size());
    writer.AddObjectData(2, plain, data.data(), data.size());
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(file->GetTypeOfObject(1), nullptr);
    dynamic_array<int64_t> ids(kMemTempAlloc);
    file->GetAllFileIDs(ids);
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), std::vector<int64_t>{2});
}

TEST_F(SerializedFileTest, BeforeVersion16TheObjectsClassDecides)
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    const int32_t type = writer.AddType(kTestObjectClassID, nullptr);
    const ByteArray data = TestObjectBytes(1);
    writer.AddObjectData(1, type, data.data(), data.size());
    writer.AddObjectData(2, type, data.data(), data.size());
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    // The last record's class ID (int16), before its script type index and stripped byte.
    const size_t classID = MetadataEnd(bytes) - 9 - 1 - 2 - 2;
    // Only object 2 is patched, low byte first, so its class disagrees with the record it shares
    // with object 1.
    bytes[classID] = uint8_t(kOtherTestObjectClassID & 0xFF);
    bytes[classID + 1] = uint8_t(kOtherTestObjectClassID >> 8);
    // An unknown type key selects the first record.
    WriteLittleEndianWord(bytes, classID - 4, 555);

    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(file->GetTypeOfObject(1), SerializedFileTestObject::GetClassTypeRecord());
    EXPECT_EQ(file->GetTypeOfObject(2), SerializedFileOtherObject::GetClassTypeRecord());
    // One record was written; the second was added for object 2, whose own class ID won over its
    // record's.
    ASSERT_EQ(file->GetTypes().size(), 2u);
    EXPECT_FALSE(file->GetTypes()[1].layoutCheckPending);
}

TEST_F(SerializedFileTest, OldBehavioursCarryTheirScriptInTheirData)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        SerializedFile* file = OpenValid(WriteOldBehaviours<OldBehaviour>(10, bigEndian, {{2, 500}, {0, 7}, {2, 500}}));
        const dynamic_array<ScriptTypeRef>& scripts = file->GetScriptTypes();
        // Three behaviours name two distinct scripts: the repeated (2, 500) is stored once, and
        // the entries keep the order in which the scripts first appear.
        ASSERT_EQ(scripts.size(), 2u);
        EXPECT_EQ(scripts[0].fileIndex, 2);
        EXPECT_EQ(scripts[0].pathID, 500);
        EXPECT_EQ(scripts[1].fileIndex, 0);
        EXPECT_EQ(scripts[1].pathID, 7);
        // The second script needs a record of its own.
        EXPECT_EQ(RecordOf(*file, 1), RecordOf(*file, 3));
        EXPECT_NE(RecordOf(*file, 1), RecordOf(*file, 2));
        const ObjectTypeInfo* type = nullptr;
        ScriptTypeRef script{};
        // Starts at a different label than the one expected, so the check below proves that
        // GetProduceData set it.
        MemoryLabel label = kMemDefault;
        ASSERT_TRUE(file->GetProduceData(2, type, script, label));
        EXPECT_EQ(type->classID, 114);
        EXPECT_EQ(script.fileIndex, 0);
        EXPECT_EQ(script.pathID, 7);
        EXPECT_EQ(label, kMemSerialization);
    }
}

TEST_F(SerializedFileTest, ScriptsThatCannotBeLocatedFailTheFile)
{
    // Must exist before the file is opened to catch the message logged meanwhile.
    LogCapture log;
    // Starts as the success value, so the check cannot pass unless Open reports the failure.
    int32_t result = kSerializedFileOpened;
    Open(WriteOldBehaviours<OldBehaviourScriptLast>(9, false, {{1, 2}}), result);
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_TRUE(log.Contains("Script extraction failure"));
}
