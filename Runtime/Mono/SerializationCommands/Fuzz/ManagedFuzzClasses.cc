// The managed-field fuzzer's classes and environment.
#include "Runtime/Mono/SerializationCommands/Fuzz/ManagedFuzzClasses.h"

#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/SerializationCommands/TransferManagedObjectFields.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// Defines a set of managed classes in code, registers an engine object that owns an instance of
// one of them, and transfers that instance's fields through the command machinery. The set-up must
// run before a holder is made, because it fills the static class pointers that creation, filling
// and transfer share. A holder then passes its native integer, followed by its managed fields, to
// whichever reader or writer it is given.
ObjectTypeInfo ManagedFuzzHolder::s_TypeRecord;

namespace
{
// Both pointers are null until DefineClasses has run.
KestromClass* s_Script = nullptr;
KestromClass* s_Item = nullptr;

KestromType* T(KestromClass* klass)
{
    return &klass->type;
}

bool QuietConsole(int, const char*, va_list)
{
    return false;
}

// Searches the object's own class before its parents, so a field declared lower in the hierarchy
// wins over an inherited one of the same name. The result is null when no class in the chain has
// it.
KestromField* Field(KestromObject* object, const char* name)
{
    for (KestromClass* k = object->klass; k != nullptr; k = k->parent)
        for (KestromField* field : k->fields)
            if (field->name == name)
                return field;
    return nullptr;
}

// The field's offset is added to the object's own address, so offsets here count the object
// header. The name must exist in the class chain, and V must match the field's storage, as neither
// is checked.
template <class V> V& At(KestromObject* object, const char* name)
{
    return *reinterpret_cast<V*>(reinterpret_cast<char*>(object) + Field(object, name)->offset);
}

void DefineClasses()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* engine = KestromDefineImage("OrvixEngine.ManagedFuzz.dll");
    KestromImage* game = KestromDefineImage("Assembly-ManagedFuzz.dll");
    KestromClass* object = KestromDefineClass(engine, "OrvixEngine", "Object", nullptr);
    KestromAddField(object, "m_CachedPtr", T(corlib.intPtrClass), 0x3);
    KestromClass* behaviour = KestromDefineClass(engine, "OrvixEngine", "MonoBehaviour", object);
    KestromClass* vector3 = KestromDefineClass(engine, "OrvixEngine", "Vector3", nullptr, kKestromClassValueType, 0x2001);
    for (const char* name : {"x", "y", "z"})
        KestromAddField(vector3, name, T(corlib.singleClass));
    KestromClass* fixedBufferAttribute =
        KestromDefineClass(engine, "System.Runtime.CompilerServices", "FixedBufferAttribute", corlib.attributeClass);

    // Item is defined before the script class because the script's item field and its list of
    // items both refer to it.
    s_Item = KestromDefineClass(game, "Game", "Item", nullptr, 0, 0x2001);
    KestromAddField(s_Item, "id", T(corlib.int32Class));
    KestromAddField(s_Item, "name", T(corlib.stringClass));
    KestromClass* buffer = KestromDefineClass(game, "Game", "<buf>e__FixedBuffer", nullptr, kKestromClassValueType, 0x2001);
    KestromAddField(buffer, "FixedElementField", T(corlib.int32Class));
    // The one declared element covers only 4 bytes. A size of the header plus 16 makes room for
    // four int32 values, and Fill relies on tail coming right after them.
    buffer->instanceSize = kKestromObjectHeaderSize + 16;
    KestromClass* holder = KestromDefineClass(game, "Game", "Holder", nullptr, kKestromClassValueType, 0x2001);
    // The attribute is put on the field, not on the buffer type. The same attribute class is
    // entered in the serialization classes below, so the two can be matched.
    KestromAddField(holder, "buf", T(buffer))->attributes.push_back(fixedBufferAttribute);
    KestromAddField(holder, "tail", T(corlib.int32Class));

    s_Script = KestromDefineClass(game, "Game", "FuzzScript", behaviour);
    KestromAddField(s_Script, "b", T(corlib.booleanClass));
    KestromAddField(s_Script, "i", T(corlib.int32Class));
    KestromAddField(s_Script, "s", T(corlib.int16Class));
    KestromAddField(s_Script, "ch", T(corlib.charClass));
    KestromAddField(s_Script, "l", T(corlib.int64Class));
    KestromAddField(s_Script, "f", T(corlib.singleClass));
    KestromAddField(s_Script, "d", T(corlib.doubleClass));
    KestromAddField(s_Script, "str", T(corlib.stringClass));
    KestromAddField(s_Script, "v", T(vector3));
    KestromAddField(s_Script, "item", T(s_Item));
    KestromAddField(s_Script, "items", T(KestromInflateClass(corlib.genericList, {s_Item})));
    KestromAddField(s_Script, "ints", T(KestromArrayClass(corlib.int32Class, 1)));
    KestromAddField(s_Script, "intList", T(KestromInflateClass(corlib.genericList, {corlib.int32Class})));
    KestromAddField(s_Script, "bytes", T(KestromArrayClass(corlib.byteClass, 1)));
    KestromAddField(s_Script, "names", T(KestromArrayClass(corlib.stringClass, 1)));
    KestromAddField(s_Script, "vectors", T(KestromArrayClass(vector3, 1)));
    KestromAddField(s_Script, "holder", T(holder));

