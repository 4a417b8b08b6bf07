// Method queries, type names and lookup, MethodInfo objects and checked delegate creation.
#include "StandIns/Kestrom/KestromReflection.h"

#include <map>
#include <mutex>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
const char kAssemblyParts[] = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

bool Implements(const KestromClass* klass, const KestromClass* interfaceClass)
{
    for (const KestromClass* current = klass; current != nullptr; current = current->parent)
        for (const KestromClass* implemented : current->interfaces)
            if (implemented == interfaceClass || Implements(implemented, interfaceClass))
                return true;
    return false;
}

// A parameter of class `parameter` takes an argument of class `argument`.
bool ParameterAccepts(const KestromClass* parameter, const KestromClass* argument)
{
    if (parameter == argument)
        return true;
    if (!KestromClassIsReferenceType(parameter) || !KestromClassIsReferenceType(argument))
        return false;
    return KestromClassIsAssignableFrom(parameter, argument);
}

bool ParametersAre(const KestromMethod* method, const std::vector<const KestromClass*>& types, bool exact)
{
    if (method->parameters.size() != types.size())
        return false;
    for (size_t i = 0; i < types.size(); ++i)
    {
        const KestromClass* parameter = method->parameters[i]->klass;
        if (exact ? parameter != types[i] : !ParameterAccepts(parameter, types[i]))
            return false;
    }
    return true;
}

bool BindingAdmits(const KestromMethod* method, uint32_t bindingFlags)
{
    const bool isStatic = (method->flags & kKestromMethodStatic) != 0;
    return isStatic ? (bindingFlags & kKestromBindingStatic) != 0 : (bindingFlags & kKestromBindingInstance) != 0;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

KestromClass* FindInImage(KestromImage* image, const std::string& fullName)
{
    // "Outer+Inner": the outer class by namespace and name, then its nested classes in turn.
    size_t plus = fullName.find('+');
    const std::string outerName = fullName.substr(0, plus);
    const size_t dot = outerName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? "" : outerName.substr(0, dot);
    const std::string name = dot == std::string::npos ? outerName : outerName.substr(dot + 1);
    auto found = image->byName.find(std::make_pair(nameSpace, name));
    if (found == image->byName.end())
        return nullptr;
    KestromClass* klass = found->second;
    while (plus != std::string::npos && klass != nullptr)
    {
        const size_t next = fullName.find('+', plus + 1);
        const std::string nested = fullName.substr(plus + 1, next == std::string::npos ? std::string::npos : next - plus - 1);
        KestromClass* match = nullptr;
        for (KestromClass* candidate : klass->nestedTypes)
            if (candidate->name == nested)
                match = candidate;
        klass = match;
        plus = next;
    }
    return klass;
}

std::mutex& MethodInfoLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
} // namespace

bool KestromClassIsAssignableFrom(const KestromClass* to, const KestromClass* from)
{
    if (to == nullptr || from == nullptr)
        return false;
    if (to == from)
        return true;
    if (to == KestromCorlib().objectClass)
        return true;
    if ((to->kind & kKestromClassInterface) != 0)
        return Implements(from, to);
    for (const KestromClass* current = from->parent; current != nullptr; current = current->parent)
        if (current == to)
            return true;
    return false;
}

bool KestromTypeIsPrimitive(const KestromType* type)
{
    if (type == nullptr)
        return false;
    const int32_t code = type->code;
    return (code >= kKestromTypeBoolean && code <= kKestromTypeR8) || code == kKestromTypeI || code == kKestromTypeU;
}

const KestromMethod* KestromFindDeclaredMethod(const KestromClass* klass, const char* name,
                                               const std::vector<const KestromClass*>& parameterTypes,
                                               uint32_t bindingFlags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (bool exact : {true, false})
        for (const KestromMethod* method : klass->methods)
            if (method->klass == klass && method->name == name && BindingAdmits(method, bindingFlags) &&
                ParametersAre(method, parameterTypes, exact))
                return method;
    return nullptr;
}

const KestromMethod* KestromFindMethodByName(const KestromClass* klass, const char* name, uint32_t bindingFlags)
{
    if (name == nullptr)
        return nullptr;
    for (const KestromClass* k = klass; k != nullptr;
         k = (bindingFlags & kKestromBindingDeclaredOnly) != 0 ? nullptr : k->parent)
        for (const KestromMethod* method : k->methods)
            if (method->klass == k && method->name == name && BindingAdmits(method, bindingFlags))
                return method;
    return nullptr;
}

const KestromMethod* KestromFindConstructor(const KestromClass* klass,
                                            const std::vector<const KestromClass*>& parameterTypes)
{
    if (klass == nullptr)
        return nullptr;
    for (const KestromMethod* method : klass->methods)
        if (method->name == ".ctor" && (method->flags & kKestromMethodStatic) == 0 &&
            ParametersAre(method, parameterTypes, true))
            return method;
    return nullptr;
}

