// Walking a game object, its children or its parents for components matching
// a managed type.
#include "Runtime/Mono/Behaviours/ComponentQueries.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Finds components by managed type. A query's class is first classified as native type, script
// class or interface, and the resulting Matcher is applied to every component of the game objects
// that the walk visits. The walk covers the object alone, its children depth first, or its chain
// of parents, and gathers matches in a temporary array that becomes a single wrapper, a managed
// array or the contents of a managed list. The lookups for one component try the native type first
// and fall back to scripts.
struct Matcher
{
    ComponentQueryKind kind;
    const ObjectTypeInfo* nativeType;
    ScriptingClassPtr klass;

    bool Matches(Orvix::Component& component) const
    {
        switch (kind)
        {
        case kQueryNativeType:
            return component.GetTypeRecord()->IsDerivedFrom(nativeType);
        case kQueryScriptClass:
        {
            // The cast to MonoBehaviour below relies on this check, and it is an exact comparison:
            // a component whose native type merely derives from MonoBehaviour does not match here.
            if (component.GetTypeRecord() != MonoBehaviour::GetClassTypeRecord())
                return false;
            ScriptingClassPtr scriptClass = static_cast<MonoBehaviour&>(component).GetClass();
            // GetClass is null for a behaviour without a script cache or class; such a component
            // matches no script query.
            return scriptClass != nullptr && ScriptingClassHasParent(scriptClass, klass);
        }
        case kQueryInterface:
        {
            // Interfaces can be implemented by scripts and by engine classes alike, so a component
            // that is no behaviour is tested through the managed class that stands for its native
            // type.
            ScriptingClassPtr managed = component.Is<MonoBehaviour>()
                                            ? static_cast<MonoBehaviour&>(component).GetClass()
                                            : GetScriptingClassForNativeType(component.GetTypeRecord());
            return managed != nullptr && ScriptingClassIsSubclassOf(managed, klass);
        }
        }
        return false;
    }
};

// Null when the object has no transform component or one of another type; both walks then end at
// this object.
Transform* TransformOf(GameObject& gameObject)
{
    Orvix::Component* transform = gameObject.GetTransformComponent();
    return transform != nullptr && transform->Is<Transform>() ? static_cast<Transform*>(transform) : nullptr;
}

// Appends matches; false once a single result was found.
bool Collect(GameObject& gameObject, const Matcher& matcher, bool single, dynamic_array<Orvix::Component*>& found)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Orvix::Component* component = gameObject.GetComponentAt(i))
            if (matcher.Matches(*component))
            {
                found.push_back(component);
                if (single)
                    return false;
            }
    return true;
}

// Depth first, with a child's own components before those of its descendants. False means that a
// single result was found, and it is passed up through every level so that the whole walk stops.
bool CollectChildren(Transform& transform, const Matcher& matcher, const ComponentQuery& query,
                     dynamic_array<Orvix::Component*>& found)
{
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        GameObject* gameObject = child.GetGameObjectPtr();
        // An inactive child is skipped with its whole subtree. Testing the child's own flag is
        // enough for the levels below the start, because the walk has come down through children
        // that passed the same test.
        if (gameObject == nullptr || !(gameObject->IsSelfActive() || query.includeInactive))
            continue;
        if (!Collect(*gameObject, matcher, query.singleResult, found) ||
            !CollectChildren(child, matcher, query, found))
            return false;
    }
    return true;
}
} // namespace

// The native type wins over the other kinds. nativeType is written in every case and is null
// unless kQueryNativeType is returned, so Matcher may read it only for that kind.
ComponentQueryKind ClassifyComponentQueryType(ScriptingClassPtr klass, const ObjectTypeInfo*& nativeType)
{
    nativeType = FindNativeTypeForScriptingClass(klass);
    if (nativeType != nullptr)
        return kQueryNativeType;
    return ScriptingClassIsInterface(klass) ? kQueryInterface : kQueryScriptClass;
}

