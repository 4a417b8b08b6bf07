// The UI package's indexed collection, object pools and shared list pools, and the editor markers.
// Expected values follow the documented behaviour of these classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/EditorMarkers.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/Tests/LogCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

using namespace OrvixEngine::UI;

namespace
{
// The element class of these tests, with a managed constructor that sets the tag to 42. The tag
// shows whether an object was constructed, and it is the key that the predicate and the comparison
// look at.
struct Item : KestromObject
{
    int32_t m_Tag;
    void Construct() { m_Tag = 42; }
    // What the collection's delegates call: a predicate and a comparison of tags.
    static bool TaggedAbove15(Item* item) { return item->m_Tag > 15; }
    static bool Any(Item*) { return true; }
    // Ascending by tag. It compares instead of subtracting, since a difference of two int32 values
    // can overflow and turn the sign round.
    static int32_t ByTag(Item* x, Item* y) { return x->m_Tag < y->m_Tag ? -1 : x->m_Tag > y->m_Tag ? 1 : 0; }
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<Item>(KestromDefineImage("Assembly-UICollectionTests.dll"), "", "Item", nullptr)
                .Field<&Item::m_Tag>("m_Tag")
                .Method<&Item::Construct>(".ctor")
                .Method<&Item::TaggedAbove15>("TaggedAbove15")
                .Method<&Item::Any>("Any")
                .Method<&Item::ByTag>("ByTag")
                .Done();
        return s_Class;
    }
    // Returns the record of a method registered above, which a delegate needs, or null for an
    // unknown name.
    static const KestromMethod* MethodNamed(const char* name)
    {
        for (const KestromMethod* method : ManagedClass()->methods)
            if (method->name == name)
                return method;
        return nullptr;
    }
};

// The delegates over the shared reference form, as the collection's record takes them.
ManagedPredicate<Ref0*>* PredicateOf(const char* name)
{
    // The target is null because the predicates are static. The name is not checked against the
    // delegate's type: it has to be a method that takes one Item and returns bool.
    return static_cast<ManagedPredicate<Ref0*>*>(
        KestromDelegateNew(KestromInflateClass(KestromCorlib().genericPredicate, {Item::ManagedClass()}), nullptr,
                           Item::MethodNamed(name)));
}

ManagedComparison<Ref0*>* ComparisonOf(const char* name)
{
    // As in PredicateOf, but the method named has to take two Items and return their order.
    return static_cast<ManagedComparison<Ref0*>*>(
        KestromDelegateNew(KestromInflateClass(KestromCorlib().genericComparison, {Item::ManagedClass()}), nullptr,
                           Item::MethodNamed(name)));
}

// Goes through KestromObject because Ref0 and Item are not related to each other, and a direct
// static_cast would not compile. It is valid only for references that really are Items.
Item* AsItem(Ref0* element)
{
    return static_cast<Item*>(static_cast<KestromObject*>(element));
}

// Allocates without calling Construct, so the tag is not 42 here; a test that sorts or filters by
// tag sets it first.
Ref0* NewItem()
{
    return static_cast<Ref0*>(KestromAllocateObject(Item::ManagedClass()));
}

// Reads by index, because the collection refuses to give an enumerator.
std::vector<Ref0*> Elements(IndexedCollection<Ref0*>* collection)
{
    std::vector<Ref0*> items;
    for (int32_t i = 0; i < collection->get_Count(); ++i)
        items.push_back(collection->Get(i));
    return items;
}