    ManagedSerializationClasses& c = GetManagedSerializationClasses();
    // Starting from a default table clears whatever an earlier set-up left, so entries not
    // assigned below hold their defaults.
    c = ManagedSerializationClasses();
    c.engineObject = object;
    c.monoBehaviour = behaviour;
    c.fixedBufferAttribute = fixedBufferAttribute;
    c.entries[kEntryInt32] = corlib.int32Class;
    c.entries[kEntryBoolean] = corlib.booleanClass;
    c.entries[kEntrySingle] = corlib.singleClass;
    c.entries[kEntryString] = corlib.stringClass;
    c.entries[kEntryVector3] = vector3;
    c.entries[kEntryByte] = corlib.byteClass;
    c.entries[kEntryInt16] = corlib.int16Class;
    c.entries[kEntryInt64] = corlib.int64Class;
    c.entries[kEntryChar] = corlib.charClass;
    c.entries[kEntryDouble] = corlib.doubleClass;
}

// Only a C string is passed on, so text with a zero byte inside would be cut there.
KestromObject* Str(const std::string& text)
{
    return AsScriptingObject(CreateScriptingString(text.c_str()));
}

// Derives values from the seed so that instances differ: seed 2 gives b = 0, i = 2002, s = -2, ch
// = 'C' and f = 1.0. The fields v, items, intList, bytes and vectors are not touched and keep what
// object creation gave them.
void Fill(KestromObject* o, int seed)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    At<uint8_t>(o, "b") = uint8_t(seed & 1);
    At<int32_t>(o, "i") = seed * 1001;
    At<int16_t>(o, "s") = int16_t(-seed);
    At<uint16_t>(o, "ch") = uint16_t('A' + seed);
    // The shift puts the value above the low 32 bits, so a transfer that dropped or misplaced the
    // high half would show.
    At<int64_t>(o, "l") = int64_t(seed) << 36;
    At<float>(o, "f") = seed * 0.5f;
    At<double>(o, "d") = seed / 3.0;
    At<KestromObject*>(o, "str") = Str("text " + std::to_string(seed));
    KestromObject* item = CreateScriptingObject(s_Item);
    At<int32_t>(item, "id") = seed;
    At<KestromObject*>(item, "name") = Str("item");
    At<KestromObject*>(o, "item") = item;
    // The length cycles from 0 to 4, so a multiple of five gives an empty array. Seed 3 gives the
    // elements 0, 3 and 6.
    KestromArray* ints = CreateScriptingArray(corlib.int32Class, 4, seed % 5);
    for (int k = 0; k < seed % 5; ++k)
        reinterpret_cast<int32_t*>(ManagedArrayElements(ints))[k] = k * seed;
    At<KestromArray*>(o, "ints") = ints;
    // Only the first of the two slots is assigned; the second stays as array creation left it.
    KestromArray* names = CreateScriptingArray(corlib.stringClass, 8, 2);
    SetScriptingArrayObjectElement(names, 0, Str("a"));
    At<KestromArray*>(o, "names") = names;
    // The struct is filled as five consecutive int32 values: four for the buffer, then tail. Seed
    // 2 gives 2, 3, 4, 5 and a tail of 6.
    int32_t* holder = &At<int32_t>(o, "holder");
    for (int k = 0; k < 5; ++k)
        holder[k] = seed + k;
}
} // namespace

template <class V> void ManagedFuzzHolder::Transfer(V& transfer)
{
    transfer.Transfer(m_Native, "m_Native");
    // The instance is looked up through its handle on each transfer, and its fields are walked as
    // those of s_Script, so the handle must hold an object of that class.
    TransferManagedObjectFields(transfer, instance.Resolve(), s_Script, nullptr);
}

IMPLEMENT_OBJECT_SERIALIZE(ManagedFuzzHolder)

void SetUpManagedFuzzEnvironment()
{
    SetConsoleHook(&QuietConsole);
    InitializeObjectRegistry();
    CreateTypeConversionRegistry();
    RegisterStandardTypeConversions();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        ManagedFuzzHolder::s_TypeRecord, Object::GetClassTypeRecord(), "ManagedFuzzHolder", "",
        kManagedFuzzHolderClassID, sizeof(ManagedFuzzHolder), &ProduceObjectOfClass<ManagedFuzzHolder>, false));
    // Indices are assigned after the holder's type is registered, so that it is among the types
    // that get one.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InstallScriptingGCHandleBackend();
    // The managed classes must be in place before the command tables are set up, since the classes
    // table is filled here.
    DefineClasses();
    InitSerializationCommandTables();
}

ScriptingClassPtr GetManagedFuzzScriptClass()
{
    return s_Script;
}

ManagedFuzzHolder* NewManagedFuzzHolder(int seed)
{
    ManagedFuzzHolder* holder = static_cast<ManagedFuzzHolder*>(
        Object::Produce(ManagedFuzzHolder::GetClassTypeRecord(), ManagedFuzzHolder::GetClassTypeRecord(), 0,
                        kMemBaseObject, kCreateObjectDefault));
    KestromObject* instance = CreateScriptingObject(s_Script);
    // The handle is taken before Fill runs, because Fill allocates strings and arrays and a
    // collection at that point could otherwise reclaim the instance.
    holder->instance.AcquireStrong(instance);
    if (seed > 0)
    {
        holder->m_Native = seed;
        Fill(instance, seed);
    }
    return holder;
}