// A null class raises a managed exception, while a null game object or an unknown direction just
// leaves the result empty. With a result list the return value is null and the list carries the
// answer.
ScriptingObjectPtr GetComponentsOfType(const ComponentQuery& query)
{
    if (query.klass == nullptr)
    {
        RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    Matcher matcher;
    matcher.klass = query.klass;
    matcher.kind = ClassifyComponentQueryType(query.klass, matcher.nativeType);
    dynamic_array<Orvix::Component*> found(kMemTempAlloc);
    if (query.gameObject != nullptr && (query.direction == 0 || query.direction == 1))
    {
        GameObject& start = *query.gameObject;
        // Neither this case nor the start of the child walk below looks at the active state: the
        // start object is searched even when it is inactive and includeInactive is false.
        if (!query.recursive)
            Collect(start, matcher, query.singleResult, found);
        else if (query.direction == 0)
        {
            if (Collect(start, matcher, query.singleResult, found))
                if (Transform* transform = TransformOf(start))
                    CollectChildren(*transform, matcher, query, found);
        }
        else
            for (GameObject* current = &start; current != nullptr;)
            {
                // Unlike the child walk, an inactive object is only passed over here: the loop
                // goes on to its parent, and the start object is tested too.
                if ((current->IsActive() || query.includeInactive) &&
                    !Collect(*current, matcher, query.singleResult, found))
                    break;
                Transform* transform = TransformOf(*current);
                Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
                current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
            }
    }
    if (query.singleResult)
        return found.empty() ? nullptr : GetOrCreateScriptingWrapper(found[0]);
    // The array's element type is the requested class when typedResult is set, else the general
    // component class.
    ScriptingClassPtr element = query.typedResult ? query.klass : GetCoreScriptingClasses().component;
    const int32_t count = static_cast<int32_t>(found.size());
    if (query.resultList == nullptr)
    {
        ScriptingArrayPtr array = CreateScriptingArray(element, sizeof(void*), count);
        for (int32_t i = 0; array != nullptr && i < count; ++i)
            SetScriptingArrayObjectElement(array, static_cast<uint32_t>(i), GetOrCreateScriptingWrapper(found[i]));
        return AsScriptingObject(array);
    }
    // The list's first three fields: the item array, the size, the version.
    char* list = reinterpret_cast<char*>(query.resultList) + kKestromObjectHeaderSize;
    ScriptingArrayPtr& items = *reinterpret_cast<ScriptingArrayPtr*>(list);
    int32_t& size = *reinterpret_cast<int32_t*>(list + sizeof(void*));
    int32_t& version = *reinterpret_cast<int32_t*>(list + sizeof(void*) + sizeof(int32_t));
    // The list's array is reused when it is long enough, so repeated queries into one list need no
    // new array.
    if (items == nullptr || static_cast<int32_t>(GetScriptingArrayLength(items)) < count)
        items = CreateScriptingArray(element, sizeof(void*), count);
    const int32_t length = items != nullptr ? static_cast<int32_t>(GetScriptingArrayLength(items)) : 0;
    // The loop covers the full array and not just the matches: with 3 found and an array of 8,
    // slots 0 to 2 get wrappers and 3 to 7 become null, so the list keeps no old objects alive
    // behind its new size.
    for (int32_t i = 0; i < length; ++i)
        SetScriptingArrayObjectElement(items, static_cast<uint32_t>(i),
                                       i < count ? GetOrCreateScriptingWrapper(found[i]) : nullptr);
    size = count;
    // Enumerators of a managed list compare this number, so one that was started before the refill
    // notices the change.
    ++version;
    return nullptr;
}

ScriptingObjectPtr GetComponentOfType(GameObject& gameObject, ScriptingClassPtr klass)
{
    // A null class skips the native lookup and reaches GetComponentsOfType, which raises the
    // exception for it.
    if (klass != nullptr)
        if (const ObjectTypeInfo* nativeType = FindNativeTypeForScriptingClass(klass))
            return GetOrCreateScriptingWrapper(gameObject.FindComponentOfType(nativeType));
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.klass = klass;
    query.singleResult = true;
    query.includeInactive = true;
    query.typedResult = true;
    return GetComponentsOfType(query);
}

// A native type that is no component falls through to the scripts. Those are resolved to a class
// first, then the first behaviour with an instance of that class or a subclass is returned.
ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const core::string& name)
{
    const ObjectTypeInfo* nativeType = FindTypeByName(name.c_str());
    if (nativeType != nullptr && nativeType->IsDerivedFrom(Orvix::Component::GetClassTypeRecord()))
        return GetOrCreateScriptingWrapper(gameObject.FindComponentOfType(nativeType));

    ScriptingClassPtr klass = nullptr;
    if (MonoScript* script = FindMonoScriptByClassName(name))
        klass = script->GetClass();
    else if (!name.empty())
    {
        // Scripts not listed with the scripting manager: the last behaviour of that class name.
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Orvix::Component* component = gameObject.GetComponentAt(i);
            if (component == nullptr || !component->Is<MonoBehaviour>())
                continue;
            ScriptingClassPtr scriptClass = static_cast<MonoBehaviour*>(component)->GetClass();
            if (scriptClass != nullptr && name == GetScriptingClassName(scriptClass))
                klass = scriptClass;
        }
    }
    // Also reached when the script was found by name but has no class.
    if (klass == nullptr)
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || !component->Is<MonoBehaviour>())
            continue;
        ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(component)->GetInstance();
        // The test uses the class of the live instance; behaviours without an instance are passed
        // over.
        if (instance != nullptr && ScriptingClassIsSubclassOf(GetScriptingObjectClass(instance), klass))
            return instance;
    }
    return nullptr;
}
