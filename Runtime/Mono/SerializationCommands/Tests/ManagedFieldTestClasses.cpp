// Definitions of the field-transfer test classes and their environment.
#include "Runtime/Mono/SerializationCommands/Tests/ManagedFieldTestClasses.h"

#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/SerializationCommands/ManagedValueTypes.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Shared by the item callbacks below and by the tests. ItemBefore and ItemAfter add to it,
// InstallManagedFieldTestEnvironment clears it, and a test that writes and then reads clears it in
// between to count the two directions apart.
CallbackCounts s_Counts;
// Set once by GetManagedFieldTestClasses and then kept for the rest of the process. Image
// dereferences it without a check, so the classes must exist before the seam is asked for an
// image.
const ManagedFieldTestClasses* s_Classes = nullptr;

void ItemBefore(KestromObject*)
{
    ++s_Counts.before;
}
// Records the id at the moment of the call, not just the call itself. A callback that ran before
// the item's fields were filled would leave the old id here, which is how the tests check the
// order.
void ItemAfter(KestromObject* self)
{
    ++s_Counts.after;
    s_Counts.idSeenAfter = ManagedField<int32_t>(self, "id");
}

// The wrappers' constructors allocate the native value their first field
// points to, and their finalisers free it.
template <class N> N*& NativeOf(KestromObject* self)
{
    // Takes the first field to start right behind the object header. This holds because the
    // wrapper classes have no parent and get m_Ptr as their first field; a field added before it
    // would make this return the wrong slot.
    return *reinterpret_cast<N**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize);
}
template <class N> void ConstructWrapper(KestromObject* self)
{
    NativeOf<N>(self) = new N();
}
template <class N> void FinalizeWrapper(KestromObject* self)
{
    delete NativeOf<N>(self);
    // Clearing the field means a second finaliser run would delete null, which does nothing.
    NativeOf<N>(self) = nullptr;
}

// Fields and methods are declared with a type, not a class, so this gives the type embedded in the
// class.
KestromType* T(KestromClass* klass)
{
    return &klass->type;
}

KestromClass* Struct(KestromImage* image, const char* nameSpace, const char* name)
{
    return KestromDefineClass(image, nameSpace, name, nullptr, kKestromClassValueType, 0x2001);
}

// Gives a class its own two callback methods and binds them to the interface slots by index: slot
// 0 is OnBeforeSerialize, slot 1 is OnAfterDeserialize. The interface must already have both
// methods, in that order.
void AddCallbacks(ManagedFieldTestClasses* t, KestromClass* klass)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImplementInterface(klass, t->callbackReceiver);
    KestromMapInterfaceMethod(klass, t->callbackReceiver->methods[0],
                              KestromAddMethod(klass, "OnBeforeSerialize", T(corlib.voidClass), {}, kKestromMethodFinal,
                                               KestromInstanceThunk<&ItemBefore>));
    KestromMapInterfaceMethod(klass, t->callbackReceiver->methods[1],
                              KestromAddMethod(klass, "OnAfterDeserialize", T(corlib.voidClass), {},
                                               kKestromMethodFinal, KestromInstanceThunk<&ItemAfter>));
}

