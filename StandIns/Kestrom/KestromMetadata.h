#pragma once
// Class, method, field and type records of the managed runtime, and the calls
// that define them. Records are native and live as long as the process; the
// managed objects they refer to (System.Type objects, statics) are rooted.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;
struct KestromMethod;
struct KestromImage;

struct KestromType
{
    int32_t code = kKestromTypeEnd;
    // The class of the type; for array types the array class.
    KestromClass* klass = nullptr;
    // Strong handle on the System.Type object, 0 until first asked for.
    uint32_t typeObjectHandle = 0;
};

// Invoker thunk: runs the method on the target with the runtime's argument
// pointers; returns the result (boxed for value types, null for void). Managed
// exceptions leave it as KestromException.
typedef KestromObject* (*KestromInvoker)(const KestromMethod* method, void* target, void** arguments);

// Field attribute bits (ECMA-335) that scripts' records set: access and static.
enum KestromFieldFlags : uint32_t
{
    kKestromFieldPrivate = 0x1,
    kKestromFieldPublic = 0x6,
    kKestromFieldStatic = 0x10,
};

enum KestromMethodFlags : uint32_t
{
    kKestromMethodStatic = 1u << 0,
    kKestromMethodVirtual = 1u << 1,
    kKestromMethodFinal = 1u << 2,
    kKestromMethodAbstract = 1u << 3,
    kKestromMethodGenericDefinition = 1u << 4,
    kKestromMethodInflated = 1u << 5,
};

struct KestromMethod
{
    std::string name;
    KestromClass* klass = nullptr;
    KestromType* returnType = nullptr;
    std::vector<KestromType*> parameters;
    uint32_t flags = 0;
    KestromInvoker invoker = nullptr;
    // Native data of the thunk (the C++ function it forwards to).
    void* userData = nullptr;
    // Position in the declaring class's virtual table, -1 when not virtual.
    int32_t slot = -1;
    std::vector<KestromClass*> attributes;
};

struct KestromField
{
    std::string name;
    KestromType* type = nullptr;
    KestromClass* parent = nullptr;
    int32_t offset = 0;
    // ECMA-335 field attribute bits (0x10 static, 0x1 private, 0x6 public, ...).
    uint32_t flags = 0;
    std::vector<KestromClass*> attributes;
};

enum KestromClassKind : uint32_t
{
    kKestromClassValueType = 1u << 0,
    kKestromClassEnum = 1u << 1,
    kKestromClassInterface = 1u << 2,
    kKestromClassAbstract = 1u << 3,
    kKestromClassGenericDefinition = 1u << 4,
    kKestromClassInflated = 1u << 5,
};

// ECMA-335 type attribute "Serializable": a class whose instances the engine stores as fields of
// a script (the engine's serializer walks only such nested classes).
const uint32_t kKestromTypeSerializable = 0x2000;

// Fills an inflated generic instance's fields from its type arguments.
typedef void (*KestromGenericFieldBuilder)(KestromClass* instance);

struct KestromClass
{
    std::string name;
    std::string nameSpace;
    KestromImage* image = nullptr;
    KestromClass* parent = nullptr;
    KestromClass* declaringType = nullptr;
    uint32_t kind = 0;
    // ECMA-335 type attribute bits.
    uint32_t typeFlags = 0;
    KestromType type;
    int32_t instanceSize = kKestromObjectHeaderSize;
    // Whether an instance (or a value) holds managed pointers the collector must see.
    bool hasReferences = false;
    std::vector<KestromField*> fields;
    std::vector<KestromMethod*> methods;
    std::vector<KestromClass*> nestedTypes;
    std::vector<KestromClass*> interfaces;
    std::vector<KestromClass*> attributes;
    std::vector<const KestromMethod*> vtable;
    // Interface method -> implementation, for this class only.
    std::map<const KestromMethod*, const KestromMethod*> interfaceMap;
    // Arrays: element class and rank; enums: underlying type.
    KestromClass* elementClass = nullptr;
    int32_t rank = 0;
    KestromType* enumBaseType = nullptr;
    // Enums: the named values, in declaration order.
    std::vector<std::pair<std::string, int64_t>> enumValues;
    std::map<int32_t, KestromClass*> arrayClasses;
    // Generics.
    KestromClass* genericDefinition = nullptr;
    std::vector<KestromClass*> genericArguments;
    int32_t genericParameterCount = 0;
    KestromGenericFieldBuilder genericFieldBuilder = nullptr;
    std::vector<KestromClass*> inflatedInstances;
    // Static fields live in a block the collector scans.
    void* staticData = nullptr;
    int32_t staticSize = 0;
    // Runs (on the main thread) when an instance of exactly this class is
    // collected: wrappers free the native value they own.
    void (*finalizer)(KestromObject* object) = nullptr;
};

