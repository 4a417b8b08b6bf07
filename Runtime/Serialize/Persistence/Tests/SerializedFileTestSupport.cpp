// The test classes and the fixture of the serialized-file tests.
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// These records are static, so the tests share them, and SetUp hands them to the registry anew for
// each test.
ObjectTypeInfo SerializedFileTestObject::s_TypeRecord;
ObjectTypeInfo SerializedFileOtherObject::s_TypeRecord;

// The order and the names here define both the stored bytes and the type tree, since tree building
// runs through the same function. A changed order therefore changes the layout of the files. The
// Align calls pad after the one-byte flag and the two-byte number, and they are why version 3,
// which stores no meta flags, cannot hold this class. defaultsSet is left out, so a read does not
// overwrite the counter.
template <class V> void SerializedFileTestObject::Transfer(V& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
    transfer.Transfer(m_Small, "m_Small");
    transfer.Align();
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Big, "m_Big");
}

IMPLEMENT_OBJECT_SERIALIZE(SerializedFileTestObject)

void SerializedFileTestObject::SetDefaultValues()
{
    // The counter lets a test check that a read set the defaults exactly once. The -1 values
    // differ from the zeros of a new object and from what Fill writes for the seeds in use, so an
    // untouched field can be told apart.
    ++defaultsSet;
    m_Scale = -1.0f;
    m_Big = -1;
}

// Gives the fields values that depend on the seed. Seed 5 yields 1005, 2.5, "object 5", true,
// 0x1239, the seven numbers 500 to 506 and 0x050A0F14191E2328. The bytes of the wide values differ
// from one another, so a wrong byte order shows. Seeds above 127 would overflow m_Big.
void SerializedFileTestObject::Fill(int seed)
{
    m_Value = 1000 + seed;
    // Halves of small integers are exact in a float, so SameFields can compare with == after a
    // round trip.
    m_Scale = 0.5f * float(seed);
    m_Name = FormatString("object %d", seed);
    m_Flag = seed % 2 == 1;
    m_Small = uint16_t(0x1234 + seed);
    m_Numbers.clear();
    for (int i = 0; i < seed + 2; ++i)
        m_Numbers.push_back(seed * 100 + i);
    m_Big = 0x0102030405060708ll * seed;
}

// Compares the transferred fields and leaves out defaultsSet, which tells how an object was read
// and not what it holds.
bool SerializedFileTestObject::SameFields(const SerializedFileTestObject& other) const
{
    return m_Value == other.m_Value && m_Scale == other.m_Scale && m_Name == other.m_Name && m_Flag == other.m_Flag &&
           m_Small == other.m_Small && m_Big == other.m_Big &&
           std::vector<int32_t>(m_Numbers.begin(), m_Numbers.end()) ==
               std::vector<int32_t>(other.m_Numbers.begin(), other.m_Numbers.end());
}

// Runs the transfer of a produced object with a tree builder in place of a reader or writer. The
// class must be registered first, which SetUp does. The tree is reset beforehand, so nodes it held
// earlier do not mix with the new ones.
void BuildTestObjectTree(TypeTree& tree)
{
    SerializedFileTestObject* object = static_cast<SerializedFileTestObject*>(
        Object::Produce(SerializedFileTestObject::GetClassTypeRecord(), SerializedFileTestObject::GetClassTypeRecord(),
                        0, kMemBaseObject, kCreateObjectDefault));
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, kTransferSerializedFile);
    transfer.SetObjectRange(object, sizeof(SerializedFileTestObject));
    object->TransferTypeTreeBuild(transfer);
}

void SerializedFileTest::SetUp()
{
    // The scope is made before the classes are registered and deleted last in TearDown, so
    // registrations and opened files lie within its lifetime.
    m_Scope = new ObjectRegistryTestScope();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->RegisterType(MakeClassRegistrationDesc(
        SerializedFileTestObject::s_TypeRecord, Object::GetClassTypeRecord(), "SerializedFileTestObject", "",
        kTestObjectClassID, sizeof(SerializedFileTestObject), &ProduceObjectOfClass<SerializedFileTestObject>, false));
    registry->RegisterType(MakeClassRegistrationDesc(SerializedFileOtherObject::s_TypeRecord,
                                                     Object::GetClassTypeRecord(), "SerializedFileOtherObject", "",
                                                     kOtherTestObjectClassID, sizeof(SerializedFileOtherObject),
                                                     &ProduceObjectOfClass<SerializedFileOtherObject>, false));
    // Indices are assigned after both classes are registered, so that both take part.
    registry->AssignRuntimeTypeIndices();
}

