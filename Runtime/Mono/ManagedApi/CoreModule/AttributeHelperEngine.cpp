// The engine's script attributes and the helper that reads them, walking a script class towards
// MonoBehaviour and reading only the attributes each class declares itself.
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"

#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAttributes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace
{
// Creates the engine's script attributes and answers questions about the ones a script class
// carries. The queries on multiple inclusion, required components and edit mode turn the system
// type into a runtime class, list it and its bases below MonoBehaviour, and read the attributes
// declared on those classes one by one. The execution order query skips that walk and lets a
// single inherited lookup do the work. ManagedClass describes a type to the runtime on first use,
// and the registrar at the end asks for these descriptions together.
const uint32_t kPublicSealed = 0x100101;

// Allocates the managed object from T's class record, and the New functions then fill its fields
// directly. T therefore needs a ManagedClass of its own.
template <class T> T* NewAttribute()
{
    return static_cast<T*>(KestromAllocateObject(ManagedClassOf<T>()));
}

KestromClass* ClassOf(ManagedSystemType* type)
{
    // A null type becomes a null class, for which the walk is empty, so the queries built on the
    // walk answer null or false without a check of their own.
    return type != nullptr ? RuntimeClassFromSystemType(type) : nullptr;
}

// The class, then its bases, up to (not including) MonoBehaviour.
std::vector<KestromClass*> WalkTowardsMonoBehaviour(KestromClass* klass)
{
    std::vector<KestromClass*> walk;
    // The null test ends the walk for a class that does not derive from MonoBehaviour, which is
    // followed up to its root. For MonoBehaviour itself the walk is empty.
    for (KestromClass* k = klass; k != nullptr && k != ManagedClassOf<MonoBehaviour>(); k = k->parent)
        walk.push_back(k);
    return walk;
}

// Reads with the inherit argument false. The callers visit the bases themselves, so an inherited
// lookup here would report a base's attribute again for the classes derived from it.
template <class T> std::vector<T*> OwnAttributes(KestromClass* klass)
{
    std::vector<T*> found;
    for (KestromObject* attribute : GetManagedClassAttributes(klass, ManagedClassOf<T>(), false))
        found.push_back(static_cast<T*>(attribute));
    return found;
}

// Copies the list into a one-dimensional managed array of System.Type in the same order and of the
// same length. Null entries stay null, which the three-entry result of GetRequiredComponents
// relies on.
ManagedArray<ManagedSystemType*>* NewTypeArray(const std::vector<ManagedSystemType*>& types)
{
    auto* array = static_cast<ManagedArray<ManagedSystemType*>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().typeClass, 1), types.size()));
    for (size_t i = 0; i < types.size(); ++i)
        array->Elements()[i] = types[i];
    return array;
}
} // namespace

KestromClass* RequiredComponentsAttribute::ManagedClass()
{
    // The function-local static builds the record on the first call, and later calls return the
    // same pointer. The field names are the ones the runtime sees, while the member pointers tie
    // them to the C++ layout.
    static KestromClass* s_Class = ManagedClassDefinition<RequiredComponentsAttribute>(
                                       CoreModuleImage(), "OrvixEngine", "RequiredComponentsAttribute",
                                       KestromCorlib().attributeClass, 0, kPublicSealed)
                                       .Field<&RequiredComponentsAttribute::m_FirstType>("m_FirstType")
                                       .Field<&RequiredComponentsAttribute::m_SecondType>("m_SecondType")
                                       .Field<&RequiredComponentsAttribute::m_ThirdType>("m_ThirdType")
                                       .Done();
    return s_Class;
}

// Only the first type has to be given. The other two default to null in the declaration and are
// stored as null.
RequiredComponentsAttribute* RequiredComponentsAttribute::New(ManagedSystemType* first, ManagedSystemType* second,
                                                              ManagedSystemType* third)
{
    RequiredComponentsAttribute* attribute = NewAttribute<RequiredComponentsAttribute>();
    attribute->m_FirstType = first;
    attribute->m_SecondType = second;
    attribute->m_ThirdType = third;
    return attribute;
}

KestromClass* DisallowMultipleInclusionAttribute::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<DisallowMultipleInclusionAttribute>(
                                       CoreModuleImage(), "OrvixEngine", "DisallowMultipleInclusionAttribute",
                                       KestromCorlib().attributeClass, 0, kPublicSealed)
                                       .Done();
    return s_Class;
}

DisallowMultipleInclusionAttribute* DisallowMultipleInclusionAttribute::New()
{
    return NewAttribute<DisallowMultipleInclusionAttribute>();
}

KestromClass* EditModeScriptAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EditModeScriptAttribute>(CoreModuleImage(), "OrvixEngine", "EditModeScriptAttribute",
                                                        KestromCorlib().attributeClass, 0, kPublicSealed)
            .Done();
    return s_Class;
}

EditModeScriptAttribute* EditModeScriptAttribute::New()
{
    return NewAttribute<EditModeScriptAttribute>();
}

