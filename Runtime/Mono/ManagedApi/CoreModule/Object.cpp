// OrvixEngine.Object: liveness, comparison, instance IDs and the calls that name, destroy, find and
// clone engine objects.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace
{
// Implements the base of the engine objects that scripts hold: a managed wrapper around one native
// pointer, where a null pointer means the object is dead. Identity and comparison are worked out
// here from the wrapper and that pointer, while naming, destroying, finding and cloning go to
// engine calls bound by name. CompareObjects holds the rule that a dead wrapper equals null, and
// Equals and the operators all rest on it. The only state shared between calls, besides the class
// record, is the instance ID offset, fetched on first need.
const InternalCall<int32_t()> s_GetOffsetOfInstanceID("OrvixEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject");
const InstanceInternalCall<KestromString*(Object*)> s_GetName("OrvixEngine.Object::get_name");
const InstanceInternalCall<void(Object*, KestromString*)> s_SetName("OrvixEngine.Object::set_name");
const InstanceInternalCall<int32_t(Object*)> s_GetHideFlags("OrvixEngine.Object::get_hideFlags");
const InstanceInternalCall<void(Object*, int32_t)> s_SetHideFlags("OrvixEngine.Object::set_hideFlags");
const InstanceInternalCall<KestromString*(Object*)> s_ToString("OrvixEngine.Object::ToString");
const InternalCall<void(Object*, float)> s_Destroy("OrvixEngine.Object::Destroy");
const InternalCall<void(Object*, bool)> s_DestroyImmediate("OrvixEngine.Object::DestroyImmediate");
const InternalCall<void(Object*)> s_DontDestroyOnLoad("OrvixEngine.Object::DontDestroyOnLoad");
const InternalCall<ManagedArray<Object*>*(ManagedSystemType*)>
    s_FindObjectsOfType("OrvixEngine.Object::FindObjectsOfType");
const InternalCall<Object*(Object*)> s_CloneSingle("OrvixEngine.Object::Internal_CloneSingle");
const InternalCall<Object*(Object*, Vector3*, Quaternion*)>
    s_InstantiateSingle("OrvixEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle");

// Only a null reference is caught here. A wrapper whose native object is gone passes this test and
// goes on to the engine call.
void EnsureArgumentNotNull(Object* object)
{
    if (object == nullptr)
        KestromThrowCorlib("ArgumentException", "The Object you want to instantiate is null.");
}
} // namespace

int32_t Object::s_InstanceIDOffset = -1;

KestromClass* Object::ManagedClass()
{
    // The typedefs choose among overloads by exact signature. DestroyNow serves both Destroy and
    // DestroyImmediate, whose one-argument forms share a signature, and FindAll also separates the
    // plain FindObjectsOfType from the template of the same name.
    typedef void (*DestroyWithDelay)(Object*, float);
    typedef void (*DestroyNow)(Object*);
    typedef void (*DestroyImmediateWithFlag)(Object*, bool);
    typedef Object* (*InstantiateCopy)(Object*);
    typedef ManagedArray<Object*>* (*FindAll)(ManagedSystemType*);
    typedef Object* (*FindFirst)(ManagedSystemType*);
    typedef Object* (*InstantiatePlaced)(Object*, Vector3, Quaternion);
    static KestromClass* s_Class =
        ManagedClassDefinition<Object>(CoreModuleImage(), "OrvixEngine", "Object", nullptr)
            .Field<&Object::m_CachedPointer>("m_CachedPointer", kKestromFieldPrivate)
            .Method<&Object::GetInstanceID>("GetInstanceID")
            .Method<&Object::GetHashCode>("GetHashCode")
            .Method<&Object::Equals>("Equals")
            .Method<&Object::GetNativePointer>("GetNativePointer")
            .Method<&Object::get_name>("get_name")
            .Method<&Object::set_name>("set_name")
            .Method<&Object::get_hideFlags>("get_hideFlags")
            .Method<&Object::set_hideFlags>("set_hideFlags")
            .Method<&Object::ToString>("ToString")
            .Method<&Object::CompareObjects>("CompareObjects")
            .Method<&Object::HasNativeObject>("HasNativeObject")
            .Method<&Object::op_Equality>("op_Equality")
            .Method<&Object::op_Inequality>("op_Inequality")
            .Method<&Object::op_Implicit>("op_Implicit")
            .Method<static_cast<DestroyWithDelay>(&Object::Destroy)>("Destroy")
            .Method<static_cast<DestroyNow>(&Object::Destroy)>("Destroy")
            .Method<static_cast<DestroyImmediateWithFlag>(&Object::DestroyImmediate)>("DestroyImmediate")
            .Method<static_cast<DestroyNow>(&Object::DestroyImmediate)>("DestroyImmediate")
            .Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad")
            .Method<static_cast<FindAll>(&Object::FindObjectsOfType)>("FindObjectsOfType")
            .Method<static_cast<FindFirst>(&Object::FindObjectOfType)>("FindObjectOfType")
            .Method<static_cast<InstantiateCopy>(&Object::Instantiate)>("Instantiate")
            .Method<static_cast<InstantiatePlaced>(&Object::Instantiate)>("Instantiate")
            .Done();
    return s_Class;
}

