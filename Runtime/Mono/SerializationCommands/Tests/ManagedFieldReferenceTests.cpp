// References held in managed fields: written as instance IDs, read back as the
// objects' wrappers, and handed to the remap functor.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/SerializationCommands/InstanceIDToScriptingObject.h"
#include "Runtime/Mono/SerializationCommands/Tests/ManagedFieldTestClasses.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// A minimal native object type, there so that managed fields have something to refer to.
class FieldTestTexture : public Object
{
    DECLARE_OBJECT_CLASS(FieldTestTexture)
public:
    FieldTestTexture(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};

// Passed to the test environment to pair a native type with its managed class; null for every type
// but the one defined here.
ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    return type == FieldTestTexture::GetClassTypeRecord() ? GetManagedFieldTestClasses().texture : nullptr;
}

// Notes each ID it is asked about and swaps one for another. With from and to left at 0 it maps
// every ID to itself, which suits a walk that should only collect.
struct MappingFunctor : GenerateIDFunctor
{
    int32_t from = 0;
    int32_t to = 0;
    std::vector<int32_t> seen;
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
    {
        // Recorded before the mapping, so seen holds the IDs as the fields had them, zeros for
        // null references included.
        seen.push_back(id);
        return id == from ? to : id;
    }
};

class ManagedFieldReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the type is registered and given its runtime index before any object
        // of it is produced, and the handle backend and environment are in place before the first
        // wrapper is requested.
        m_Scope = new ObjectRegistryTestScope();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            FieldTestTexture::s_TypeRecord, Object::GetClassTypeRecord(), "FieldTestTexture", "", 9201,
            sizeof(FieldTestTexture), &ProduceObjectOfClass<FieldTestTexture>, false));
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InstallScriptingGCHandleBackend();
        InstallManagedFieldTestEnvironment(&ClassForNativeType);
        a = Make();
        b = Make();
        behaviour = CreateScriptingObject(t.textured);
        // Only tex is filled. The tests rely on none and many staying null unless they set them.
        ManagedField<KestromObject*>(behaviour, "tex") = GetOrCreateScriptingWrapper(a);
    }
    void TearDown() override
    {
        // The environment goes while the registry scope and the handle backend still exist, and
        // the backend is removed after the scope.
        RemoveManagedFieldTestEnvironment();
        delete m_Scope;
        RemoveScriptingGCHandleBackend();
    }

    FieldTestTexture* Make()
    {
        return static_cast<FieldTestTexture*>(Object::Produce(FieldTestTexture::GetClassTypeRecord(),
                                                              FieldTestTexture::GetClassTypeRecord(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    }

    // Bound when the fixture is constructed, before SetUp runs. Being a reference, it shows
    // whatever installing the environment puts there.
    const ManagedFieldTestClasses& t = GetManagedFieldTestClasses();
    ObjectRegistryTestScope* m_Scope = nullptr;
    FieldTestTexture* a = nullptr;
    FieldTestTexture* b = nullptr;
    KestromObject* behaviour = nullptr;
};

TEST_F(ManagedFieldReferenceTest, CollectingWalkSeesEachReferenceAndChangesNothing)
{
    MappingFunctor functor;
    InstanceIDRemapTransfer transfer(&functor, false);
    TransferManagedObjectFields(transfer, behaviour, t.textured, nullptr);
    // The null field none is reported too, as ID 0, followed by tex. The null list many has no
    // elements and adds nothing.
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{0, a->GetInstanceID()}));
    EXPECT_EQ(ManagedField<KestromObject*>(behaviour, "none"), nullptr);
    EXPECT_EQ(ManagedField<KestromObject*>(behaviour, "tex"), GetOrCreateScriptingWrapper(a));
    // A null list is walked as empty and stays null without write-back.
    EXPECT_EQ(ManagedField<KestromObject*>(behaviour, "many"), nullptr);
}

