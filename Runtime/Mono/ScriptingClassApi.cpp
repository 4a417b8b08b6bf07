// Forwarders to the runtime's class, method, field and type queries.
#include "Runtime/Mono/ScriptingClassApi.h"

#include "StandIns/Kestrom/KestromRuntime.h"

// Forwards the engine's queries about managed classes, methods, fields and types to the runtime,
// so callers can use engine names and handles. Most functions are a single call that passes
// arguments and result through unchanged. The others add a null check, fix a flag, drop an
// argument or convert an integer. The three functions that list the members of a class share one
// loop over the runtime's iterators.
void RegisterInternalCall(const char* name, const void* function)
{
    RuntimeAddInternalCall(name, function);
}

// The typed template and RegisterInternalCallTable both end here. The shape is null for a table
// entry written with a bare address.
void RegisterTypedInternalCall(const char* name, const void* function, const KestromCallShape* shape)
{
    RuntimeAddTypedInternalCall(name, function, shape);
}

// The handle is of the kind ScopedScriptingThreadAttach takes to attach a worker thread.
ScriptingDomainPtr GetScriptingDomain()
{
    return RuntimeDomainGet();
}

ScriptingClassPtr GetScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return RuntimeClassFromName(image, nameSpace, name);
}

// Pass the result to GetScriptingClassFromImage to look up a class of the core library by name.
ScriptingImagePtr GetCorlibImage()
{
    return RuntimeGetCorlib();
}

const char* GetScriptingClassName(ScriptingClassPtr klass)
{
    return RuntimeClassGetName(klass);
}

const char* GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return RuntimeClassGetNamespace(klass);
}

// Walking up with this is how a caller reaches inherited methods and fields, since the collecting
// functions below cover one class at a time.
ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass)
{
    return RuntimeClassGetParent(klass);
}

ScriptingClassPtr GetScriptingClassDeclaringType(ScriptingClassPtr klass)
{
    return RuntimeClassGetDeclaringType(klass);
}

ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass)
{
    return RuntimeClassGetImage(klass);
}

const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass)
{
    return RuntimeClassGetAssemblyName(klass);
}

uint32_t GetScriptingClassFlags(ScriptingClassPtr klass)
{
    return RuntimeClassGetFlags(klass);
}

int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass)
{
    return RuntimeClassInstanceSize(klass);
}

int32_t GetScriptingClassArrayElementSize(ScriptingClassPtr klass)
{
    return RuntimeClassArrayElementSize(klass);
}

// Takes the class of the array itself, such as GetScriptingArrayClass returns, and uses a
// different runtime query from GetScriptingClassArrayElementSize.
int32_t GetScriptingArrayClassElementSize(ScriptingClassPtr arrayClass)
{
    return RuntimeArrayElementSize(arrayClass);
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // The fixed true makes interfaces count as bases; ScriptingClassHasParent passes no such flag.
    return RuntimeClassIsSubclassOf(klass, base, true);
}

bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return RuntimeClassHasParent(klass, parent);
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return RuntimeClassIsValueType(klass);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return RuntimeClassIsEnum(klass);
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    return RuntimeClassIsInterface(klass);
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return RuntimeClassIsAbstract(klass);
}

bool ScriptingClassIsGeneric(ScriptingClassPtr klass)
{
    return RuntimeClassIsGeneric(klass);
}

bool ScriptingClassIsInflated(ScriptingClassPtr klass)
{
    return RuntimeClassIsInflated(klass);
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return RuntimeClassHasAttribute(klass, attribute);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return RuntimeMethodHasAttribute(method, attribute);
}

// The field handle alone identifies the field to the runtime, so the class passed has no effect on
// the answer.
bool ScriptingFieldHasAttribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attribute)
{
    (void)klass;
    return RuntimeFieldHasAttribute(field, attribute);
}

ScriptingTypePtr GetScriptingClassType(ScriptingClassPtr klass)
{
    return RuntimeClassGetType(klass);
}

