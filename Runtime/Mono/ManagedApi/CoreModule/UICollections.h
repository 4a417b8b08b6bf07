#pragma once
// Generic utilities of the UI package: IndexedCollection<T> (a list with an element-to-position
// map: constant-time add, find and remove, removal moving the last element into the hole),
// ObjectPool<T> (reusable objects, last in first out) and SharedListPool<E> (one static pool of
// lists per element type, each list cleared when it comes back). Elements of the collection and
// the pool are references: one shared form (ManagedGenericRef), each record inflated with the real
// class.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Events/ListenerCalls.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedPredicate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedReferenceMap.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine::UI
{
typedef Events::Ref0 Ref0;

KestromClass* IndexedCollectionDefinition();
KestromClass* ObjectPoolDefinition();

template <class T> struct IndexedCollection : KestromObject
{
    static constexpr bool kShared = true;
    // A list record, so the collector scans the collection (a field it takes for a native pointer
    // would leave the collection unscanned, and its list and map free to be collected).
    ManagedList<KestromObject>* m_List;
    ManagedReferenceMap* m_Map;

    static KestromClass* ClassFor(KestromClass* element)
    {
        return KestromInflateClass(IndexedCollectionDefinition(), {element});
    }
    static IndexedCollection* New(KestromClass* element)
    {
        auto* collection = static_cast<IndexedCollection*>(KestromAllocateObject(ClassFor(element)));
        collection->Construct();
        return collection;
    }
    void Construct()
    {
        m_List = static_cast<ManagedList<KestromObject>*>(
            ManagedListBase::New(KestromInflateClass(KestromCorlib().genericList, {ElementClass()})));
        m_Map = ManagedReferenceMap::New(ElementClass());
    }
    KestromClass* ElementClass() const { return klass->genericArguments[0]; }

    // An item already held is left where it is: the invariant (each element once) holds.
    void Add(T item)
    {
        if (m_Map->ContainsKey(item))
            return;
        m_List->Append(item);
        m_Map->Add(item, m_List->_size - 1);
    }
    bool AddIfAbsent(T item)
    {
        if (m_Map->ContainsKey(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_Map->TryGetValue(item, &index))
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        T item = Get(index);
        m_Map->Remove(item);
        const int32_t last = m_List->_size - 1;
        if (index != last)
        {
            T moved = Get(last);
            m_List->Set(index, moved);
            m_Map->Set(moved, index);
        }
        m_List->RemoveAtIndex(last);
    }
    bool Contains(T item) { return m_Map->ContainsKey(item); }
    int32_t IndexOf(T item)
    {
        int32_t index = -1;
        return m_Map->TryGetValue(item, &index) ? index : -1;
    }
    T Get(int32_t index) { return static_cast<T>(m_List->At(index)); }
    void Set(int32_t index, T value)
    {
        m_Map->Remove(Get(index));
        m_List->Set(index, value);
        m_Map->Set(value, index);
    }
    int32_t get_Count() { return m_List->_size; }
    bool get_IsReadOnly() { return false; }
    void CopyTo(ManagedArray<T>* array, int32_t start)
    {
        if (array == nullptr)
            KestromThrow(RuntimeGetArgumentNullException("array"));
        if (start < 0 || uint64_t(start) + uint64_t(m_List->_size) > array->Length())
            KestromThrowCorlib("ArgumentException", "Destination array was not long enough.");
        for (int32_t i = 0; i < m_List->_size; ++i)
            array->Elements()[start + i] = Get(i);
    }
    void Clear()
    {
        m_List->RemoveAll();
        m_Map->Clear();
    }
    // The element moved into a removed one's place is tested next.
    void RemoveAll(ManagedPredicate<T>* match)
    {
        if (match == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        for (int32_t i = 0; i < m_List->_size;)
        {
            T item = Get(i);
            if (match->Invoke(item))
                Remove(item);
            else
                ++i;
        }
    }
    void Sort(ManagedComparison<T>* comparison)
    {
        if (comparison == nullptr)
            KestromThrow(RuntimeGetArgumentNullException("comparison"));
        m_List->SortBy([&](KestromObject* a, KestromObject* b)
                       { return comparison->Invoke(static_cast<T>(a), static_cast<T>(b)); });
        for (int32_t i = 0; i < m_List->_size; ++i)
            m_Map->Set(Get(i), i);
    }
    void Insert(int32_t, T)
    {
        KestromThrowCorlib("NotSupportedException", "An indexed collection has no insertion at a position.");
    }
    KestromObject* GetEnumerator()
    {
        KestromThrowCorlib("NotImplementedException", "An indexed collection is walked by position, not enumerated.");
    }

    static void Define(ManagedClassDefinition<IndexedCollection>&& definition)
    {
        definition.template Field<&IndexedCollection::m_List>("m_List", 0x21)
            .template Field<&IndexedCollection::m_Map>("m_Map", 0x21)
            .template Method<&IndexedCollection::Construct>(".ctor")
            .template Method<&IndexedCollection::Add>("Add")
            .template Method<&IndexedCollection::AddIfAbsent>("AddIfAbsent")
            .template Method<&IndexedCollection::Remove>("Remove")
            .template Method<&IndexedCollection::RemoveAt>("RemoveAt")
            .template Method<&IndexedCollection::Contains>("Contains")
            .template Method<&IndexedCollection::IndexOf>("IndexOf")
            .template Method<&IndexedCollection::Get>("get_Item")
            .template Method<&IndexedCollection::Set>("set_Item")
            .template Method<&IndexedCollection::get_Count>("get_Count")
            .template Method<&IndexedCollection::get_IsReadOnly>("get_IsReadOnly")
            .template Method<&IndexedCollection::CopyTo>("CopyTo")
            .template Method<&IndexedCollection::Clear>("Clear")
            .template Method<&IndexedCollection::RemoveAll>("RemoveAll")
            .template Method<&IndexedCollection::Sort>("Sort")
            .template Method<&IndexedCollection::Insert>("Insert")
            .template Method<&IndexedCollection::GetEnumerator>("GetEnumerator");
    }
};

// Logs the pool's already-released error.
void LogAlreadyReleased();

template <class T> struct ObjectPool : KestromObject
{
    static constexpr bool kShared = true;
    KestromStack* m_Stack;
    Events::OrvixAction<T>* m_ActionOnGet;
    Events::OrvixAction<T>* m_ActionOnRelease;
    int32_t m_CountAll;

    static KestromClass* ClassFor(KestromClass* element)
    {
        return KestromInflateClass(ObjectPoolDefinition(), {element});
    }
    static ObjectPool* New(KestromClass* element, Events::OrvixAction<T>* onGet, Events::OrvixAction<T>* onRelease)
    {
        auto* pool = static_cast<ObjectPool*>(KestromAllocateObject(ClassFor(element)));
        pool->Construct(onGet, onRelease);
        return pool;
    }
    void Construct(Events::OrvixAction<T>* onGet, Events::OrvixAction<T>* onRelease)
    {
        m_Stack = KestromStackNew(10);
        m_ActionOnGet = onGet;
        m_ActionOnRelease = onRelease;
    }
    int32_t get_countAll() { return m_CountAll; }
    int32_t get_countInactive() { return KestromStackCount(m_Stack); }
    int32_t get_countActive() { return m_CountAll - get_countInactive(); }

    T Get()
    {
        T element;
        if (KestromStackCount(m_Stack) == 0)
        {
            element = static_cast<T>(NewElement(klass->genericArguments[0]));
            ++m_CountAll;
        }
        else
            element = static_cast<T>(KestromStackPop(m_Stack));
        if (m_ActionOnGet != nullptr)
            m_ActionOnGet->Invoke(element);
        return element;
    }
    // An element already anywhere in the pool is reported and not pushed again: two later Gets
    // would hand one object to two users.
    void Release(T element)
    {
        if (IsPooled(element))
        {
            LogAlreadyReleased();
            return;
        }
        if (m_ActionOnRelease != nullptr)
            m_ActionOnRelease->Invoke(element);
        KestromStackPush(m_Stack, element);
    }
    bool IsPooled(const KestromObject* element) const
    {
        auto** items = reinterpret_cast<KestromObject**>(m_Stack->_array->elements);
        for (int32_t i = 0; i < m_Stack->_size; ++i)
            if (items[i] == element)
                return true;
        return false;
    }
    // A new object of the class through its parameterless constructor (none: a zeroed object).
    static KestromObject* NewElement(KestromClass* element)
    {
        if (const KestromMethod* constructor = KestromFindConstructor(element, {}))
            return KestromInvokeConstructor(constructor, nullptr);
        return KestromAllocateObject(element);
    }

    static void Define(ManagedClassDefinition<ObjectPool>&& definition)
    {
        definition.template Field<&ObjectPool::m_Stack>("m_Stack", 0x21)
            .template Field<&ObjectPool::m_ActionOnGet>("m_ActionOnGet", 0x21)
            .template Field<&ObjectPool::m_ActionOnRelease>("m_ActionOnRelease", 0x21)
            .template Field<&ObjectPool::m_CountAll>("<countAll>k__BackingField", 0x1)
            .template Method<&ObjectPool::Construct>(".ctor")
            .template Method<&ObjectPool::get_countAll>("get_countAll")
            .template Method<&ObjectPool::get_countActive>("get_countActive")
            .template Method<&ObjectPool::get_countInactive>("get_countInactive")
            .template Method<&ObjectPool::Get>("Get")
            .template Method<&ObjectPool::Release>("Release");
    }
};

// The static pool of lists of one element class; released lists come back empty.
ObjectPool<Ref0*>* SharedListPoolOf(KestromClass* element);
ManagedListBase* SharedListPoolGet(KestromClass* element);
void SharedListPoolRelease(KestromClass* element, ManagedListBase* list);

// Where an element class's pool lives, found once (it lasts as long as the process): the pool
// class's static slot and the release method. The pool in the slot is made on first use and again
// after a runtime restart.
struct SharedListPoolRecord
{
    KestromClass* element = nullptr;
    KestromField* field = nullptr;
    KestromMethod* clear = nullptr;
};
SharedListPoolRecord* SharedListPoolRecordOf(KestromClass* element);
ObjectPool<Ref0*>* SharedListPoolOf(SharedListPoolRecord& record);
ManagedListBase* SharedListPoolGet(SharedListPoolRecord& record);
void SharedListPoolRelease(SharedListPoolRecord& record, ManagedListBase* list);

// The element type's record is looked up once, not on every list taken and given back (the
// component queries take one per query).
template <class E> struct SharedListPool
{
    static SharedListPoolRecord& Record()
    {
        static SharedListPoolRecord* s_Record = SharedListPoolRecordOf(ManagedTypeOf<E>::Class());
        return *s_Record;
    }
    static ManagedListBase* Get() { return SharedListPoolGet(Record()); }
    static void Release(ManagedListBase* list) { SharedListPoolRelease(Record(), list); }
};

// The event system's handler-function delegate: (handler, event data), no result.
KestromClass* EventFunctionClass(KestromClass* handler);

struct EventFunction : KestromDelegate
{
    static EventFunction* New(KestromClass* handler, KestromObject* target, const KestromMethod* method)
    {
        return static_cast<EventFunction*>(KestromDelegateNew(EventFunctionClass(handler), target, method));
    }
    void Invoke(KestromObject* handler, KestromObject* eventData)
    {
        void* slots[] = {handler, eventData, nullptr};
        KestromDelegateInvoke(this, slots);
    }
    KestromAsyncResult* BeginInvoke(KestromObject* handler, KestromObject* eventData, KestromObject* callback,
                                    KestromObject* state)
    {
        return ManagedBeginInvoke<KestromObject*, KestromObject*>(this, callback, state, handler, eventData);
    }
    void EndInvoke(KestromObject* result) { KestromDelegateEndInvoke(this, result); }
};
} // namespace OrvixEngine::UI