// Defines the classes in dependency order, since a field needs the class of its type to exist
// first. The tests reach the fields by the names given here, so renaming one breaks them at run
// time, not at compile time: ManagedField returns a shared dummy value for an unknown name.
ManagedFieldTestClasses* Build()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    // The empty parentheses zero the struct, so a class pointer not yet assigned is null.
    ManagedFieldTestClasses* t = new ManagedFieldTestClasses();
    t->engine = KestromDefineImage("OrvixEngine.FieldTestCore.dll");
    t->game = KestromDefineImage("Assembly-FieldTests.dll");
    KestromImage* e = t->engine;
    KestromImage* g = t->game;

    t->object = KestromDefineClass(e, "OrvixEngine", "Object", nullptr);
    KestromAddField(t->object, "m_CachedPtr", T(corlib.intPtrClass), 0x3);
    t->monoBehaviour = KestromDefineClass(e, "OrvixEngine", "MonoBehaviour", t->object);
    t->callbackReceiver = KestromDefineClass(e, "OrvixEngine", "ISerializationCallbackReceiver", nullptr,
                                             kKestromClassInterface | kKestromClassAbstract);
    // The order of these two methods matters: AddCallbacks and InstallManagedFieldTestEnvironment
    // pick them as methods[0] and methods[1].
    KestromAddMethod(t->callbackReceiver, "OnBeforeSerialize", T(corlib.voidClass), {},
                     kKestromMethodVirtual | kKestromMethodAbstract, nullptr);
    KestromAddMethod(t->callbackReceiver, "OnAfterDeserialize", T(corlib.voidClass), {},
                     kKestromMethodVirtual | kKestromMethodAbstract, nullptr);
    t->serializeField = KestromDefineClass(e, "OrvixEngine", "SerializeField", corlib.attributeClass);
    t->fixedBufferAttribute =
        KestromDefineClass(e, "System.Runtime.CompilerServices", "FixedBufferAttribute", corlib.attributeClass);
    // Not kept in the result struct; InstallManagedFieldTestEnvironment finds it again by
    // namespace and name in the engine image.
    KestromClass* multicastDelegate = KestromDefineClass(e, "System", "MulticastDelegate", nullptr);
    t->vector3 = Struct(e, "OrvixEngine", "Vector3");
    for (const char* name : {"x", "y", "z"})
        KestromAddField(t->vector3, name, T(corlib.singleClass));
    // Four single bytes. The tests read and write them as one uint32_t, so on a little-endian
    // machine 0x04030201 means r = 1, g = 2, b = 3 and a = 4.
    t->color32 = Struct(e, "OrvixEngine", "Color32");
    for (const char* name : {"r", "g", "b", "a"})
        KestromAddField(t->color32, name, T(corlib.byteClass));

    // The two enums differ in their underlying type, 32 bits against 64, so field code can't treat
    // an enum as an int without looking.
    t->mode = KestromDefineEnum(g, "Game", "Mode", corlib.int32Class);
    t->bigMode = KestromDefineEnum(g, "Game", "BigMode", corlib.int64Class);
    t->point = Struct(g, "Game", "Point");
    KestromAddField(t->point, "x", T(corlib.int32Class));
    KestromAddField(t->point, "y", T(corlib.int32Class));
    t->item = KestromDefineClass(g, "Game", "Item", nullptr, 0, 0x2001);
    KestromAddField(t->item, "id", T(corlib.int32Class));
    KestromAddField(t->item, "name", T(corlib.stringClass));
    // Item is the one class here with callbacks, so the counts in s_Counts equal the number of
    // items visited.
    AddCallbacks(t, t->item);
    t->buffer = Struct(g, "Game", "<buf>e__FixedBuffer");
    KestromAddField(t->buffer, "FixedElementField", T(corlib.int32Class));
    // The class declares one int but stands for four, so its size is set by hand to 16 bytes
    // behind the header. This must happen before Holder gets its fields: tail is then placed after
    // four ints, at index 4 when the holder is viewed as an int array.
    t->buffer->instanceSize = kKestromObjectHeaderSize + 16;
    t->holder = Struct(g, "Game", "Holder");
    KestromField* buf = KestromAddField(t->holder, "buf", T(t->buffer));
    // The attribute sits on the field in Holder, not on the buffer struct.
    buf->attributes.push_back(t->fixedBufferAttribute);
    KestromAddField(t->holder, "tail", T(corlib.int32Class));
    t->enemy = KestromDefineClass(g, "Game", "Enemy", t->monoBehaviour);

    // One field of each kind the transfer code handles. FilledEverything sets them and
    // ExpectEverythingEqual compares them, so a new field needs a line in both to be covered.
    KestromClass* x = KestromDefineClass(g, "Game", "Everything", t->monoBehaviour);
    t->everything = x;
    KestromAddField(x, "b", T(corlib.booleanClass));
    KestromAddField(x, "i", T(corlib.int32Class));
    KestromAddField(x, "s", T(corlib.int16Class));
    KestromAddField(x, "by", T(corlib.byteClass));
    KestromAddField(x, "sb", T(corlib.sbyteClass));
    KestromAddField(x, "us", T(corlib.uint16Class));
    KestromAddField(x, "ch", T(corlib.charClass));
    KestromAddField(x, "ui", T(corlib.uint32Class));
    KestromAddField(x, "l", T(corlib.int64Class));
    KestromAddField(x, "ul", T(corlib.uint64Class));
    KestromAddField(x, "f", T(corlib.singleClass));
    KestromAddField(x, "d", T(corlib.doubleClass));
    KestromAddField(x, "str", T(corlib.stringClass));
    KestromAddField(x, "v", T(t->vector3));
    KestromAddField(x, "c32", T(t->color32));
    KestromAddField(x, "mode", T(t->mode));
    KestromAddField(x, "point", T(t->point));
    KestromAddField(x, "item", T(t->item));
    // The list class is made here by inflating the generic one. The tests take it back from the
    // field with FieldClass when they need a list of the right class.
    KestromAddField(x, "items", T(KestromInflateClass(corlib.genericList, {t->item})));
    KestromAddField(x, "ints", T(KestromArrayClass(corlib.int32Class, 1)));
    KestromAddField(x, "intList", T(KestromInflateClass(corlib.genericList, {corlib.int32Class})));
    KestromAddField(x, "bytes", T(KestromArrayClass(corlib.byteClass, 1)));
    KestromAddField(x, "names", T(KestromArrayClass(corlib.stringClass, 1)));
    KestromAddField(x, "holder", T(t->holder));
    KestromAddField(x, "enemy", T(t->enemy));
    KestromAddField(x, "enemies", T(KestromInflateClass(corlib.genericList, {t->enemy})));

    KestromClass* p = KestromDefineClass(g, "Game", "Plain", t->monoBehaviour);
    t->plain = p;
    KestromAddField(p, "kept", T(corlib.int32Class));
    // hidden and marked are declared with the same attribute value; the SerializeField attribute
    // added to marked is the sole difference between them.
    KestromAddField(p, "hidden", T(corlib.int32Class), 0x1);
    KestromField* marked = KestromAddField(p, "marked", T(corlib.int32Class), 0x1);
    marked->attributes.push_back(t->serializeField);
    KestromAddField(p, "shared", T(corlib.int32Class), 0x16);
    KestromAddField(p, "readOnly", T(corlib.int32Class), 0x26);
    KestromAddField(p, "notSerialized", T(corlib.int32Class), 0x86);
    KestromAddField(p, "handler", T(KestromDefineClass(g, "Game", "Handler", multicastDelegate)));
    KestromAddField(p, "table",
                    T(KestromInflateClass(corlib.genericDictionary, {corlib.int32Class, corlib.int32Class})));
    // Node has no fields yet. Its next field, of type Node itself, can be added only once the
    // class exists, which is done below by looking it up by name.
    KestromAddField(p, "self", T(KestromDefineClass(g, "Game", "Node", nullptr, 0, 0x2001)));
    KestromAddField(p, "<k>__BackingField.x", T(corlib.int32Class));
    KestromAddField(p, "jagged", T(KestromArrayClass(KestromArrayClass(corlib.int32Class, 1), 1)));
    KestromAddField(p, "boxed", T(corlib.objectClass));
    KestromAddField(p, "tail", T(corlib.int32Class));
    // A Node holding a Node is a cycle the walk must refuse.
    KestromAddField(RuntimeClassFromName(g, "Game", "Node"), "next", T(RuntimeClassFromName(g, "Game", "Node")));

    t->bigEnumUser = KestromDefineClass(g, "Game", "BigEnumUser", t->monoBehaviour);
    KestromAddField(t->bigEnumUser, "wide", T(t->bigMode));
    // Stands behind the 64-bit enum, so the class also has an ordinary field following wide.
    KestromAddField(t->bigEnumUser, "after", T(corlib.int32Class));

    // Level8 first, so each level can hold the next.
    for (int i = 8; i >= 0; --i)
    {
        const std::string name = "Level" + std::to_string(i);
        // Level0 alone derives from MonoBehaviour; the other levels are plain classes held as
        // nested values.
        KestromClass* level =
            KestromDefineClass(g, "Game", name.c_str(), i == 0 ? t->monoBehaviour : nullptr, 0, 0x2001);
        t->chain[i] = level;
        KestromAddField(level, "value", T(corlib.int32Class));
        if (i < 8)
        {
            // The loop counts down, so the deeper level is already in chain: Level7 takes
            // chain[8], which the pass before it stored.
            KestromAddField(level, "next", T(t->chain[i + 1]));
            KestromAddField(level, "list", T(KestromArrayClass(corlib.int32Class, 1)));
        }
        else
        {
            // Level8 ends the chain. Counting Level0 as depth 0, it sits at depth 8, and the item
            // in deeper would be at depth 9.
            KestromAddField(level, "deeper", T(t->item));
            KestromAddField(level, "numbers", T(KestromArrayClass(corlib.int32Class, 1)));
            KestromAddField(level, "items", T(KestromInflateClass(corlib.genericList, {corlib.int32Class})));
        }
    }
    t->texture = KestromDefineClass(e, "OrvixEngine", "Texture", t->object);
    t->textured = KestromDefineClass(g, "Game", "Textured", t->monoBehaviour);
    KestromAddField(t->textured, "none", T(t->texture));
    KestromAddField(t->textured, "tex", T(t->texture));
    KestromAddField(t->textured, "many", T(KestromInflateClass(corlib.genericList, {t->texture})));

    // A long class name makes a long reference type name: "PPtr<$" plus 200 letters plus ">" is
    // 207 characters.
    const std::string longName(200, 'L');
    t->longRef = KestromDefineClass(g, "Game", "LongRef", t->monoBehaviour);
    KestromAddField(t->longRef, "target", T(KestromDefineClass(g, "Game", longName.c_str(), t->monoBehaviour)));

    // Builds an engine struct made of int32 fields alone, laid out in the order of the names.
    auto intStruct = [&](const char* name, std::initializer_list<const char*> fields)
    {
        KestromClass* klass = Struct(e, "OrvixEngine", name);
        for (const char* field : fields)
            KestromAddField(klass, field, T(corlib.int32Class));
        return klass;
    };
    t->vector2Int = intStruct("Vector2Int", {"m_X", "m_Y"});
    t->vector3Int = intStruct("Vector3Int", {"m_X", "m_Y", "m_Z"});
    t->rectInt = intStruct("RectInt", {"m_XMin", "m_YMin", "m_Width", "m_Height"});
    t->propertyName = intStruct("PropertyName", {"id"});
    t->layerMask = intStruct("LayerMask", {"m_Mask"});
    t->boundsInt = Struct(e, "OrvixEngine", "BoundsInt");
    KestromAddField(t->boundsInt, "m_Position", T(t->vector3Int));
    KestromAddField(t->boundsInt, "m_Size", T(t->vector3Int));
    // Builds a class around one native pointer. m_Ptr must stay the first field, since NativeOf
    // finds it by position, and the constructor and finaliser must be given for the same native
    // type.
    auto wrapper = [&](const char* name, KestromInvoker constructor, void (*finalizer)(KestromObject*))
    {
        KestromClass* klass = KestromDefineClass(e, "OrvixEngine", name, nullptr, 0, 0x2001);
        KestromAddField(klass, "m_Ptr", T(corlib.intPtrClass), 0x3);
        KestromAddMethod(klass, ".ctor", T(corlib.voidClass), {}, 0, constructor);
        klass->finalizer = finalizer;
        return klass;
    };
    t->animationCurve = wrapper("AnimationCurve", KestromInstanceThunk<&ConstructWrapper<AnimationCurve>>,
                                &FinalizeWrapper<AnimationCurve>);
    t->gradient =
        wrapper("Gradient", KestromInstanceThunk<&ConstructWrapper<Gradient>>, &FinalizeWrapper<Gradient>);
    t->rectOffset =
        wrapper("RectOffset", KestromInstanceThunk<&ConstructWrapper<RectOffset>>, &FinalizeWrapper<RectOffset>);
    // The first five fields, cell to prop, are 8 + 12 + 24 + 16 + 4 = 64 bytes that
    // ExpectShapesEqual compares as one block, so keep them first and in this order.
    KestromClass* sh = KestromDefineClass(g, "Game", "Shapes", t->monoBehaviour);
    t->shapes = sh;
    KestromAddField(sh, "cell", T(t->vector2Int));
    KestromAddField(sh, "voxel", T(t->vector3Int));
    KestromAddField(sh, "box", T(t->boundsInt));
    KestromAddField(sh, "area", T(t->rectInt));
    KestromAddField(sh, "prop", T(t->propertyName));
    KestromAddField(sh, "curve", T(t->animationCurve));
    KestromAddField(sh, "colors", T(t->gradient));
    KestromAddField(sh, "offset", T(t->rectOffset));
    KestromAddField(sh, "cells", T(KestromArrayClass(t->vector2Int, 1)));
    KestromAddField(sh, "curves", T(KestromArrayClass(t->animationCurve, 1)));
    KestromAddField(sh, "offsets", T(KestromArrayClass(t->rectOffset, 1)));
    KestromAddField(sh, "mask", T(t->layerMask));

    // Tests compare written bytes one by one and patch the count of none at byte 28, so the order
    // and types of these fields are fixed by those tests.
    t->golden = KestromDefineClass(g, "Game", "Golden", t->monoBehaviour);
    KestromAddField(t->golden, "b", T(corlib.booleanClass));
    KestromAddField(t->golden, "i", T(corlib.int32Class));
    KestromAddField(t->golden, "s", T(corlib.int16Class));
    KestromAddField(t->golden, "text", T(corlib.stringClass));
    KestromAddField(t->golden, "nothing", T(corlib.stringClass));
    KestromAddField(t->golden, "none", T(KestromArrayClass(corlib.int32Class, 1)));
    KestromAddField(t->golden, "noneList", T(KestromInflateClass(corlib.genericList, {corlib.int32Class})));

    // The stored counterpart of Holder: buf is an array reference of 8 bytes here, not a buffer
    // inside the struct, so tail lies at byte 8.
    KestromClass* storedHolder = Struct(g, "Game", "StoredHolder");
    KestromAddField(storedHolder, "buf", T(KestromArrayClass(corlib.int32Class, 1)));
    KestromAddField(storedHolder, "tail", T(corlib.int32Class));
    // StoredShape and ReadShape share their field names but differ in the types, so data written
    // from the first makes a safe read into the second meet a changed type in each field.
    t->storedShape = KestromDefineClass(g, "Game", "StoredShape", t->monoBehaviour);
    KestromAddField(t->storedShape, "f", T(corlib.int32Class));
    KestromAddField(t->storedShape, "g", T(corlib.singleClass));
    KestromAddField(t->storedShape, "str", T(corlib.int32Class));
    KestromAddField(t->storedShape, "holder", T(storedHolder));
    t->readShape = KestromDefineClass(g, "Game", "ReadShape", t->monoBehaviour);
    KestromAddField(t->readShape, "f", T(corlib.singleClass));
    KestromAddField(t->readShape, "g", T(corlib.int32Class));
    KestromAddField(t->readShape, "str", T(corlib.stringClass));
    KestromAddField(t->readShape, "holder", T(t->holder));
    return t;
}