TEST(IndexedCollectionTest, RemovalMovesTheLastElementIntoTheHole)
{
    IndexedCollection<Ref0*>* collection = IndexedCollection<Ref0*>::New(Item::ManagedClass());
    Ref0* a = NewItem();
    Ref0* b = NewItem();
    Ref0* c = NewItem();
    Ref0* d = NewItem();
    for (Ref0* item : {a, b, c, d})
        collection->Add(item);
    EXPECT_TRUE(collection->Remove(b));
    // The last element, d, moves from position 3 into b's place at 1. Removal therefore doesn't
    // keep the order, and the position remembered for d has to change with it.
    EXPECT_EQ((std::vector<Ref0*>{a, d, c}), Elements(collection));
    EXPECT_EQ(1, collection->IndexOf(d));
    EXPECT_EQ(-1, collection->IndexOf(b));
    EXPECT_FALSE(collection->Remove(b));

    // A repeated Add changes nothing; AddIfAbsent says so.
    collection->Add(a);
    EXPECT_FALSE(collection->AddIfAbsent(a));
    EXPECT_EQ((std::vector<Ref0*>{a, d, c}), Elements(collection));

    Ref0* e = NewItem();
    // Replacing an element must also forget the old one: a is no longer found, and e is found at
    // its position.
    collection->Set(0, e);
    EXPECT_TRUE(collection->Contains(e));
    EXPECT_EQ(0, collection->IndexOf(e));
    EXPECT_FALSE(collection->Contains(a));

    // Sorting remaps every position: e, d, c tagged 30, 10, 20 sort to d, c, e.
    AsItem(e)->m_Tag = 30;
    // The tags are given just before sorting because NewItem leaves them unset.
    AsItem(d)->m_Tag = 10;
    AsItem(c)->m_Tag = 20;
    collection->Sort(ComparisonOf("ByTag"));
    EXPECT_EQ((std::vector<Ref0*>{d, c, e}), Elements(collection));
    EXPECT_EQ(0, collection->IndexOf(d));
    EXPECT_EQ(1, collection->IndexOf(c));
    EXPECT_EQ(2, collection->IndexOf(e));

    // Removing c moves e into its place, which is tested next: both go.
    collection->RemoveAll(PredicateOf("TaggedAbove15"));
    // Only d stays, its tag of 10 not being above 15.
    EXPECT_EQ((std::vector<Ref0*>{d}), Elements(collection));
    EXPECT_EQ(-1, collection->IndexOf(e));

    // Adding c after its removal must work like a first Add. The collection then holds d and c,
    // and a predicate that accepts everything has to empty it.
    collection->Add(c);
    collection->RemoveAll(PredicateOf("Any"));
    EXPECT_EQ(0, collection->get_Count());
    EXPECT_FALSE(collection->Contains(c));
    // A missing comparison is refused even though the collection is empty and there is nothing to
    // sort.
    EXPECT_EQ("ArgumentNullException", CatchRaised([&] { collection->Sort(nullptr); }).className);
}

// The record offers both as members taking the class library's delegates of its element type.
TEST(IndexedCollectionTest, TheRecordTakesPredicateAndComparisonDelegatesOfItsElementType)
{
    KestromClass* record = IndexedCollection<Ref0*>::ClassFor(Item::ManagedClass());
    const KestromClass* predicate = KestromInflateClass(KestromCorlib().genericPredicate, {Item::ManagedClass()});
    const KestromClass* comparison = KestromInflateClass(KestromCorlib().genericComparison, {Item::ManagedClass()});
    const struct
    {
        const char* name;
        const KestromClass* parameter;
    } members[] = {{"RemoveAll", predicate}, {"Sort", comparison}};
    for (const auto& member : members)
    {
        const KestromMethod* found = nullptr;
        // Matches on the parameter count as well as the name, so an overload of another shape is
        // not taken.
        for (const KestromMethod* method : record->methods)
            if (method->name == member.name && method->parameters.size() == 1)
                found = method;
        ASSERT_NE(found, nullptr) << member.name;
        // Compares class pointers, so it relies on inflating the same generic with the same
        // argument giving one class record, not a new one for each call.
        EXPECT_EQ(found->parameters[0]->klass, member.parameter) << member.name;
    }
}

TEST(IndexedCollectionTest, ManyElementsStayFindableThroughGrowthAndRemovals)
{
    IndexedCollection<Ref0*>* collection = IndexedCollection<Ref0*>::New(Item::ManagedClass());
    std::vector<Ref0*> items;
    for (int i = 0; i < 200; ++i)
    {
        items.push_back(NewItem());
        collection->Add(items.back());
    }
    // Removes 0, 3, 6 up to 198, which is 67 of the 200. Each removal can move the last element,
    // so positions soon differ from the order of adding.
    for (int i = 0; i < 200; i += 3)
        collection->Remove(items[size_t(i)]);
    for (int i = 0; i < 200; ++i)
    {
        const bool kept = i % 3 != 0;
        EXPECT_EQ(kept, collection->Contains(items[size_t(i)])) << i;
        if (kept)
        {
            // Goes from element to index and back, since the index itself can't be predicted after
            // the moves.
            EXPECT_EQ(items[size_t(i)], collection->Get(collection->IndexOf(items[size_t(i)]))) << i;
        }
    }
}

