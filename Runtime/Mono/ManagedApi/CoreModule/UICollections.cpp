/*
 * Builds the runtime class records for the UI package's generic collections, pools and event
 * delegate, and runs the shared list pools. Each generic definition is made on first request and
 * kept in a function-local static. The Build callbacks fill in an instance, and the shared
 * pointer-based bodies are attached only when the element is a reference type. A list request goes
 * from the element class to its cached record, from there to the pool in the record's static slot,
 * and then to that pool's Get or Release.
 */
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"

#include <unordered_map>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
void BuildIndexedCollection(KestromClass* instance)
{
    // The shared form handles elements as object pointers, so an instance over a value type gets
    // none of these methods.
    if (KestromClassIsReferenceType(instance->genericArguments[0]))
        Events::DefineGenericInstance<IndexedCollection<Ref0*>>(instance);
}

void BuildObjectPool(KestromClass* instance)
{
    if (KestromClassIsReferenceType(instance->genericArguments[0]))
        Events::DefineGenericInstance<ObjectPool<Ref0*>>(instance);
}

// The release action of every shared list pool.
void ClearList(KestromObject* list)
{
    // Release runs this action before it pushes, so a null list raises here and does not reach the
    // pool's stack.
    if (list == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    static_cast<ManagedListBase*>(list)->RemoveAll();
}

void BuildSharedListPool(KestromClass* instance)
{
    ManagedGenericInstanceScope scope(instance);
    // SharedListPoolRecordOf finds this field and the method below by their names; a rename here
    // must be repeated there.
    AddManagedStaticField<KestromObject*>(instance, "s_ListPool");
    KestromAddMethod(instance, "ClearList", nullptr, {&KestromCorlib().objectClass->type}, kKestromMethodStatic,
                     &ManagedMethodTraits<void (*)(KestromObject*)>::Invoke<&ClearList>);
}

// Only the generic definition is made here; the instance for an element comes from the inflation
// in SharedListPoolRecordOf.
KestromClass* SharedListPoolDefinition()
{
    static KestromClass* s_Definition =
        KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.UI", "SharedListPool", 1, &BuildSharedListPool);
    return s_Definition;
}

void AddEventFunctionInvoke(KestromClass* instance)
{
    // The handler parameter takes the instance's generic argument and the event data is a plain
    // object, the same order in which EventFunction::Invoke fills its slots.
    KestromAddDelegateInvoke(instance, nullptr,
                             {&instance->genericArguments[0]->type, &KestromCorlib().objectClass->type});
}
} // namespace

KestromClass* IndexedCollectionDefinition()
{
    static KestromClass* s_Definition = KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.UI.Collections",
                                                                  "IndexedCollection", 1, &BuildIndexedCollection);
    return s_Definition;
}

KestromClass* ObjectPoolDefinition()
{
    static KestromClass* s_Definition =
        KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.UI", "ObjectPool", 1, &BuildObjectPool);
    return s_Definition;
}

void LogAlreadyReleased()
{
    Debug::LogErrorMessage(AsScriptingObject(
        KestromStringFromUTF8("An object was released to its pool while already in the pool; it is not added again.")));
}

SharedListPoolRecord* SharedListPoolRecordOf(KestromClass* element)
{
    // The pool class's static slot and release method, found once per element class (the class
    // records live as long as the process; the pool itself stays in the scanned static slot). The
    // pools serve the main thread only.
    static std::unordered_map<const KestromClass*, SharedListPoolRecord> s_Records;
    // The first request for an element inserts an empty record. References to unordered_map values
    // survive rehashing, so the address returned below can be cached by SharedListPool.
    SharedListPoolRecord& record = s_Records[element];
    // A null field marks a record not yet filled in; later calls skip the inflation and both
    // searches.
    if (record.field == nullptr)
    {
        record.element = element;
        KestromClass* poolClass = KestromInflateClass(SharedListPoolDefinition(), {element});
        for (KestromField* each : poolClass->fields)
            record.field = each->name == "s_ListPool" ? each : record.field;
        for (KestromMethod* each : poolClass->methods)
            record.clear = each->name == "ClearList" && each->klass == poolClass ? each : record.clear;
    }
    return &record;
}

ObjectPool<Ref0*>* SharedListPoolOf(SharedListPoolRecord& record)
{
    // A reference to the static slot itself, so the assignment below stores the pool where the
    // next call finds it.
    KestromObject*& pool = ManagedStatic<KestromObject*>(record.field);
    if (pool == nullptr)
    {
        // The class's static construction: no get action, a release action that empties the list.
        KestromClass* listClass = KestromInflateClass(KestromCorlib().genericList, {record.element});
        // ClearList is static, hence the null target.
        auto* onRelease = static_cast<Events::OrvixAction<Ref0*>*>(KestromDelegateNew(
            KestromInflateClass(Events::OrvixActionDefinition(1), {listClass}), nullptr, record.clear));
        // The pooled class is the list class, not the element: Get on an empty pool constructs a
        // new list.
        pool = ObjectPool<Ref0*>::New(listClass, nullptr, onRelease);
    }
    return static_cast<ObjectPool<Ref0*>*>(pool);
}

ObjectPool<Ref0*>* SharedListPoolOf(KestromClass* element)
{
    return SharedListPoolOf(*SharedListPoolRecordOf(element));
}

ManagedListBase* SharedListPoolGet(SharedListPoolRecord& record)
{
    // The pool's shared form deals in Ref0 pointers; the object behind the pointer is a list made
    // from the record's list class.
    return reinterpret_cast<ManagedListBase*>(SharedListPoolOf(record)->Get());
}

void SharedListPoolRelease(SharedListPoolRecord& record, ManagedListBase* list)
{
    SharedListPoolOf(record)->Release(reinterpret_cast<Ref0*>(list));
}

// Looks the record up in the map on each call; SharedListPool keeps the record and uses the
// overload above instead.
ManagedListBase* SharedListPoolGet(KestromClass* element)
{
    return SharedListPoolGet(*SharedListPoolRecordOf(element));
}

void SharedListPoolRelease(KestromClass* element, ManagedListBase* list)
{
    SharedListPoolRelease(*SharedListPoolRecordOf(element), list);
}

KestromClass* EventFunctionClass(KestromClass* handler)
{
    static KestromClass* s_Definition = []
    {
        KestromClass* definition =
            KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.EventSystems", "EventFunction", 1,
                                      &AddEventFunctionInvoke, KestromCorlib().multicastDelegateClass);
        // Set inside the initialiser, so the flags are in place before the first instance is
        // inflated from the definition.
        definition->typeFlags = 0x101;
        return definition;
    }();
    return KestromInflateClass(s_Definition, {handler});
}

namespace
{
// Inflates the collection, the pool and the delegate over object; for the shared list pool it
// makes the definition alone.
const KestromImageRegistrar s_UICollectionsRegistrar(
    []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        IndexedCollection<Ref0*>::ClassFor(corlib.objectClass);
        ObjectPool<Ref0*>::ClassFor(corlib.objectClass);
        SharedListPoolDefinition();
        EventFunctionClass(corlib.objectClass);
    });
} // namespace
} // namespace OrvixEngine::UI
