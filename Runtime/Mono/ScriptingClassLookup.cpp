// Class and method lookups by name.
#include "Runtime/Mono/ScriptingClassLookup.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
ScriptingClassPtr FindNestedClass(ScriptingClassPtr outer, const char* name, size_t length)
{
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    GetScriptingClassNestedTypes(outer, nested);
    for (ScriptingClassPtr candidate : nested)
    {
        const char* candidateName = GetScriptingClassName(candidate);
        if (strlen(candidateName) == length && strncmp(candidateName, name, length) == 0)
            return candidate;
    }
    return nullptr;
}

bool PassesFlags(ScriptingMethodPtr method, int32_t flags)
{
    const bool isInstance = ScriptingMethodIsInstance(method);
    if ((flags & kScriptingMethodInstanceOnly) && !isInstance)
        return false;
    if ((flags & kScriptingMethodStaticOnly) && isInstance)
        return false;
    if ((flags & kScriptingMethodNoArguments) && GetScriptingMethodParameterCount(method) != 0)
        return false;
    return true;
}
} // namespace

ScriptingClassPtr FindScriptingClassByName(const char* assembly, const char* nameSpace, const char* name)
{
    const char* slash = strchr(name, '/');
    if (slash == nullptr)
        return FindScriptingManagerClass(assembly, nameSpace, name);
    const core::string outer(name, static_cast<size_t>(slash - name), kMemTempAlloc);
    ScriptingClassPtr klass = FindScriptingManagerClass(assembly, nameSpace, outer.c_str());
    const char* part = slash + 1;
    while (klass != nullptr && *part != '\0')
    {
        const char* end = strchr(part, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : strlen(part);
        klass = FindNestedClass(klass, part, length);
        part = end != nullptr ? end + 1 : part + length;
    }
    return klass;
}

ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClassByName(assembly, nameSpace, name);
    if (klass == nullptr)
        ErrorString(FormatToTempString("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                             const char* methodName)
{
    return FindScriptingMethodAnyArgs(FindScriptingClassByName(assembly, nameSpace, className), methodName);
}

ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                          const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethodByName(assembly, nameSpace, className, methodName);
    if (method == nullptr)
        ErrorString(
            FormatToTempString("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className)
                .c_str());
    return method;
}

ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* nameSpace, const char* className,
                                                 const char* methodName)
{
    return FindScriptingMethodAnyArgs(FindScriptingManagerClass(assembly, nameSpace, className), methodName);
}

ScriptingMethodPtr FindScriptingMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    return FindScriptingMethodWithFlags(klass, name, parameterCount, 0);
}

ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                                int32_t flags)
{
    for (ScriptingClassPtr current = klass; current != nullptr && name != nullptr;
         current = GetScriptingClassParent(current))
    {
        void* iterator = nullptr;
        while (ScriptingMethodPtr method = RuntimeClassGetMethods(current, &iterator))
        {
            if (strcmp(GetScriptingMethodName(method), name) != 0)
                continue;
            if (parameterCount != -1 && GetScriptingMethodParameterCount(method) != parameterCount)
                continue;
            if (RuntimeMethodIsGeneric(method) && !RuntimeMethodIsInflated(method))
                continue;
            if (PassesFlags(method, flags))
                return method;
        }
        if (flags & kScriptingMethodThisClassOnly)
            return nullptr;
    }
    return nullptr;
}

ScriptingMethodPtr FindScriptingMethodAnyArgs(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr ? FindScriptingMethod(klass, name, -1) : nullptr;
}

ScriptingMethodPtr FindScriptingMethodUpTo(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass;
         current = GetScriptingClassParent(current))
        if (ScriptingMethodPtr method = FindScriptingMethodWithFlags(current, name, -1, kScriptingMethodThisClassOnly))
            return method;
    return nullptr;
}

ScriptingMethodPtr FindScriptingMethodInHierarchy(ScriptingClassPtr klass, const char* name, int32_t flags)
{
    return klass != nullptr ? FindScriptingMethodWithFlags(klass, name, -1, flags) : nullptr;
}

ScriptingClassPtr SkipGenericDefinitionBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass != stopClass && ScriptingClassIsGeneric(klass))
        klass = GetScriptingClassParent(klass);
    return klass;
}

ScriptingClassPtr RequireCorlibClass(const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = RuntimeClassFromName(GetCorlibImage(), nameSpace, name);
    if (klass == nullptr)
        ErrorString(FormatToTempString("Unable to find corlib type %s.%s", nameSpace, name).c_str());
    return klass;
}

ScriptingMethodPtr RequireCorlibMethod(const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodPtr method =
        FindScriptingMethodAnyArgs(RuntimeClassFromName(GetCorlibImage(), nameSpace, className), methodName);
    if (method == nullptr)
        ErrorString(
            FormatToTempString("Unable to find method %s in corlib %s.%s", methodName, nameSpace, className).c_str());
    return method;
}

static bool IsCorlibClassNamed(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr && strcmp(GetScriptingClassName(klass), name) == 0 &&
           GetScriptingClassImage(klass) == GetCorlibImage();
}

bool IsCorlibGenericList(ScriptingClassPtr klass)
{
    return IsCorlibClassNamed(klass, "List`1");
}

bool IsCorlibGenericDictionary(ScriptingClassPtr klass)
{
    return IsCorlibClassNamed(klass, "Dictionary`2");
}

ScriptingFieldPtr GetCorlibGenericListField(ScriptingClassPtr klass)
{
    if (!IsCorlibGenericList(klass))
        return nullptr;
    void* iterator = nullptr;
    RuntimeClassGetFields(klass, &iterator);
    return RuntimeClassGetFields(klass, &iterator);
}

core::string FormatUnsupportedEnumTypeError(ScriptingFieldPtr field)
{
    ScriptingClassPtr fieldClass = GetScriptingClassFromType(GetScriptingFieldType(field));
    char* typeName = GetScriptingTypeName(GetScriptingClassType(fieldClass));
    core::string text = FormatToTempString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                           typeName != nullptr ? typeName : "", GetScriptingFieldName(field),
                                           GetScriptingClassName(GetScriptingFieldParent(field)));
    RuntimeFree(typeName);
    return core::string(text, kMemString);
}