KestromObject* KestromInvokeConstructor(const KestromMethod* constructor, void** arguments)
{
    if (constructor == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    KestromObject* object = KestromAllocateObject(constructor->klass);
    RuntimeInvokeMethod(const_cast<KestromMethod*>(constructor), object, arguments, nullptr);
    return object;
}

KestromMethodInfo* KestromMethodInfoOf(const KestromMethod* method)
{
    if (method == nullptr)
        return nullptr;
    // One object per method, held by a strong handle: two lookups of one method give one object.
    static std::map<const KestromMethod*, uint32_t> s_Handles;
    std::lock_guard<std::mutex> guard(MethodInfoLock());
    auto found = s_Handles.find(method);
    if (found != s_Handles.end())
        return static_cast<KestromMethodInfo*>(KestromHandleGetTarget(found->second));
    auto* info = static_cast<KestromMethodInfo*>(KestromAllocateObject(KestromCorlib().methodInfoClass));
    info->method = method;
    s_Handles.emplace(method, KestromHandleNew(info));
    return info;
}

std::string KestromClassFullName(const KestromClass* klass)
{
    if (klass == nullptr)
        return "";
    if (klass->elementClass != nullptr)
        return KestromClassFullName(klass->elementClass) + "[]";
    std::string name = klass->declaringType != nullptr ? KestromClassFullName(klass->declaringType) + "+" + klass->name
                       : klass->nameSpace.empty()      ? klass->name
                                                       : klass->nameSpace + "." + klass->name;
    if (!klass->genericArguments.empty())
    {
        name += "[";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
            name += (i > 0 ? ",[" : "[") + KestromClassAssemblyQualifiedName(klass->genericArguments[i]) + "]";
        name += "]";
    }
    return name;
}

std::string KestromClassAssemblyQualifiedName(const KestromClass* klass)
{
    if (klass == nullptr)
        return "";
    const KestromClass* owner = klass->elementClass != nullptr ? klass->elementClass : klass;
    return KestromClassFullName(klass) + ", " + owner->image->assemblyName + kAssemblyParts;
}

KestromClass* KestromFindClassByName(const std::string& typeName)
{
    // Generic instances and arrays are not named in the texts this runtime reads.
    if (typeName.find_first_of("[]`&*") != std::string::npos)
        return nullptr;
    const size_t comma = typeName.find(',');
    const std::string fullName = Trim(typeName.substr(0, comma));
    if (fullName.empty())
        return nullptr;
    if (comma == std::string::npos)
        return FindInImage(KestromCorlib().image, fullName);
    const size_t next = typeName.find(',', comma + 1);
    const std::string assembly =
        Trim(typeName.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
    if (assembly.empty() || assembly.find('=') != std::string::npos)
        return nullptr;
    for (KestromImage* image : KestromGetImages())
        if (image->assemblyName == assembly)
            return FindInImage(image, fullName);
    return nullptr;
}

KestromClass* KestromMakeGenericClass(KestromClass* definition, const std::vector<KestromClass*>& arguments)
{
    if (definition == nullptr || (definition->kind & kKestromClassGenericDefinition) == 0)
        return nullptr;
    for (KestromClass* argument : arguments)
        if (argument == nullptr)
            return nullptr;
    return KestromInflateClass(definition, arguments);
}

KestromDelegate* KestromCreateDelegate(KestromClass* delegateClass, KestromObject* target,
                                       const KestromMethod* method, bool throwOnBindFailure)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    if (delegateClass == nullptr || method == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    if (delegateClass == corlib.multicastDelegateClass ||
        !RuntimeClassHasParent(delegateClass, corlib.multicastDelegateClass))
        KestromThrowCorlib("ArgumentException", "Type must derive from Delegate.");
    const KestromMethod* invoke = nullptr;
    for (const KestromMethod* candidate : delegateClass->methods)
        if (candidate->name == "Invoke")
            invoke = candidate;
    // The method's result must be what Invoke returns, or (references) a subclass of it.
    bool fits = invoke != nullptr && invoke->parameters.size() == method->parameters.size() &&
                ParameterAccepts(invoke->returnType->klass, method->returnType->klass);
    for (size_t i = 0; fits && i < method->parameters.size(); ++i)
        fits = ParameterAccepts(method->parameters[i]->klass, invoke->parameters[i]->klass);
    const bool isStatic = (method->flags & kKestromMethodStatic) != 0;
    if (fits)
        fits = isStatic ? target == nullptr
                        : target != nullptr && KestromClassIsAssignableFrom(method->klass, target->klass);
    if (!fits)
    {
        if (throwOnBindFailure)
            KestromThrowCorlib("ArgumentException",
                               "Cannot bind to the target method because its signature differs from that of the "
                               "delegate type.");
        return nullptr;
    }
    return KestromDelegateNew(delegateClass, target, method);
}
