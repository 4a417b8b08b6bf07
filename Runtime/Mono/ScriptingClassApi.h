#pragma once
// The engine's wrappers over the runtime's class, method, field and type queries.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/Kestrom/KestromCallShape.h"

void RegisterInternalCall(const char* name, const void* function);
// With the function's type, which managed callers then call it through (KestromCallShape.h).
void RegisterTypedInternalCall(const char* name, const void* function, const KestromCallShape* shape);
template <class R, class... Args> void RegisterInternalCall(const char* name, R (*function)(Args...))
{
    RegisterTypedInternalCall(name, reinterpret_cast<const void*>(function), KestromCallShapeFor(function));
}
// A table of internal calls, each registered under its managed name.
struct InternalCallEntry
{
    const char* name;
    const void* function;
    // Set by InternalCallOf; an entry written with a bare address is registered untyped.
    const KestromCallShape* shape = nullptr;
};
template <size_t N> void RegisterInternalCallTable(const InternalCallEntry (&calls)[N])
{
    for (const InternalCallEntry& call : calls)
        RegisterTypedInternalCall(call.name, call.function, call.shape);
}
// An entry from a typed function, so a list needs no casts.
template <class R, class... Args> InternalCallEntry InternalCallOf(const char* name, R (*function)(Args...))
{
    return {name, reinterpret_cast<const void*>(function), KestromCallShapeFor(function)};
}
ScriptingDomainPtr GetScriptingDomain();
ScriptingClassPtr GetScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace, const char* name);
ScriptingImagePtr GetCorlibImage();

const char* GetScriptingClassName(ScriptingClassPtr klass);
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassDeclaringType(ScriptingClassPtr klass);
ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass);
const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass);
uint32_t GetScriptingClassFlags(ScriptingClassPtr klass);
int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass);
int32_t GetScriptingClassArrayElementSize(ScriptingClassPtr klass);
int32_t GetScriptingArrayClassElementSize(ScriptingClassPtr arrayClass);

// Interfaces are always checked.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsInflated(ScriptingClassPtr klass);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute);
// The class argument is not used.
bool ScriptingFieldHasAttribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attribute);

ScriptingTypePtr GetScriptingClassType(ScriptingClassPtr klass);
// Null for a null class or a class without a type.
ScriptingObjectPtr GetScriptingSystemTypeOfClass(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr systemType);
ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type);
int32_t GetScriptingTypeEnum(ScriptingTypePtr type);
ScriptingClassPtr GetScriptingClassOrElementClassFromType(ScriptingTypePtr type);
// The caller frees the text with RuntimeFree.
char* GetScriptingTypeName(ScriptingTypePtr type);
ScriptingTypePtr GetScriptingEnumBaseType(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank);

// Append every item of the class itself (not its bases).
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& out);
void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& out);
void GetScriptingClassNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out);

ScriptingFieldPtr GetScriptingFieldByName(ScriptingClassPtr klass, const char* name);
const char* GetScriptingFieldName(ScriptingFieldPtr field);
ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field);
ScriptingClassPtr GetScriptingFieldParent(ScriptingFieldPtr field);
int32_t GetScriptingFieldOffset(ScriptingFieldPtr field);
uint32_t GetScriptingFieldFlags(ScriptingFieldPtr field);

const char* GetScriptingMethodName(ScriptingMethodPtr method);
ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method);
ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method);
int32_t GetScriptingMethodParameterCount(ScriptingMethodPtr method);
ScriptingTypePtr GetScriptingMethodParameterType(ScriptingMethodPtr method, int32_t index);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);

// The handles are the runtime records themselves.
inline ScriptingMethodPtr GetScriptingMethodInfo(ScriptingMethodPtr method)
{
    return method;
}
inline ScriptingClassPtr GetScriptingClassInfo(ScriptingClassPtr klass)
{
    return klass;
}
