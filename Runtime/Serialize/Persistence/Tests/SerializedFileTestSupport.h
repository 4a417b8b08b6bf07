#pragma once
// What the serialized-file tests share: a registered object class with fields of
// every kind the binary layout has, the older layout of that class as a plain
// struct, and a fixture that opens files from bytes it keeps alive.
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

const int32_t kTestObjectClassID = 9101;
const int32_t kOtherTestObjectClassID = 9102;

class SerializedFileTestObject : public Object
{
    DECLARE_OBJECT_CLASS(SerializedFileTestObject)
public:
    SerializedFileTestObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()
    // Marks the fields a safe read leaves alone.
    void SetDefaultValues() override;

    // Fills every field from a seed.
    void Fill(int seed);
    bool SameFields(const SerializedFileTestObject& other) const;

    int32_t m_Value = 0;
    float m_Scale = 0.0f;
    core::string m_Name;
    bool m_Flag = false;
    uint16_t m_Small = 0;
    dynamic_array<int32_t> m_Numbers = dynamic_array<int32_t>(kMemTempAlloc);
    int64_t m_Big = 0;
    int defaultsSet = 0;
};

// A class with a factory and no fields of its own.
class SerializedFileOtherObject : public Object
{
    DECLARE_OBJECT_CLASS(SerializedFileOtherObject)
public:
    SerializedFileOtherObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
};

// An older layout of SerializedFileTestObject: a field it no longer has, two
// fields in another order, the rest missing.
struct OldLayoutTestObject
{
    core::string m_Name;
    int32_t m_Removed = 0;
    int32_t m_Value = 0;
    dynamic_array<int32_t> m_Numbers = dynamic_array<int32_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "SerializedFileTestObject"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Removed, "m_Removed");
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Numbers, "m_Numbers");
    }
};

// The type tree of the running class (as files store it).
void BuildTestObjectTree(TypeTree& tree);

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a copy of the bytes; the file is released by the fixture.
    SerializedFile* Open(const ByteArray& bytes, int32_t& result, uint32_t options = 0);
    // Opens bytes that must be valid.
    SerializedFile* OpenValid(const ByteArray& bytes, uint32_t options = 0);
    SerializedFileTestObject* NewTestObject();
    // Reads the object into a new test object.
    SerializedFileTestObject* Read(SerializedFile& file, int64_t pathID, bool* layoutChanged = nullptr);

    // A file of three test objects (path IDs 1, 2 and 5) and one other object (7).
    ByteArray WriteSampleFile(int32_t version, bool bigEndian, bool typeTrees = true);

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    std::deque<ByteArray> m_Bytes;
    std::vector<std::unique_ptr<MemoryCacheReader>> m_Sources;
    std::vector<SerializedFile*> m_Files;
};

// Whether the reader's reason for refusing the file holds the text.
inline bool ReasonContains(const SerializedFile& file, const char* text)
{
    return strstr(file.GetInvalidReason().c_str(), text) != nullptr;
}

// Little helpers on file bytes.
uint32_t ReadBigEndianWord(const ByteArray& bytes, size_t at);
void WriteBigEndianWord(ByteArray& bytes, size_t at, uint32_t value);
void WriteLittleEndianWord(ByteArray& bytes, size_t at, uint32_t value);
// One past the metadata of a file of version 9 or later.
size_t MetadataEnd(const ByteArray& bytes);
// The serialized bytes of a test object filled from the seed.
ByteArray TestObjectBytes(int seed);