TEST_F(ManagedFieldReferenceTest, RemappingWalkSwapsTheWrapper)
{
    MappingFunctor functor;
    // Only a's ID is replaced; the 0 of the null field passes through the functor unchanged.
    functor.from = a->GetInstanceID();
    functor.to = b->GetInstanceID();
    InstanceIDRemapTransfer transfer(&functor, true);
    TransferManagedObjectFields(transfer, behaviour, t.textured, nullptr);
    // Comparing addresses works because an object's existing wrapper is returned on each request
    // instead of a new one being made.
    EXPECT_EQ(ManagedField<KestromObject*>(behaviour, "tex"), GetOrCreateScriptingWrapper(b));
}

// Read plainly and through the written type tree, which names the list's elements after their class
// ("PPtr<$FieldTestTexture>"): a reader that only took elements of the exact type name "PPtr<Object>"
// would give every element null.
TEST_F(ManagedFieldReferenceTest, ReferencesRoundTripAsTheObjectsWrappers)
{
    // The list's constructed class is not among the named test classes, so it is taken from the
    // type of the field that holds it.
    KestromClass* listClass = nullptr;
    for (KestromField* field : t.textured->fields)
        if (field->name == "many")
            listClass = field->type->klass;
    KestromObject* list = CreateScriptingObject(listClass);
    // Two elements, of which only the first is set. The second stays null so that the round trip
    // covers a null inside a list as well.
    KestromArray* items = CreateScriptingArray(t.texture, 8, 2);
    SetScriptingArrayObjectElement(items, 0, GetOrCreateScriptingWrapper(b));
    ManagedField<KestromArray*>(list, "_items") = items;
    // The list's inner fields are filled directly, with no managed Add call to keep the count, so
    // _size has to be set to match.
    ManagedField<int32_t>(list, "_size") = 2;
    ManagedField<KestromObject*>(behaviour, "many") = list;
    ScriptHolder holder;
    holder.instance = behaviour;
    holder.klass = t.textured;
    ByteArray bytes = WriteToBytes(holder);
    TypeTree tree;
    // Built from the same holder as the bytes, so the tree describes exactly the layout that was
    // written.
    BuildTypeTree(holder, tree);
    for (const bool throughTree : {false, true})
    {
        // A new instance per pass, so the second pass cannot succeed on values left behind by the
        // first.
        KestromObject* read = CreateScriptingObject(t.textured);
        ScriptHolder reader;
        reader.instance = read;
        reader.klass = t.textured;
        if (throughTree)
            SafeReadFromBytes(tree, bytes, reader);
        else
            ReadFromBytes(bytes, reader);
        EXPECT_EQ(ManagedField<KestromObject*>(read, "none"), nullptr) << throughTree;
        EXPECT_EQ(ManagedField<KestromObject*>(read, "tex"), GetOrCreateScriptingWrapper(a)) << throughTree;
        KestromObject* readList = ManagedField<KestromObject*>(read, "many");
        // The fields below are read through this pointer, so a missing list ends the test here.
        ASSERT_NE(readList, nullptr) << throughTree;
        ASSERT_EQ(ManagedField<int32_t>(readList, "_size"), 2) << throughTree;
        KestromArray* readItems = ManagedField<KestromArray*>(readList, "_items");
        EXPECT_EQ(GetScriptingArrayObjectElement(readItems, 0), GetOrCreateScriptingWrapper(b)) << throughTree;
        // The null element keeps its place: the list still counts two and is not shortened to its
        // one live reference.
        EXPECT_EQ(GetScriptingArrayObjectElement(readItems, 1), nullptr) << throughTree;
    }
}

TEST_F(ManagedFieldReferenceTest, IDsOfMissingObjectsOrOtherClassesGiveNull)
{
    EXPECT_EQ(InstanceIDToScriptingObject(0, t.texture, 0), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(a->GetInstanceID() + 1000, t.texture, 0), nullptr);
    // The object exists, but its wrapper's class does not fit the class asked for. The last check
    // repeats the same ID with the fitting class, so the null here comes from the class and not
    // from the ID.
    EXPECT_EQ(InstanceIDToScriptingObject(a->GetInstanceID(), t.enemy, 0), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(a->GetInstanceID(), t.texture, 0), GetOrCreateScriptingWrapper(a));
}
} // namespace

// The static member needs this one definition outside the class; SetUp passes the record to the
// type registry.
ObjectTypeInfo FieldTestTexture::s_TypeRecord;
