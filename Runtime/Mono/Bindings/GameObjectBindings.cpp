// OrvixEngine.GameObject's internal calls: creation, components, layer, activity and tag.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/GameObjectMessageCalls.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Loading/ObjectUtilities.h"

namespace
{
// Passes a null native object through as managed null, so callers can hand over a failed lookup or
// addition without testing it first.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Turns the managed type argument of a query into its class. A null type raises before the class
// lookup is reached.
ScriptingClassPtr QueryClass(ScriptingObjectPtr type)
{
    if (type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return GetScriptingClassFromSystemType(type);
}

// The shared search behind GetComponent, GetComponentInChildren and GetComponentInParent. With
// singleResult set, the query's return value is the component itself rather than an array.
// Direction matters together with recursive: the callers pass 0 to search towards the children and
// 1 to search towards the parents.
ScriptingObjectPtr FirstComponent(GameObject& gameObject, ScriptingObjectPtr type, bool recursive, bool includeInactive,
                                  int32_t direction)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.klass = QueryClass(type);
    query.singleResult = true;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedResult = true;
    return GetComponentsOfType(query);
}

// Runs for a managed object that already exists, and gives it a native game object.
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Only a null name gets the default text; an empty string is kept as an empty name.
    const core::string text = name != nullptr ? ScriptingStringToUTF8(name) : core::string("New Game Object");
    // The transform is requested as part of creation, which fits get_transform reading the
    // component at index 0.
    GameObject* gameObject = CreateGameObject(text.c_str(), "Transform", nullptr);
    // The caller's own managed object is bound as the wrapper; going through
    // GetOrCreateScriptingWrapper instead would produce a second managed object. With a null self
    // the native game object is still created, but left unbound.
    if (gameObject != nullptr && self != nullptr)
        BindScriptingWrapperToObject(self, gameObject);
}

// Takes one of two routes: script classes are added through MonoBehaviour's native type, engine
// classes through a native type found by name. An unusable type is logged and gives null instead
// of raising; only a receiver without a native object raises.
ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject& gameObject = GetNativeOrRaise<GameObject>(self);
    // A null type and a type that yields no class both end in the warning below.
    ScriptingClassPtr klass = type != nullptr ? GetScriptingClassFromSystemType(type) : nullptr;
    if (klass == nullptr)
    {
        LogMessage("AddComponent asking for invalid type", 0, "", 0, kLogModeWarning, gameObject.GetInstanceID());
        return nullptr;
    }
    ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    core::string error;
    Orvix::Component* added = nullptr;
    // MonoBehaviour itself is refused before the subclass test, so the outcome does not depend on
    // how that test treats a class compared with itself.
    if (klass == monoBehaviour)
    {
        ErrorString("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour "
                    "and add it instead.");
        return nullptr;
    }
    // All script classes share the one MonoBehaviour type record, so klass has to be passed too,
    // to say which script is meant. If the MonoBehaviour class is not available, every type falls
    // through to the lookup by name.
    if (monoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, monoBehaviour))
        added = AddComponent(gameObject, MonoBehaviour::GetClassTypeRecord(), klass, &error);
    else
    {
        // The managed class name is the key, so an engine component can be added only if its
        // native type is registered under the same name.
        const ObjectTypeInfo* named = FindTypeByName(GetScriptingClassName(klass));
        if (named == nullptr)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Orvix engine type.",
                                       GetScriptingClassName(klass))
                              .c_str());
            return nullptr;
        }
        added = AddComponent(gameObject, named, &error);
    }
    // The reason is logged against this game object only when the addition failed and gave one; a
    // failure with an empty error returns null silently.
    if (added == nullptr && !error.empty())
        LogMessage(error.c_str(), 0, "", 0, kLogModeLog, gameObject.GetInstanceID());
    return WrapperOf(added);
}

