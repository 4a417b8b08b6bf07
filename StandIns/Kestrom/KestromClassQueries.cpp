// Queries on class, method, field and type records.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// The iterator slot holds the index of the next item, stored as a pointer value. A caller starts
// with a null slot and passes the same slot until null comes back. With two items the slot goes
// null, 1, 2, and the third call returns null and leaves it at 2. A list that changes between
// calls shifts what the stored index names.
template <typename T> T* NextItem(const std::vector<T*>& items, void** iterator)
{
    const size_t index = reinterpret_cast<size_t>(*iterator);
    if (index >= items.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return items[index];
}

// Matches the applied class itself or one of its ancestors, so asking for a base attribute also
// finds attributes derived from it. A null attribute matches nothing, because the subclass test
// refuses null.
bool AttributeApplied(const std::vector<KestromClass*>& attributes, KestromClass* attribute)
{
    for (KestromClass* applied : attributes)
        if (RuntimeClassHasParent(applied, attribute))
            return true;
    return false;
}

// Builds the full name by recursion. An array class's own name must begin with its element's short
// name: what follows that prefix is appended to the element's full name, so "Int32[]" over
// System.Int32 gives "System.Int32[]".
std::string TypeName(const KestromClass* klass)
{
    if (klass->elementClass != nullptr)
        return TypeName(klass->elementClass) + klass->name.substr(klass->elementClass->name.size());
    std::string name;
    // A nested type takes its whole prefix from the declaring type, which brings the namespace
    // with it; the nested record's own namespace is not consulted.
    if (klass->declaringType != nullptr)
        name = TypeName(klass->declaringType) + "/";
    else if (!klass->nameSpace.empty())
        name = klass->nameSpace + ".";
    name += klass->name;
    // Arguments are written by full name and joined by a comma without a space, as in
    // "<System.Int32,System.String>".
    if (!klass->genericArguments.empty())
    {
        name += "<";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        {
            if (i != 0)
                name += ",";
            name += TypeName(klass->genericArguments[i]);
        }
        name += ">";
    }
    return name;
}

// Held while a type's object is looked up or made, so two threads cannot each create one for the
// same type.
std::mutex s_TypeObjectLock;
} // namespace

// An exact, case-sensitive lookup in the image's name table. A null namespace means the same as an
// empty one, while a null image or name finds nothing.
KestromClass* RuntimeClassFromName(KestromImage* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    auto it = image->byName.find(std::make_pair(std::string(nameSpace != nullptr ? nameSpace : ""), std::string(name)));
    return it != image->byName.end() ? it->second : nullptr;
}

const char* RuntimeClassGetName(KestromClass* klass)
{
    return klass->name.c_str();
}

const char* RuntimeClassGetNamespace(KestromClass* klass)
{
    return klass->nameSpace.c_str();
}

KestromClass* RuntimeClassGetParent(KestromClass* klass)
{
    return klass->parent;
}

KestromClass* RuntimeClassGetDeclaringType(KestromClass* klass)
{
    return klass->declaringType;
}

KestromImage* RuntimeClassGetImage(KestromClass* klass)
{
    return klass->image;
}

// A class without an image yields an empty string, not null, so the result can be read without a
// check.
const char* RuntimeClassGetAssemblyName(KestromClass* klass)
{
    return klass->image != nullptr ? klass->image->assemblyName.c_str() : "";
}

KestromType* RuntimeClassGetType(KestromClass* klass)
{
    return klass != nullptr ? &klass->type : nullptr;
}

// The record's own class wins. Only a type without one is resolved by its code, and codes that
// name no single library class give null.
KestromClass* RuntimeClassFromType(KestromType* type)
{
    if (type == nullptr)
        return nullptr;
    if (type->klass != nullptr)
        return type->klass;
    return KestromCorlibClassForTypeCode(type->code);
}