// Null is an instance of no class, so callers may pass an unchecked reference.
bool Object::IsInstanceOf(const KestromObject* object, KestromClass* klass)
{
    return object != nullptr && RuntimeClassIsSubclassOf(object->klass, klass, true);
}

int32_t Object::GetInstanceID() const
{
    // This test has to come before the read below, which would otherwise dereference a null
    // pointer plus an offset. It also spares a dead object the engine call for the offset.
    if (m_CachedPointer == nullptr)
        return 0;
    if (s_InstanceIDOffset == -1)
        s_InstanceIDOffset = s_GetOffsetOfInstanceID();
    // The ID is read directly from native memory: with an offset of 8, for example, it is the
    // 32-bit integer 8 bytes past the native object's start. No engine call is made once the
    // offset is known.
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(m_CachedPointer) + s_InstanceIDOffset);
}

int32_t Object::GetHashCode() const
{
    // The identity hash: the address folded to 32 bits (objects never move).
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // Address 0x100000010 gives 0x10 ^ 0x1 = 0x11. The hash uses the wrapper's address and not the
    // instance ID, so it stays the same after the native object is destroyed, when the ID drops to
    // 0. Wrappers that compare equal share an address and therefore a hash.
    return static_cast<int32_t>(address ^ (address >> 32));
}

bool Object::HasNativeObject(Object* object)
{
    if (object == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return object->m_CachedPointer != nullptr;
}

// Two non-null references are equal only if they are the same wrapper. Two different dead wrappers
// therefore each equal null but not each other, so this equality is not transitive.
bool Object::CompareObjects(Object* left, Object* right)
{
    if (left == nullptr && right == nullptr)
        return true;
    // Both being null was handled above, so left is non-null here and HasNativeObject cannot
    // raise; the next test relies on the same order for right.
    if (right == nullptr)
        return !HasNativeObject(left);
    if (left == nullptr)
        return !HasNativeObject(right);
    return left == right;
}

bool Object::Equals(KestromObject* other) const
{
    // Anything that is not an engine object becomes null here, which loses the difference between
    // a null argument and, say, a string. The next test restores it.
    Object* engineObject = IsInstanceOf(other, ManagedClass()) ? static_cast<Object*>(other) : nullptr;
    // A non-null argument of a foreign class is never equal. Without this exit a dead object would
    // match it, since CompareObjects would see only null on the right. A dead engine object as
    // argument does not leave here, because engineObject is then non-null.
    if (op_Equality(engineObject, nullptr) && other != nullptr && engineObject == nullptr)
        return false;
    // With a null argument the result is true exactly when this object is dead.
    return CompareObjects(const_cast<Object*>(this), engineObject);
}

KestromString* Object::get_name()
{
    return s_GetName(this);
}

void Object::set_name(KestromString* name)
{
    s_SetName(this, name);
}

int32_t Object::get_hideFlags()
{
    return s_GetHideFlags(this);
}

void Object::set_hideFlags(int32_t flags)
{
    s_SetHideFlags(this, flags);
}

KestromString* Object::ToString()
{
    return s_ToString(this);
}

void Object::Destroy(Object* object, float delay)
{
    s_Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object, allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Object* target)
{
    s_DontDestroyOnLoad(target);
}

ManagedArray<Object*>* Object::FindObjectsOfType(ManagedSystemType* type)
{
    return s_FindObjectsOfType(type);
}

Object* Object::FindObjectOfType(ManagedSystemType* type)
{
    // The engine gathers every match even though only the first is returned, so this costs as much
    // as FindObjectsOfType. A null or empty array gives null.
    ManagedArray<Object*>* found = FindObjectsOfType(type);
    return found != nullptr && found->Length() > 0 ? found->Elements()[0] : nullptr;
}

Object* Object::Instantiate(Object* original)
{
    EnsureArgumentNotNull(original);
    return s_CloneSingle(original);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    // Checked first so that null gets its own message: the class test below is false for null and
    // would let it through.
    EnsureArgumentNotNull(original);
    // Scriptable objects have no place in the scene.
    if (IsInstanceOf(original, ManagedClassOf<ScriptableObject>()))
        KestromThrowCorlib("ArgumentException", "Cannot instantiate a ScriptableObject with a position and rotation");
    // The engine call takes pointers, so it gets the addresses of this function's own by-value
    // copies, which live only until the return.
    return s_InstantiateSingle(original, &position, &rotation);
}

ManagedSystemType* TypeOfClass(KestromClass* klass)
{
    // Takes the address of the type embedded in the class record, so klass must not be null.
    return static_cast<ManagedSystemType*>(RuntimeTypeGetObject(&klass->type));
}

namespace
{
// Only Object's own class is requested here.
const KestromImageRegistrar s_ObjectRegistrar([] { Object::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