// Looks at this game object alone, and counts components even if the object is inactive.
ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FirstComponent(GetNativeOrRaise<GameObject>(self), type, false, true, 0);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                            bool includeInactive)
{
    return FirstComponent(GetNativeOrRaise<GameObject>(self), type, true, includeInactive, 0);
}

// Inactive objects are always left out here, whereas GetComponentInChildren lets the caller
// choose.
ScriptingObjectPtr GameObject_CUSTOM_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FirstComponent(GetNativeOrRaise<GameObject>(self), type, true, false, 1);
}

// The general form of the search, with no singleResult set, so it gathers all matches. The managed
// caller supplies each option, and reverse becomes direction: true gives 1, the value
// GetComponentInParent uses.
ScriptingObjectPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                           bool useSearchTypeAsArrayReturnType, bool recursive,
                                                           bool includeInactive, bool reverse,
                                                           ScriptingObjectPtr resultList)
{
    ComponentQuery query;
    // The receiver is resolved before the type, so if both are bad the receiver's exception is the
    // one raised.
    query.gameObject = &GetNativeOrRaise<GameObject>(self);
    query.klass = QueryClass(type);
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.direction = reverse ? 1 : 0;
    query.typedResult = useSearchTypeAsArrayReturnType;
    // The list is handed on unchecked, null included, and the query's return value goes back to
    // the caller either way.
    query.resultList = resultList;
    return GetComponentsOfType(query);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    return GetComponentByName(GetNativeOrRaise<GameObject>(self), ScriptingStringToUTF8(type));
}

// The found component goes into the pointer-sized slot that ends at the given address; null there
// before any exception.
void GameObject_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // The address marks the end of the slot, hence index -1: with 8-byte pointers, 0x2010 means
    // the slot at 0x2008. Writing to index 0 would overwrite whatever follows the slot.
    ScriptingObjectPtr& slot = static_cast<ScriptingObjectPtr*>(slotEnd)[-1];
    slot = nullptr;
    GameObject& gameObject = GetNativeOrRaise<GameObject>(self);
    // QueryClass may raise before the assignment happens, in which case the slot keeps the null
    // written above.
    slot = GetComponentOfType(gameObject, QueryClass(type));
}

ScriptingObjectPtr GameObject_Get_Custom_PropTransform(ScriptingObjectPtr self)
{
    GameObject& gameObject = GetNativeOrRaise<GameObject>(self);
    // The first component is taken to be the transform without a type check; an object with no
    // components gives null.
    return WrapperOf(gameObject.GetComponentCount() > 0 ? gameObject.GetComponentAt(0) : nullptr);
}

int32_t GameObject_Get_Custom_PropLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(GetNativeOrRaise<GameObject>(self).GetLayer());
}

void GameObject_Set_Custom_PropLayer(ScriptingObjectPtr self, int32_t layer)
{
    // A negative layer reads as a large one: refused with the same error.
    GetNativeOrRaise<GameObject>(self).SetLayer(static_cast<uint32_t>(layer));
}

void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, bool value)
{
    GameObject& gameObject = GetNativeOrRaise<GameObject>(self);
    // Only activation is refused during destruction; a call with false still goes through to
    // SetActive. The refusal is logged, and the script carries on without an exception.
    if (value && gameObject.IsBeingDestroyed())
    {
        ErrorString("GameObjects can not be made active when they are being destroyed.");
        return;
    }
    gameObject.SetActive(value);
}

bool GameObject_Get_Custom_PropActiveSelf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<GameObject>(self).IsSelfActive();
}

bool GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<GameObject>(self).IsActive();
}

