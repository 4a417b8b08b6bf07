#pragma once
// Managed classes for the field-transfer tests: an engine core (object base,
// script bases, callback interface, attributes, two engine value types) and a
// game assembly with a script holding a field of every kind, and a small
// engine class that owns a managed instance the way a behaviour does.
#include <cstdint>

#include "Runtime/Mono/SerializationCommands/TransferManagedObjectFields.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct ManagedFieldTestClasses
{
    KestromImage* engine;
    KestromImage* game;
    KestromClass* object;
    KestromClass* monoBehaviour;
    KestromClass* callbackReceiver;
    KestromClass* serializeField;
    KestromClass* fixedBufferAttribute;
    KestromClass* vector3;
    KestromClass* color32;
    KestromClass* mode;       // enum : int
    KestromClass* bigMode;    // enum : long
    KestromClass* point;      // struct { int x; int y; }
    KestromClass* item;       // class { int id; string name; } with callbacks
    KestromClass* buffer;     // fixed buffer of 4 ints
    KestromClass* holder;     // struct { fixed int buf[4]; int tail; }
    KestromClass* enemy;      // : MonoBehaviour
    KestromClass* everything; // : MonoBehaviour
    KestromClass* plain;      // : MonoBehaviour, with fields that are never serialized
    KestromClass* bigEnumUser;
    KestromClass* chain[9];    // Level0 .. Level8, each holding the next
    KestromClass* golden;      // bool, int, short, string, null string, null array, null list
    KestromClass* storedShape; // f: int, g: float, str: int, holder: { int[] buf; int tail }
    KestromClass* readShape;   // f: float, g: int, str: string, holder: Holder
    KestromClass* texture;     // OrvixEngine.Texture : Object
    KestromClass* longRef;     // : MonoBehaviour { a reference to a class with a 200-character name }
    KestromClass* textured;    // : MonoBehaviour { Texture none; Texture tex; List<Texture> many; }
    // Engine value types and native-wrapping engine classes without a C++ twin elsewhere.
    KestromClass* vector2Int;
    KestromClass* vector3Int;
    KestromClass* boundsInt;
    KestromClass* rectInt;
    KestromClass* propertyName;
    KestromClass* layerMask;
    KestromClass* animationCurve;
    KestromClass* gradient;
    KestromClass* rectOffset;
    // : MonoBehaviour { Vector2Int cell; Vector3Int voxel; BoundsInt box; RectInt area; PropertyName prop;
    //   AnimationCurve curve; Gradient colors; RectOffset offset; Vector2Int[] cells; AnimationCurve[] curves;
    //   RectOffset[] offsets; }
    KestromClass* shapes;
};

const ManagedFieldTestClasses& GetManagedFieldTestClasses();
// Installs the seam (the game image among the manager's images), the class
// set and the tables; undone by RemoveManagedFieldTestEnvironment.
struct ObjectTypeInfo;
void InstallManagedFieldTestEnvironment(ScriptingClassPtr (*classForNativeType)(const ObjectTypeInfo*) = nullptr);
void RemoveManagedFieldTestEnvironment();

struct CallbackCounts
{
    int32_t before = 0;
    int32_t after = 0;
    // The item's id when OnAfterDeserialize ran.
    int32_t idSeenAfter = -1;
};
CallbackCounts& GetCallbackCounts();

// Field access by name on a managed object.
template <class T> T& ManagedField(KestromObject* object, const char* name)
{
    for (KestromClass* k = object->klass; k != nullptr; k = k->parent)
        for (KestromField* field : k->fields)
            if (field->name == name)
                return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
    static T none{};
    return none;
}

// An engine object with one native field and a managed instance.
struct ScriptHolder
{
    int32_t m_Native = 7;
    KestromObject* instance = nullptr;
    KestromClass* klass = nullptr;
    ScriptClassCommandSlot* cache = nullptr;

    static const char* GetTypeString() { return "ScriptHolder"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Native, "m_Native");
        TransferManagedObjectFields(transfer, instance, klass, cache);
    }
};