// The class is compared exactly, since the pointer is read from a fixed offset that only a
// System.Type object is known to have. An object of a subclass is refused.
KestromClass* RuntimeClassFromSystemType(KestromObject* systemType)
{
    if (systemType == nullptr || systemType->klass != KestromCorlib().typeClass)
        return nullptr;
    KestromType* type =
        *reinterpret_cast<KestromType**>(reinterpret_cast<char*>(systemType) + kKestromTypeObjectTypeOffset);
    return RuntimeClassFromType(type);
}

// Makes the type's object on first request and records its handle, so later calls give that
// handle's target and not a second object. Handle 0 means none was made; a failed allocation
// leaves it 0, and the next call tries again.
KestromObject* RuntimeTypeGetObject(KestromType* type)
{
    if (type == nullptr)
        return nullptr;
    // The check, the allocation and the store of the handle must be one step. The mutex is not
    // recursive, so nothing called below may come back here on the same thread.
    std::lock_guard<std::mutex> guard(s_TypeObjectLock);
    if (type->typeObjectHandle != 0)
        return KestromHandleGetTarget(type->typeObjectHandle);
    KestromObject* object = KestromAllocateObject(KestromCorlib().typeClass);
    if (object == nullptr)
        return nullptr;
    *reinterpret_cast<KestromType**>(reinterpret_cast<char*>(object) + kKestromTypeObjectTypeOffset) = type;
    type->typeObjectHandle = KestromHandleNew(object);
    return object;
}

int32_t RuntimeTypeGetTypeCode(KestromType* type)
{
    return type != nullptr ? type->code : 0;
}

// Strips one level only: an array whose elements are arrays gives the inner array class.
KestromClass* RuntimeTypeGetClassOrElementClass(KestromType* type)
{
    KestromClass* klass = RuntimeClassFromType(type);
    if (klass != nullptr && klass->elementClass != nullptr)
        return klass->elementClass;
    return klass;
}

// The text is a fresh strdup copy that the caller releases with free. A type that resolves to no
// class gives an empty string.
char* RuntimeTypeGetName(KestromType* type)
{
    KestromClass* klass = RuntimeClassFromType(type);
    return strdup(klass != nullptr ? TypeName(klass).c_str() : "");
}

// The walk starts at the class itself, so a class counts as its own subclass. Interfaces are
// compared with the lists of the class and its ancestors; those that a listed interface extends in
// turn are not followed.
bool RuntimeClassIsSubclassOf(KestromClass* klass, KestromClass* base, bool checkInterfaces)
{
    if (klass == nullptr || base == nullptr)
        return false;
    for (KestromClass* current = klass; current != nullptr; current = current->parent)
    {
        if (current == base)
            return true;
        if (checkInterfaces)
            for (KestromClass* implemented : current->interfaces)
                if (implemented == base)
                    return true;
    }
    return false;
}

bool RuntimeClassHasParent(KestromClass* klass, KestromClass* parent)
{
    return RuntimeClassIsSubclassOf(klass, parent, false);
}

bool RuntimeClassIsValueType(KestromClass* klass)
{
    return (klass->kind & kKestromClassValueType) != 0;
}

bool RuntimeClassIsEnum(KestromClass* klass)
{
    return (klass->kind & kKestromClassEnum) != 0;
}

bool RuntimeClassIsInterface(KestromClass* klass)
{
    return (klass->kind & kKestromClassInterface) != 0;
}

// Either source is enough. 0x80 is the abstract bit of the metadata type flags, so
// System.ValueType, defined with kind 0 and flags 0x81, counts as abstract too.
bool RuntimeClassIsAbstract(KestromClass* klass)
{
    return (klass->kind & (kKestromClassAbstract | kKestromClassInterface)) != 0 || (klass->typeFlags & 0x80) != 0;
}

bool RuntimeClassIsGeneric(KestromClass* klass)
{
    return (klass->kind & kKestromClassGenericDefinition) != 0;
}

bool RuntimeClassIsInflated(KestromClass* klass)
{
    return (klass->kind & kKestromClassInflated) != 0;
}