ScriptingStringPtr GameObject_Get_Custom_PropTag(ScriptingObjectPtr self)
{
    GameObject& gameObject = GetNativeOrRaise<GameObject>(self);
    TagManager* tags = GetTagManager();
    const char* name = tags != nullptr ? tags->TagToString(gameObject.GetTag()).c_str() : "";
    // The empty name covers two cases: there is no tag manager, or the tag's number has no name.
    // Both raise, so scripts never receive an empty tag.
    if (name[0] == '\0')
        RaiseOrvixException("GameObject has undefined tag!");
    return CreateScriptingString(name);
}
ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    const core::string name = ScriptingStringToUTF8(tag);
    // The lookup reports its failure as a value, and the two failures become different exceptions:
    // a null or empty name is an argument error, an undefined tag an engine error.
    const ScriptTagLookup lookup = LookUpTagForScript(name.c_str());
    if (lookup.failure == ScriptTagLookup::kNameNullOrEmpty)
        RaiseArgumentException("%s", lookup.message.c_str());
    if (lookup.failure == ScriptTagLookup::kNotDefined)
        RaiseOrvixException("%s", lookup.message.c_str());
    // Native pointers are gathered first because the managed array needs its length at creation:
    // three matches give an array of three, and no matches an empty array rather than null.
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(static_cast<uint32_t>(lookup.tag), found);
    ScriptingArrayPtr result = CreateScriptingArray(GetScriptingClassForNativeType(GameObject::GetClassTypeRecord()),
                                                    sizeof(ScriptingObjectPtr), static_cast<int64_t>(found.size()));
    // The null test is part of the loop condition, so if the array could not be created no element
    // is written and null is returned.
    for (size_t i = 0; result != nullptr && i < found.size(); ++i)
        SetScriptingArrayObjectElement(result, static_cast<uint32_t>(i), GetOrCreateScriptingWrapper(found[i]));
    return result;
}

// The search works on transforms and paths, so the match is mapped back to its game object.
// Finding nothing gives null, not an exception.
ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name)
{
    const core::string path = ScriptingStringToUTF8(name);
    Transform* transform = FindActiveTransformWithPath(path.c_str());
    return transform != nullptr ? WrapperOf(transform->GetGameObjectPtr()) : nullptr;
}
} // namespace

CoreInternalCallTable GetGameObjectInternalCalls()
{
    // CoreCall takes each parameter count and call shape from the function's signature, receiver
    // included: GetComponentsInternal counts 7. Changing a signature here therefore means changing
    // the managed declaration with it.
    return {"OrvixEngine.GameObject",
            {
                CoreCall("Internal_CreateGameObject", &GameObject_CUSTOM_Internal_CreateGameObject),
                CoreCall("Internal_AddComponentWithType", &GameObject_CUSTOM_Internal_AddComponentWithType),
                CoreCall("GetComponent", &GameObject_CUSTOM_GetComponent),
                CoreCall("GetComponentInChildren", &GameObject_CUSTOM_GetComponentInChildren),
                CoreCall("GetComponentInParent", &GameObject_CUSTOM_GetComponentInParent),
                CoreCall("GetComponentsInternal", &GameObject_CUSTOM_GetComponentsInternal),
                CoreCall("GetComponentByName", &GameObject_CUSTOM_GetComponentByName),
                CoreCall("GetComponentFastPath", &GameObject_CUSTOM_GetComponentFastPath),
                CoreCall("get_transform", &GameObject_Get_Custom_PropTransform),
                CoreCall("get_layer", &GameObject_Get_Custom_PropLayer),
                CoreCall("set_layer", &GameObject_Set_Custom_PropLayer),
                CoreCall("SetActive", &GameObject_CUSTOM_SetActive),
                CoreCall("get_activeSelf", &GameObject_Get_Custom_PropActiveSelf),
                CoreCall("get_activeInHierarchy", &GameObject_Get_Custom_PropActiveInHierarchy),
                CoreCall("get_tag", &GameObject_Get_Custom_PropTag),
                CoreCall("SendMessage", &GameObject_CUSTOM_SendMessage),
                CoreCall("FindGameObjectsWithTag", &GameObject_CUSTOM_FindGameObjectsWithTag),
                CoreCall("Find", &GameObject_CUSTOM_Find),
            }};
}