TEST(IndexedCollectionTest, InsertAndEnumerationAreRefused)
{
    IndexedCollection<Ref0*>* collection = IndexedCollection<Ref0*>::New(Item::ManagedClass());
    // The two refusals have different exception classes, and callers can tell them apart.
    EXPECT_EQ("NotSupportedException", CatchRaised([&] { collection->Insert(0, NewItem()); }).className);
    EXPECT_EQ("NotImplementedException", CatchRaised([&] { collection->GetEnumerator(); }).className);
}

TEST(ObjectPoolTest, GetCreatesOrReusesAndADoubleReleaseIsRefused)
{
    StartLogCapture();
    ObjectPool<Ref0*>* pool = ObjectPool<Ref0*>::New(Item::ManagedClass(), nullptr, nullptr);
    Ref0* first = pool->Get();
    // The tag of 42 shows that the pool ran the element's constructor and didn't merely allocate
    // it.
    EXPECT_EQ(42, static_cast<Item*>(static_cast<KestromObject*>(first))->m_Tag);
    Ref0* second = pool->Get();
    EXPECT_EQ(2, pool->get_countAll());
    EXPECT_EQ(2, pool->get_countActive());

    pool->Release(first);
    pool->Release(second);
    // first is in the pool but not on top: still refused, so it cannot reach two users.
    pool->Release(first);
    // The refused release leaves one log entry and raises nothing, and the next line shows that
    // first was not stored twice.
    EXPECT_EQ(1u, CapturedLog().size());
    EXPECT_EQ(2, pool->get_countInactive());
    // The pool hands back what was released last, so second comes before first. Reusing them
    // leaves the total at 2.
    EXPECT_EQ(second, pool->Get());
    EXPECT_EQ(first, pool->Get());
    EXPECT_EQ(2, pool->get_countAll());
    // Both objects are in use again, so the pool has to make a third.
    EXPECT_NE(first, pool->Get());
    EXPECT_EQ(3, pool->get_countAll());
}

TEST(SharedListPoolTest, AReturnedListComesBackEmpty)
{
    ManagedListBase* list = SharedListPool<Ref0*>::Get();
    list->Append(NewItem());
    list->Append(NewItem());
    SharedListPool<Ref0*>::Release(list);
    ManagedListBase* again = SharedListPool<Ref0*>::Get();
    // The same list object comes back, so its two elements must have been dropped; a user of the
    // pool may count on an empty list.
    EXPECT_EQ(list, again);
    EXPECT_EQ(0, again->_size);
    // Value-element lists have their own pool.
    ManagedListBase* numbers = SharedListPool<int32_t>::Get();
    EXPECT_NE(list, numbers);
    // The list's generic argument is checked as well, to show that it is a real list of int32 and
    // not one of references.
    EXPECT_EQ(KestromCorlib().int32Class, numbers->klass->genericArguments[0]);
}

// The typed form keeps its element class's pool record; the by-class form finds the same pool.
TEST(SharedListPoolTest, TypedAndByClassFormsShareOnePool)
{
    ManagedListBase* list = SharedListPool<Ref0*>::Get();
    // Releases and gets alternate between the two forms. If each had a pool of its own, the list
    // given back through one would not turn up through the other.
    SharedListPoolRelease(ManagedTypeOf<Ref0*>::Class(), list);
    EXPECT_EQ(list, SharedListPoolGet(ManagedTypeOf<Ref0*>::Class()));
    SharedListPool<Ref0*>::Release(list);
    // Asking by element class and by the typed form's record has to lead to one pool.
    EXPECT_EQ(SharedListPoolOf(ManagedTypeOf<Ref0*>::Class()), SharedListPoolOf(SharedListPool<Ref0*>::Record()));
    EXPECT_EQ(list, SharedListPool<Ref0*>::Get());
}

TEST(EditorMarkersTest, TrackerCallsChangeNothing)
{
    OrvixEngine::DrivenPropertyTracker tracker;
    for (int i = 0; i < 3; ++i)
    {
        // Null arguments have to be accepted, and repeated calls must not raise.
        tracker.Add(nullptr, nullptr, 0xFF);
        tracker.Clear(true);
    }
    KestromClass* attribute = OrvixEngine::EditModeExecutionAttribute::ManagedClass();
    EXPECT_TRUE(RuntimeClassHasParent(attribute, KestromCorlib().attributeClass));
    // The record has no fields, so there is no state these calls could change.
    EXPECT_TRUE(OrvixEngine::DrivenPropertyTracker::ManagedClass()->fields.empty());
}
} // namespace