// Tears down in the reverse of the order Open builds: a file reads through a raw pointer to its
// source, and the source reads the stored bytes. Freeing the bytes or the sources first would
// leave the files with dangling pointers while they are released.
void SerializedFileTest::TearDown()
{
    for (SerializedFile* file : m_Files)
        file->Release();
    m_Files.clear();
    m_Sources.clear();
    m_Bytes.clear();
    delete m_Scope;
    m_Scope = nullptr;
}

// Copies the input, so callers may pass a temporary. The copies sit in a deque, whose elements
// stay in place when more are added at the end, and the readers are held by pointer, so several
// files can be open in one test. The returned file is not null even when the result says it was
// refused.
SerializedFile* SerializedFileTest::Open(const ByteArray& bytes, int32_t& result, uint32_t options)
{
    m_Bytes.emplace_back(bytes.begin(), bytes.end(), kMemTempAlloc);
    m_Sources.push_back(std::make_unique<MemoryCacheReader>(m_Bytes.back()));
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    // The file is recorded before it is initialized, so TearDown releases it whatever the outcome.
    m_Files.push_back(file);
    result = file->InitializeReadFromSource(m_Sources.back().get(), core::string("test.asset"), options);
    return file;
}

// The check does not stop the test, because a fatal assertion cannot be used in a function that
// returns a value. On failure the caller goes on with the refused file.
SerializedFile* SerializedFileTest::OpenValid(const ByteArray& bytes, uint32_t options)
{
    int32_t result = kSerializedFileInvalid;
    SerializedFile* file = Open(bytes, result, options);
    EXPECT_EQ(result, kSerializedFileOpened);
    return file;
}

SerializedFileTestObject* SerializedFileTest::NewTestObject()
{
    return static_cast<SerializedFileTestObject*>(Object::Produce(SerializedFileTestObject::GetClassTypeRecord(),
                                                                  SerializedFileTestObject::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
}

// A path ID the file lacks gives back a fresh object with its initial values, not null. The flag
// reports whether the stored layout differs from the running class.
SerializedFileTestObject* SerializedFileTest::Read(SerializedFile& file, int64_t pathID, bool* layoutChanged)
{
    SerializedFileTestObject* object = NewTestObject();
    const TypeTree* tree = nullptr;
    bool changed = false;
    file.ReadObject(pathID, kReadObjectOnMainThread, true, tree, changed, *object);
    if (layoutChanged != nullptr)
        *layoutChanged = changed;
    return object;
}

ByteArray SerializedFileTest::WriteSampleFile(int32_t version, bool bigEndian, bool typeTrees)
{
    SerializedFileWriter writer(version, bigEndian);
    writer.SetWriteTypeTrees(typeTrees);
    // The IDs are out of order on purpose, so a test can see that the file lists them sorted.
    const int64_t ids[] = {5, 1, 2};
    for (int64_t id : ids)
    {
        SerializedFileTestObject* object = NewTestObject();
        // The path ID doubles as the seed, so a test can rebuild the expected object from the ID
        // alone.
        object->Fill(int(id));
        writer.AddObject(*object, id);
    }
    SerializedFileOtherObject* other = static_cast<SerializedFileOtherObject*>(
        Object::Produce(SerializedFileOtherObject::GetClassTypeRecord(),
                        SerializedFileOtherObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    writer.AddObject(*other, 7);
    // Versions differ in how much of this reference they store, so tests compare the GUID and the
    // type just where the version has them.
    FileIdentifier external;
    external.pathName = "library/other.asset";
    external.guid = GUID(1, 2, 3, 4);
    external.type = 3;
    writer.AddExternalReference(external);
    writer.AddScriptReference(1, 11);
    ByteArray bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return bytes;
}

// The header words are big-endian whatever the byte order of the rest: 0, 0, 0, 33 reads as 33.
// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit in
// an int. The caller makes sure that four bytes follow.
uint32_t ReadBigEndianWord(const ByteArray& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           uint32_t(bytes[at + 3]);
}

void WriteBigEndianWord(ByteArray& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

// For fields behind the header of a little-endian file. 0x7FFFFFFF is stored as FF FF FF 7F.
void WriteLittleEndianWord(ByteArray& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// The first header word is the metadata size. The empty golden file gives 20 + 33 = 53.
size_t MetadataEnd(const ByteArray& bytes)
{
    return kSerializedFileHeaderSize + ReadBigEndianWord(bytes, 0);
}

// The bytes are in the order WriteToBytes produces and hold no file header, ready for
// AddObjectData.
ByteArray TestObjectBytes(int seed)
{
    SerializedFileTestObject object(kMemBaseObject, kCreateObjectDefault);
    object.Fill(seed);
    return WriteToBytes(object);
}