ScriptingObjectPtr GetScriptingSystemTypeOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    // The managed type object is reached in two steps, from class to type handle and from type
    // handle to object. The second runs only if the first gave a handle.
    ScriptingTypePtr type = RuntimeClassGetType(klass);
    return type != nullptr ? RuntimeTypeGetObject(type) : nullptr;
}

ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    // Null in gives null out, so the result of GetScriptingSystemTypeOfClass can be passed here
    // without a test.
    return systemType != nullptr ? RuntimeClassFromSystemType(systemType) : nullptr;
}

// Takes a type handle, as fields and method parameters supply it, not the managed type object that
// GetScriptingClassFromSystemType expects.
ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type)
{
    return RuntimeClassFromType(type);
}

int32_t GetScriptingTypeEnum(ScriptingTypePtr type)
{
    return RuntimeTypeGetTypeCode(type);
}

ScriptingClassPtr GetScriptingClassOrElementClassFromType(ScriptingTypePtr type)
{
    return RuntimeTypeGetClassOrElementClass(type);
}

char* GetScriptingTypeName(ScriptingTypePtr type)
{
    return RuntimeTypeGetName(type);
}

ScriptingTypePtr GetScriptingEnumBaseType(ScriptingClassPtr klass)
{
    return RuntimeClassEnumBaseType(klass);
}

ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank)
{
    // The cast does not check the sign: a rank of -1 would reach the runtime as 4294967295, so
    // callers must pass a positive rank.
    return RuntimeArrayClassGet(elementClass, static_cast<uint32_t>(rank));
}

// Runs one of the runtime's iterator functions to its end and appends what it yields. The output
// is not cleared first: an array holding 2 items has 5 after a class with 3 methods. The item type
// is deduced from the array, so what the iterator function returns must convert to it.
template <typename T, typename Next> static void CollectAll(ScriptingClassPtr klass, dynamic_array<T>& out, Next next)
{
    // The runtime keeps its place in this cursor through the address passed below. It is local and
    // starts null, so each walk begins at the first item and shares no state with another.
    void* iterator = nullptr;
    // A null item ends the walk, so null is never appended and a class without items leaves the
    // array as it was.
    while (T item = next(klass, &iterator))
        out.push_back(item);
}

// The items arrive in the order the runtime yields them; nothing here sorts them or removes
// duplicates.
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& out)
{
    CollectAll(klass, out, &RuntimeClassGetMethods);
}

void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& out)
{
    CollectAll(klass, out, &RuntimeClassGetFields);
}

void GetScriptingClassNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out)
{
    CollectAll(klass, out, &RuntimeClassGetNestedTypes);
}

ScriptingFieldPtr GetScriptingFieldByName(ScriptingClassPtr klass, const char* name)
{
    return RuntimeClassGetFieldFromName(klass, name);
}

const char* GetScriptingFieldName(ScriptingFieldPtr field)
{
    return RuntimeFieldGetName(field);
}

ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field)
{
    return RuntimeFieldGetType(field);
}

ScriptingClassPtr GetScriptingFieldParent(ScriptingFieldPtr field)
{
    return RuntimeFieldGetParent(field);
}

int32_t GetScriptingFieldOffset(ScriptingFieldPtr field)
{
    return RuntimeFieldGetOffset(field);
}

uint32_t GetScriptingFieldFlags(ScriptingFieldPtr field)
{
    return RuntimeFieldGetFlags(field);
}

const char* GetScriptingMethodName(ScriptingMethodPtr method)
{
    return RuntimeMethodGetName(method);
}

ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method)
{
    return RuntimeMethodGetClass(method);
}

ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method)
{
    return RuntimeMethodGetReturnType(method);
}

int32_t GetScriptingMethodParameterCount(ScriptingMethodPtr method)
{
    return RuntimeMethodGetParamCount(method);
}

// The index is passed on unchecked, so the caller must bound it with
// GetScriptingMethodParameterCount.
ScriptingTypePtr GetScriptingMethodParameterType(ScriptingMethodPtr method, int32_t index)
{
    return RuntimeMethodGetParamType(method, index);
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return RuntimeMethodIsInstance(method);
}
