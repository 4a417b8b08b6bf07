// The test classes, their registration and the fixture.
#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"

#include "Runtime/Objects/BaseClasses/EditorExtension.h"

ObjectTypeInfo TestObject::s_TypeRecord;
ObjectTypeInfo DerivedTestObject::s_TypeRecord;
ObjectTypeInfo OtherTestObject::s_TypeRecord;
ObjectTypeInfo TestAssetBundle::s_TypeRecord;
ObjectTypeInfo TestNamedObject::s_TypeRecord;
std::vector<std::string> TestObject::s_Events;
int TestObject::s_SetDefaultValuesCalls = 0;

void TestObject::AwakeAfterLoad(int32_t mode)
{
    s_Events.push_back(std::string("awake id=") + (GetInstanceID() != 0 ? "set" : "0") +
                       " defaults=" + std::to_string(s_SetDefaultValuesCalls) + " mode=" + std::to_string(mode));
}

void TestObject::CleanupBeforeDestroy()
{
    const bool inMap = GetInstanceIDMap()->Find(GetInstanceID()) == this;
    s_Events.push_back(std::string("cleanup id=") + (GetInstanceID() != 0 ? "set" : "0") +
                       (inMap ? " in map" : " not in map"));
}

TestObject::~TestObject()
{
    s_Events.push_back(std::string("destructor id=") + (GetInstanceID() != 0 ? "set" : "0"));
}

Object* FakePersistence::ReadObject(int32_t instanceID)
{
    ++readCalls;
    if (inFile.count(instanceID) == 0)
        return nullptr;
    return Object::Produce(TestObject::GetClassTypeRecord(), TestObject::GetClassTypeRecord(), instanceID,
                           kMemBaseObject, kCreateObjectDefault);
}

Object* FakePersistence::ReadObjectThreadSafe(int32_t instanceID)
{
    ++threadSafeReadCalls;
    if (Object* live = Object::IDToPointerThreadSafe(instanceID, 1))
        return live;
    return ReadObject(instanceID);
}

static void RegisterTestClass(ObjectTypeInfo& record, const ObjectTypeInfo* base, const char* name, int32_t classID,
                              int32_t size, ObjectFactoryFunction factory, bool isAbstract = false)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(record, base, name, "", classID, size, factory, isAbstract));
}

void ObjectModelTest::SetUp()
{
    m_Scope = new ObjectRegistryTestScope();
    TestObject::s_Events.clear();
    TestObject::s_SetDefaultValuesCalls = 0;
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterTestClass(TestObject::s_TypeRecord, Object::GetClassTypeRecord(), "TestObject", 9001, sizeof(TestObject),
                      &ProduceObjectOfClass<TestObject>);
    RegisterTestClass(DerivedTestObject::s_TypeRecord, TestObject::GetClassTypeRecord(), "DerivedTestObject", 9002,
                      sizeof(DerivedTestObject), &ProduceObjectOfClass<DerivedTestObject>);
    RegisterTestClass(OtherTestObject::s_TypeRecord, Object::GetClassTypeRecord(), "OtherTestObject", 9003,
                      sizeof(OtherTestObject), &ProduceObjectOfClass<OtherTestObject>);
    RegisterTestClass(TestAssetBundle::s_TypeRecord, Object::GetClassTypeRecord(), "AssetBundle", 142,
                      sizeof(TestAssetBundle), &ProduceObjectOfClass<TestAssetBundle>);
    RegisterTestClass(TestNamedObject::s_TypeRecord, NamedObject::GetClassTypeRecord(), "TestNamedObject", 9004,
                      sizeof(TestNamedObject), &ProduceObjectOfClass<TestNamedObject>);
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

void ObjectModelTest::TearDown()
{
    delete m_Scope;
    m_Scope = nullptr;
}

TestObject* ObjectModelTest::NewTestObject(MemoryLabel label)
{
    return static_cast<TestObject*>(Object::Produce(TestObject::GetClassTypeRecord(), TestObject::GetClassTypeRecord(),
                                                    0, label, kCreateObjectDefault));
}
