#pragma once
// Managed classes and methods by name: optional lookups give null silently,
// required ones log what is missing.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Method filter flags.
enum ScriptingMethodFlags : int32_t
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoArguments = 4,
    kScriptingMethodThisClassOnly = 8,
};

// The name may be nested: "Outer/Inner" (any depth); the namespace applies to the outermost.
ScriptingClassPtr FindScriptingClassByName(const char* assembly, const char* nameSpace, const char* name);
ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* nameSpace, const char* name);
ScriptingMethodPtr FindScriptingMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                             const char* methodName);
ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                          const char* methodName);
// The class straight from the scripting manager (no nested names).
ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* nameSpace, const char* className,
                                                 const char* methodName);

// Parameter count -1 accepts any.
ScriptingMethodPtr FindScriptingMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount);
ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                                int32_t flags);
ScriptingMethodPtr FindScriptingMethodAnyArgs(ScriptingClassPtr klass, const char* name);
ScriptingMethodPtr FindScriptingMethodUpTo(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
ScriptingMethodPtr FindScriptingMethodInHierarchy(ScriptingClassPtr klass, const char* name, int32_t flags);
ScriptingClassPtr SkipGenericDefinitionBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

ScriptingClassPtr RequireCorlibClass(const char* nameSpace, const char* name);
ScriptingMethodPtr RequireCorlibMethod(const char* nameSpace, const char* className, const char* methodName);
bool IsCorlibGenericList(ScriptingClassPtr klass);
bool IsCorlibGenericDictionary(ScriptingClassPtr klass);
ScriptingFieldPtr GetCorlibGenericListField(ScriptingClassPtr klass);
core::string FormatUnsupportedEnumTypeError(ScriptingFieldPtr field);