int32_t ImageCount()
{
    return 1;
}
ScriptingImagePtr Image(int32_t index)
{
    return index == 0 ? s_Classes->game : nullptr;
}
} // namespace

const ManagedFieldTestClasses& GetManagedFieldTestClasses()
{
    // Building runs once, on the first call, so later tests reuse the same class pointers and the
    // images are not defined twice.
    if (s_Classes == nullptr)
        s_Classes = Build();
    return *s_Classes;
}

void InstallManagedFieldTestEnvironment(ScriptingClassPtr (*classForNativeType)(const ObjectTypeInfo*))
{
    // Fetching the classes first also fills s_Classes, which the Image callback installed below
    // depends on.
    const ManagedFieldTestClasses& t = GetManagedFieldTestClasses();
    const KestromCorlibClasses& corlib = KestromCorlib();
    ScriptingManagerSeam seam;
    seam.getImageCount = &ImageCount;
    seam.getImage = &Image;
    seam.getClassForNativeType = classForNativeType;
    SetScriptingManagerSeam(&seam);
    ManagedSerializationClasses& c = GetManagedSerializationClasses();
    // Starts from an empty set, so entries left by an earlier setup don't stay behind.
    c = ManagedSerializationClasses();
    c.engineObject = t.object;
    c.monoBehaviour = t.monoBehaviour;
    c.callbackReceiver = t.callbackReceiver;
    c.onBeforeSerialize = t.callbackReceiver->methods[0];
    c.onAfterDeserialize = t.callbackReceiver->methods[1];
    c.serializeField = t.serializeField;
    c.fixedBufferAttribute = t.fixedBufferAttribute;
    c.multicastDelegate = RuntimeClassFromName(t.engine, "System", "MulticastDelegate");
    // Each entry ties a fixed index to the managed class that stands for it here. An engine class
    // added to Build also needs its entry here to be recognised.
    c.entries[kEntryInt32] = corlib.int32Class;
    c.entries[kEntryBoolean] = corlib.booleanClass;
    c.entries[kEntrySingle] = corlib.singleClass;
    c.entries[kEntryString] = corlib.stringClass;
    c.entries[kEntryVector3] = t.vector3;
    c.entries[kEntryByte] = corlib.byteClass;
    c.entries[kEntryInt16] = corlib.int16Class;
    c.entries[kEntryInt64] = corlib.int64Class;
    c.entries[kEntryChar] = corlib.charClass;
    c.entries[kEntryColor32] = t.color32;
    c.entries[kEntrySByte] = corlib.sbyteClass;
    c.entries[kEntryUInt16] = corlib.uint16Class;
    c.entries[kEntryUInt32] = corlib.uint32Class;
    c.entries[kEntryUInt64] = corlib.uint64Class;
    c.entries[kEntryDouble] = corlib.doubleClass;
    c.entries[kEntryVector2Int] = t.vector2Int;
    c.entries[kEntryVector3Int] = t.vector3Int;
    c.entries[kEntryBoundsInt] = t.boundsInt;
    c.entries[kEntryRectInt] = t.rectInt;
    c.entries[kEntryPropertyName] = t.propertyName;
    c.entries[kEntryLayerMask] = t.layerMask;
    c.entries[kEntryAnimationCurve] = t.animationCurve;
    c.entries[kEntryGradient] = t.gradient;
    c.entries[kEntryRectOffset] = t.rectOffset;
    // Comes after the class set is complete, so the tables are set up against these classes.
    InitSerializationCommandTables();
    s_Counts = CallbackCounts();
}

// Undoes the installation: tables first, then the class set, then the seam. The classes made by
// Build stay alive for the next test.
void RemoveManagedFieldTestEnvironment()
{
    FreeSerializationCommandTables();
    GetManagedSerializationClasses() = ManagedSerializationClasses();
    SetScriptingManagerSeam(nullptr);
}

CallbackCounts& GetCallbackCounts()
{
    // Returned by reference so that a test can assign a fresh CallbackCounts in mid-run.
    return s_Counts;
}