struct KestromImage
{
    std::string fileName;     // "mscorlib.dll"
    std::string assemblyName; // "mscorlib"
    std::vector<KestromClass*> classes;
    std::map<std::pair<std::string, std::string>, KestromClass*> byName;
};

struct KestromAssembly
{
    KestromImage* image = nullptr;
};

// Images. Defining an image twice returns the first.
KestromImage* KestromDefineImage(const char* fileName);
KestromImage* KestromFindImage(const char* fileName);
const std::vector<KestromImage*>& KestromGetImages();
KestromAssembly* KestromGetAssemblyOfImage(KestromImage* image);

// Classes. The parent null means System.Object (except for System.Object itself).
// Instance fields are laid out in declaration order after the parent's.
KestromClass* KestromDefineClass(KestromImage* image, const char* nameSpace, const char* name, KestromClass* parent,
                                 uint32_t kind = 0, uint32_t typeFlags = 0x1);
KestromClass* KestromDefineNestedClass(KestromClass* outer, const char* name, KestromClass* parent, uint32_t kind = 0);
// An enum over the given integer class.
KestromClass* KestromDefineEnum(KestromImage* image, const char* nameSpace, const char* name, KestromClass* baseInt);
// Names a value of an enum.
void KestromAddEnumValue(KestromClass* enumClass, const char* name, int64_t value);
// A value as the class library renders it: its name (the first declared for that value), else
// the number in decimal.
std::string KestromEnumValueText(const KestromClass* enumClass, int64_t value);
// The value held by a boxed enum (sign-extended from its underlying type).
int64_t KestromBoxedEnumValue(const KestromObject* boxed);
// A generic definition with n type parameters; its name gets the back-quote suffix. Its instances
// derive from the parent (null: System.Object) and get their own fields from the builder.
KestromClass* KestromDefineGenericClass(KestromImage* image, const char* nameSpace, const char* name,
                                        int32_t parameterCount, KestromGenericFieldBuilder fieldBuilder,
                                        KestromClass* parent = nullptr);
KestromClass* KestromInflateClass(KestromClass* definition, const std::vector<KestromClass*>& arguments);
// For a field builder whose instances derive from a class that depends on the arguments (a
// generic base instance): gives the instance that parent, before the builder adds any field.
void KestromSetInflatedParent(KestromClass* instance, KestromClass* parent);

// Appends an instance field (aligned to its size) or a static one (flag 0x10).
KestromField* KestromAddField(KestromClass* klass, const char* name, KestromType* type,
                              uint32_t flags = kKestromFieldPublic);
KestromMethod* KestromAddMethod(KestromClass* klass, const char* name, KestromType* returnType,
                                std::vector<KestromType*> parameters, uint32_t flags, KestromInvoker invoker,
                                void* userData = nullptr);
// Makes an override take its base method's virtual slot.
void KestromOverrideMethod(KestromMethod* method, const KestromMethod* baseMethod);
void KestromImplementInterface(KestromClass* klass, KestromClass* interfaceClass);
void KestromMapInterfaceMethod(KestromClass* klass, const KestromMethod* interfaceMethod,
                               const KestromMethod* implementation);

// Array class of an element class and rank, made once.
KestromClass* KestromArrayClass(KestromClass* elementClass, int32_t rank);

// Size of a value or reference of the class inside another object or array.
int32_t KestromClassValueSize(const KestromClass* klass);
bool KestromClassIsReferenceType(const KestromClass* klass);
