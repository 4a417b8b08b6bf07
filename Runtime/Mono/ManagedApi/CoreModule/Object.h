#pragma once
// OrvixEngine.Object, the base of every engine object scripts see. Its one field points at the
// native object; when that is gone the object is dead: it compares equal to null, its instance ID
// is 0 and its internal calls raise NullReferenceException (destruction calls ignore it).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

class Object;

namespace OrvixEngine
{
struct Object : KestromObject
{
    ::Object* m_CachedPointer;

    static KestromClass* ManagedClass();

    int32_t GetInstanceID() const;
    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    void* GetNativePointer() const { return m_CachedPointer; }
    KestromString* get_name();
    void set_name(KestromString* name);
    int32_t get_hideFlags();
    void set_hideFlags(int32_t flags);
    KestromString* ToString();

    static bool CompareObjects(Object* left, Object* right);
    // NullReferenceException for a null reference.
    static bool HasNativeObject(Object* object);
    static bool op_Equality(Object* left, Object* right) { return CompareObjects(left, right); }
    static bool op_Inequality(Object* left, Object* right) { return !CompareObjects(left, right); }
    // False for null and for a dead object.
    static bool op_Implicit(Object* object) { return !CompareObjects(object, nullptr); }

    static void Destroy(Object* object, float delay);
    static void Destroy(Object* object) { Destroy(object, 0.0f); }
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* object) { DestroyImmediate(object, false); }
    static void DontDestroyOnLoad(Object* target);
    static ManagedArray<Object*>* FindObjectsOfType(ManagedSystemType* type);
    static Object* FindObjectOfType(ManagedSystemType* type);
    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);

    // The generic forms: the same calls, their results cast to T.
    template <class T> static T* CloneObject(T* original) { return ManagedCastTo<T>(Instantiate(original)); }
    template <class T> static T* CloneObjectAt(T* original, Vector3 position, Quaternion rotation)
    {
        return ManagedCastTo<T>(Instantiate(original, position, rotation));
    }
    template <class T> static T* FindFirstObjectOfType();
    template <class T> static ManagedArray<T*>* FindObjectsOfType();

    static bool IsInstanceOf(const KestromObject* object, KestromClass* klass);

    // Read once from the engine (-1 until then); every later instance ID is read in place.
    static int32_t s_InstanceIDOffset;
};
static_assert(sizeof(Object) == 24, "the native pointer follows the object header");

// A managed cast ("object as T"): the object when it is of class T (or derived), else null.
template <class T, class From> T* As(From* object)
{
    return ManagedAs<T>(object);
}

// The System.Type object of a managed class, as the component queries take it.
ManagedSystemType* TypeOfClass(KestromClass* klass);
template <class T> ManagedSystemType* TypeOf()
{
    return TypeOfClass(ManagedClassOf<T>());
}

template <class T> T* Object::FindFirstObjectOfType()
{
    ManagedArray<Object*>* found = FindObjectsOfType(TypeOf<T>());
    return found != nullptr && found->Length() > 0 ? ManagedCastTo<T>(found->Elements()[0]) : nullptr;
}

template <class T> ManagedArray<T*>* Object::FindObjectsOfType()
{
    return ManagedCastArray<T>(FindObjectsOfType(TypeOf<T>()));
}
} // namespace OrvixEngine