uint32_t RuntimeClassGetFlags(KestromClass* klass)
{
    return klass->typeFlags;
}

int32_t RuntimeClassInstanceSize(KestromClass* klass)
{
    return klass->instanceSize;
}

// Takes the element's class, whereas RuntimeArrayElementSize takes the array's class and gives 0
// when that has no element class.
int32_t RuntimeClassArrayElementSize(KestromClass* klass)
{
    return KestromElementSizeForTypeCode(klass->type.code, KestromClassValueSize(klass));
}

int32_t RuntimeArrayElementSize(KestromClass* arrayClass)
{
    return arrayClass->elementClass != nullptr ? RuntimeClassArrayElementSize(arrayClass->elementClass) : 0;
}

KestromType* RuntimeClassEnumBaseType(KestromClass* klass)
{
    return klass->enumBaseType;
}

bool RuntimeClassHasAttribute(KestromClass* klass, KestromClass* attribute)
{
    return AttributeApplied(klass->attributes, attribute);
}

bool RuntimeMethodHasAttribute(KestromMethod* method, KestromClass* attribute)
{
    return AttributeApplied(method->attributes, attribute);
}

bool RuntimeFieldHasAttribute(KestromField* field, KestromClass* attribute)
{
    return AttributeApplied(field->attributes, attribute);
}

KestromMethod* RuntimeClassGetMethods(KestromClass* klass, void** iterator)
{
    return NextItem(klass->methods, iterator);
}

KestromField* RuntimeClassGetFields(KestromClass* klass, void** iterator)
{
    return NextItem(klass->fields, iterator);
}

// An instantiated generic class reports no nested types, whatever its list holds, and the iterator
// is left untouched.
KestromClass* RuntimeClassGetNestedTypes(KestromClass* klass, void** iterator)
{
    if (klass->kind & kKestromClassInflated)
        return nullptr;
    return NextItem(klass->nestedTypes, iterator);
}

// Searches from the class up through its parents, so a field that hides an inherited one of the
// same name is found first. A null class or name gives null.
KestromField* RuntimeClassGetFieldFromName(KestromClass* klass, const char* name)
{
    for (KestromClass* current = klass; current != nullptr && name != nullptr; current = current->parent)
        for (KestromField* field : current->fields)
            if (field->name == name)
                return field;
    return nullptr;
}

const char* RuntimeMethodGetName(KestromMethod* method)
{
    return method->name.c_str();
}

KestromClass* RuntimeMethodGetClass(KestromMethod* method)
{
    return method->klass;
}

KestromType* RuntimeMethodGetReturnType(KestromMethod* method)
{
    return method->returnType;
}

int32_t RuntimeMethodGetParamCount(KestromMethod* method)
{
    return static_cast<int32_t>(method->parameters.size());
}

// An index outside the parameter list gives null, which lets a caller probe without asking for the
// count first.
KestromType* RuntimeMethodGetParamType(KestromMethod* method, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(method->parameters.size()))
        return nullptr;
    return method->parameters[index];
}

bool RuntimeMethodIsInstance(KestromMethod* method)
{
    return (method->flags & kKestromMethodStatic) == 0;
}

bool RuntimeMethodIsGeneric(KestromMethod* method)
{
    return (method->flags & kKestromMethodGenericDefinition) != 0;
}

bool RuntimeMethodIsInflated(KestromMethod* method)
{
    return (method->flags & kKestromMethodInflated) != 0;
}

const char* RuntimeFieldGetName(KestromField* field)
{
    return field->name.c_str();
}

KestromType* RuntimeFieldGetType(KestromField* field)
{
    return field->type;
}

KestromClass* RuntimeFieldGetParent(KestromField* field)
{
    return field->parent;
}

int32_t RuntimeFieldGetOffset(KestromField* field)
{
    return field->offset;
}

uint32_t RuntimeFieldGetFlags(KestromField* field)
{
    return field->flags;
}
