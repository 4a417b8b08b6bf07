/*
 * Defines the managed classes behind the test records, each built once on the first call of its
 * ManagedClass and kept in a function static. All go into one image, whose name appears in written
 * type names. TestLeaf and TestDerivedLeaf are also put on the list of allowed type names, which
 * the type name tests depend on.
 */
#include "StandIns/ManagedJson/Tests/JsonTestRecords.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonTypeAllowList.h"

namespace
{
KestromImage* TestImage()
{
    return KestromDefineImage("JsonTestRecords.dll");
}
} // namespace

KestromClass* TestLeaf::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<TestLeaf>(TestImage(), "Tests", "TestLeaf", nullptr)
                                  .Field<&TestLeaf::Name>("Name")
                                  .Field<&TestLeaf::Count>("Count")
                                  .Method<&TestLeaf::Construct>(".ctor")
                                  .Done();
        JsonAllowTypeName(klass);
        return klass;
    }();
    return s_Class;
}

TestLeaf* TestLeaf::New(const char* name, int32_t count)
{
    auto* leaf = static_cast<TestLeaf*>(KestromAllocateObject(ManagedClass()));
    // New does not call Construct itself, so s_Constructed stays a measure of what a reader
    // builds.
    leaf->Name = KestromStringFromUTF8(name);
    leaf->Count = count;
    return leaf;
}

void TestLeaf::Construct()
{
    // Tests compare this count before and after a refused read to prove that no leaf was built.
    ++s_Constructed;
}

KestromClass* TestDerivedLeaf::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<TestDerivedLeaf>(TestImage(), "Tests", "TestDerivedLeaf", ManagedClassOf<TestLeaf>())
                .Field<&TestDerivedLeaf::Weight>("Weight")
                .Done();
        JsonAllowTypeName(klass);
        return klass;
    }();
    return s_Class;
}

KestromClass* TestHiddenLeaf::ManagedClass()
{
    // Derives from TestLeaf, so it fits where a leaf is declared; the missing JsonAllowTypeName
    // call is the one reason to refuse it.
    static KestromClass* s_Class =
        ManagedClassDefinition<TestHiddenLeaf>(TestImage(), "Tests", "TestHiddenLeaf", ManagedClassOf<TestLeaf>())
            .Done();
    return s_Class;
}

KestromClass* TestTree::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<TestTree>(TestImage(), "Tests", "TestTree", nullptr)
                                       .Field<&TestTree::Title>("Title")
                                       .Field<&TestTree::Point>("Point")
                                       .Field<&TestTree::Leaves>("Leaves")
                                       .Field<&TestTree::Labels>("Labels")
                                       .Field<&TestTree::Ratio>("Ratio")
                                       .Field<&TestTree::Flag>("Flag")
                                       .Field<&TestTree::Big>("Big")
                                       .Field<&TestTree::m_Hidden>("m_Hidden", kKestromFieldPrivate)
                                       .Method<&TestTree::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

void TestTree::Construct()
{
    // Callers can add labels as soon as the constructor ran; Leaves is not set here and needs a
    // list first.
    Labels = ManagedDictionary<int32_t, KestromString*>::New();
    // A recognisable value: finding 7 after a read shows that the constructor ran and that the
    // reader left the private field alone.
    m_Hidden = 7;
}