KestromClass* DefaultExecutionOrder::ManagedClass()
{
    // Order is registered as a managed field, so it can be read through the runtime as well as by
    // GetDefaultExecutionOrderFor.
    static KestromClass* s_Class =
        ManagedClassDefinition<DefaultExecutionOrder>(CoreModuleImage(), "OrvixEngine", "DefaultExecutionOrder",
                                                      KestromCorlib().attributeClass, 0, kPublicSealed)
            .Field<&DefaultExecutionOrder::order>("order")
            .Done();
    return s_Class;
}

DefaultExecutionOrder* DefaultExecutionOrder::New(int32_t order)
{
    DefaultExecutionOrder* attribute = NewAttribute<DefaultExecutionOrder>();
    attribute->order = order;
    return attribute;
}

KestromClass* AttributeHelperEngine::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AttributeHelperEngine>(CoreModuleImage(), "OrvixEngine", "AttributeHelperEngine",
                                                      nullptr, 0, 0x100181)
            .Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
                "GetParentTypeDisallowingMultipleInclusion")
            .Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents")
            .Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript")
            .Method<&AttributeHelperEngine::GetDefaultExecutionOrderFor>("GetDefaultExecutionOrderFor")
            .Done();
    return s_Class;
}

// Returns the type that carries the mark, not the type asked about. With B deriving from A and A
// from MonoBehaviour, a mark on A alone gives A for both, so scripts of either class can be
// matched against the same type.
ManagedSystemType* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(ManagedSystemType* type)
{
    // The walk starts at the given class, so the loop runs over it backwards: when both A and B
    // are marked, A is found first and wins.
    const std::vector<KestromClass*> walk = WalkTowardsMonoBehaviour(ClassOf(type));
    // From the class nearest to MonoBehaviour back to the given one.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (!OwnAttributes<DisallowMultipleInclusionAttribute>(*it).empty())
            return TypeOfClass(*it);
    return nullptr;
}

// Walks from the given class towards MonoBehaviour and gathers the required types in that order. A
// type named by two attributes appears twice, as nothing here removes duplicates.
ManagedArray<ManagedSystemType*>* AttributeHelperEngine::GetRequiredComponents(ManagedSystemType* type)
{
    // Records that some attribute was seen, even one with three null types, which an empty list of
    // types could not show.
    bool started = false;
    std::vector<ManagedSystemType*> types;
    for (KestromClass* klass : WalkTowardsMonoBehaviour(ClassOf(type)))
    {
        const std::vector<RequiredComponentsAttribute*> attributes = OwnAttributes<RequiredComponentsAttribute>(klass);
        for (RequiredComponentsAttribute* attribute : attributes)
        {
            // For a direct subclass of MonoBehaviour whose single attribute names only T, the
            // result is T, null, null. If a derived class already supplied an attribute, started
            // is true and the base's types are appended instead: a derived class asking for T and
            // its base for U give T, U.
            if (!started && attributes.size() == 1 && klass->parent == ManagedClassOf<MonoBehaviour>())
                return NewTypeArray({attribute->m_FirstType, attribute->m_SecondType, attribute->m_ThirdType});
            started = true;
            for (ManagedSystemType* required :
                 {attribute->m_FirstType, attribute->m_SecondType, attribute->m_ThirdType})
                if (required != nullptr)
                    types.push_back(required);
        }
    }
    // Null means that no attribute was found. Attributes that were found but named no type give an
    // empty array on this path.
    return started ? NewTypeArray(types) : nullptr;
}

// One marked class anywhere on the walk is enough, so a script derived from a marked base counts
// as marked too.
bool AttributeHelperEngine::CheckIsEditorScript(ManagedSystemType* type)
{
    for (KestromClass* klass : WalkTowardsMonoBehaviour(ClassOf(type)))
        if (!OwnAttributes<EditModeScriptAttribute>(klass).empty())
            return true;
    return false;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(ManagedSystemType* type)
{
    // The inherit argument is true here, in contrast to OwnAttributes, so the lookup covers the
    // bases without a walk.
    const std::vector<KestromObject*> orders =
        GetManagedClassAttributes(ClassOf(type), ManagedClassOf<DefaultExecutionOrder>(), true);
    // Only the front entry counts when several are found. An explicit order of 0 and a missing
    // attribute give the same answer.
    return orders.empty() ? 0 : static_cast<DefaultExecutionOrder*>(orders.front())->order;
}

namespace
{
// Asks for the five records when the registrar's callback runs, so they exist even if no native
// code has used these types before. A new attribute type in this file needs its own line here.
const KestromImageRegistrar s_AttributeHelperEngineRegistrar(
    []
    {
        RequiredComponentsAttribute::ManagedClass();
        DisallowMultipleInclusionAttribute::ManagedClass();
        EditModeScriptAttribute::ManagedClass();
        DefaultExecutionOrder::ManagedClass();
        AttributeHelperEngine::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
