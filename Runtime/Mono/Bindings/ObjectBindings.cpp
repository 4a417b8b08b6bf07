// OrvixEngine.Object's internal calls: names, hide flags, text, destruction, lookup and cloning.
// The receiver of an instance call must be alive (empty NullReferenceException otherwise); the
// destruction calls take a null or dead object as a request without effect.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"

namespace
{
// Serves scripts' calls on engine objects by turning the managed wrapper into its native object,
// working on that, and turning a resulting object back into a wrapper here, where null stays null.
// Name, hide flag and clone calls resolve the receiver with GetNativeOrRaise, whereas ToString,
// DestroyImmediate and DontDestroyOnLoad read the cached pointer and deal with null themselves.
// Destroy works from an instance ID instead. GetObjectInternalCalls binds the functions to their
// managed names.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

int32_t Object_CUSTOM_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    // Asked of Object itself, so the value follows the native class layout and is not repeated
    // here as a number.
    return Object::GetOffsetOfInstanceIDInCPlusPlusObject();
}

ScriptingStringPtr Object_Get_Custom_PropName(ScriptingObjectPtr self)
{
    return CreateScriptingString(GetNativeOrRaise<Object>(self).GetName());
}

void Object_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The converted name is a temporary that lives until the end of this statement, long enough
    // for SetName to read it.
    GetNativeOrRaise<Object>(self).SetName(ScriptingStringToUTF8(name).c_str());
}

int32_t Object_Get_Custom_PropHideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(GetNativeOrRaise<Object>(self).GetHideFlags());
}

void Object_Set_Custom_PropHideFlags(ScriptingObjectPtr self, int32_t flags)
{
    // Flags are signed in the managed call and unsigned in the engine; the cast keeps the bit
    // pattern, so -1 is passed as 0xFFFFFFFF.
    GetNativeOrRaise<Object>(self).SetHideFlags(static_cast<uint32_t>(flags));
}

// "name (type)": a script's full class name, "OrvixEngine." and the class name for the rest.
ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self)
{
    // Reads the cached pointer instead of using GetNativeOrRaise, so a destroyed object can still
    // be printed, as "null", without raising.
    Object* native = GetCachedPtrFromScriptingObject(self);
    if (native == nullptr)
        return CreateScriptingString("null");
    core::string type;
    if (MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(native); behaviour != nullptr)
    {
        // The class can be missing; the lines below then fall back to the script class name kept
        // by the behaviour, without a namespace.
        ScriptingClassPtr klass = behaviour->GetClass();
        // Not null when the class is missing, so the first character can be read below without
        // another test.
        const char* nameSpace = klass != nullptr ? GetScriptingClassNamespace(klass) : "";
        // The dot is added only after a namespace: class Door in namespace Game gives "Game.Door",
        // and without a namespace just "Door".
        type = nameSpace[0] != '\0' ? core::string(nameSpace) + "." : core::string();
        type += klass != nullptr ? GetScriptingClassName(klass) : behaviour->GetScriptClassName().c_str();
    }
    else
        type = core::string("OrvixEngine.") + native->GetTypeRecord()->className;
    // A native object named Lamp whose type record says Light prints as "Lamp
    // (OrvixEngine.Light)".
    return CreateScriptingString(FormatString("%s (%s)", native->GetName(), type.c_str()).c_str());
}

// Accepts a game object or one of its components and yields the game object; an object of another
// kind yields null.
GameObject* GameObjectOf(Object* object)
{
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        return gameObject;
    Orvix::Component* component = dynamic_object_cast<Orvix::Component>(object);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay)
{
    // The request carries the instance ID and not the native pointer, so this call never touches
    // the object, whatever the delay.
    DestroyObjectFromScripting(GetInstanceIDFromScriptingObject(object), delay);
}

void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    // Destruction happens within this call, so the native pointer must not be used after it.
    if (Object* native = GetCachedPtrFromScriptingObject(object))
        DestroyImmediateFromScripting(native, allowDestroyingAssets);
}

void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    GameObject* gameObject = GameObjectOf(GetCachedPtrFromScriptingObject(target));
    // An object that is neither a game object nor a component of one ends here, without a warning.
    if (gameObject == nullptr)
        return;
    Transform* transform = dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
    // Only a transform that has a parent is refused; a game object for which no Transform is found
    // is treated as a root.
    if (transform != nullptr && transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return;
    }
    // Without a scene manager the request is dropped silently.
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->DontDestroyOnLoad(gameObject);
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type);
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr source)
{
    // The source must be alive, or GetNativeOrRaise raises before anything is cloned; a null clone
    // reaches the script as null.
    return WrapperOf(CloneObject(&GetNativeOrRaise<Object>(source)));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr source,
                                                                          const Vector3f* position,
                                                                          const Quaternionf* rotation)
{
    // Position and rotation are dereferenced directly, so the caller must supply both addresses.
    return WrapperOf(InstantiateObject(&GetNativeOrRaise<Object>(source), *position, *rotation));
}
} // namespace

CoreInternalCallTable GetObjectInternalCalls()
{
    // The managed names differ from the native ones, for instance get_name for
    // Object_Get_Custom_PropName, so both sides of an entry matter when renaming.
    return {
        "OrvixEngine.Object",
        {
            CoreCall("GetOffsetOfInstanceIDInCPlusPlusObject", &Object_CUSTOM_GetOffsetOfInstanceIDInCPlusPlusObject),
            CoreCall("get_name", &Object_Get_Custom_PropName),
            CoreCall("set_name", &Object_Set_Custom_PropName),
            CoreCall("get_hideFlags", &Object_Get_Custom_PropHideFlags),
            CoreCall("set_hideFlags", &Object_Set_Custom_PropHideFlags),
            CoreCall("ToString", &Object_CUSTOM_ToString),
            CoreCall("Destroy", &Object_CUSTOM_Destroy),
            CoreCall("DestroyImmediate", &Object_CUSTOM_DestroyImmediate),
            CoreCall("DontDestroyOnLoad", &Object_CUSTOM_DontDestroyOnLoad),
            CoreCall("FindObjectsOfType", &Object_CUSTOM_FindObjectsOfType),
            CoreCall("Internal_CloneSingle", &Object_CUSTOM_Internal_CloneSingle),
            CoreCall("INTERNAL_CALL_Internal_InstantiateSingle",
                     &Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle),
        }};
}
