// Definition of images, classes, fields and methods; instance layout.
#include "StandIns/Kestrom/KestromMetadata.h"

#include <algorithm>
#include <mutex>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Builds the runtime's type records in memory: images hold classes, and classes gather fields,
// methods, virtual tables and static storage. Creating a class copies its parent's size, reference
// flag and virtual table, so a parent must be complete before anything derives from it. Adding a
// field extends the layout at once, and adding or overriding a virtual method edits the class's
// own table. Generic instances and array classes are made on demand and cached on their definition
// or element class, so equal requests give the same record. The registry holds the images and the
// lock shared by the calls that build classes, fields and methods.
struct MetadataRegistry
{
    // Recursive because locked calls nest: KestromDefineImage calls KestromFindImage, and a field
    // builder run by KestromInflateClass may call KestromAddField.
    std::recursive_mutex lock;
    std::vector<KestromImage*> images;
    std::map<KestromImage*, KestromAssembly*> assemblies;
};

MetadataRegistry& Registry()
{
    // Never destroyed: records outlive every static that may still read them.
    static MetadataRegistry* registry = new MetadataRegistry();
    return *registry;
}

// The alignment must be a power of two for the mask to work: 13 aligned to 8 is 20 with its low
// three bits cleared, 16.
int32_t AlignUp(int32_t value, int32_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

int32_t AlignmentOfSize(int32_t size)
{
    if (size >= 8)
        return 8;
    if (size >= 4)
        return 4;
    if (size >= 2)
        return 2;
    return 1;
}

// A struct aligns as its most aligned instance field (a Vector3 after a Vector3 is 12 bytes on),
// everything else by its size.
int32_t AlignmentOfField(const KestromType* type, int32_t size)
{
    const KestromClass* klass = type->klass;
    if (klass == nullptr || (klass->kind & kKestromClassValueType) == 0 || klass->fields.empty())
        return AlignmentOfSize(size);
    int32_t alignment = 1;
    for (const KestromField* field : klass->fields)
    {
        if ((field->flags & 0x10) != 0)
            continue;
        // A value type with a field of its own type, as a primitive's wrapped value is, would
        // recurse here without end; its size decides instead.
        if (field->type->klass == klass)
            return AlignmentOfSize(size);
        const int32_t fieldSize =
            KestromElementSizeForTypeCode(field->type->code, KestromClassValueSize(field->type->klass));
        alignment = std::max(alignment, AlignmentOfField(field->type, fieldSize));
    }
    return alignment;
}

bool TypeHoldsReferences(const KestromType* type)
{
    if (KestromTypeCodeIsReference(type->code))
        return true;
    // Reads the flag as it stands now, so a struct needs its own fields before it is used as a
    // field's type.
    return type->code == kKestromTypeValueType && type->klass != nullptr && type->klass->hasReferences;
}
} // namespace

int32_t KestromElementSizeForTypeCode(int32_t code, int32_t valueSize)
{
    switch (code)
    {
    case kKestromTypeVoid:
        return 0;
    case kKestromTypeBoolean:
    case kKestromTypeI1:
    case kKestromTypeU1:
        return 1;
    case kKestromTypeChar:
    case kKestromTypeI2:
    case kKestromTypeU2:
        return 2;
    case kKestromTypeI4:
    case kKestromTypeU4:
    case kKestromTypeR4:
        return 4;
    case kKestromTypeI8:
    case kKestromTypeU8:
    case kKestromTypeR8:
        return 8;
    case kKestromTypeValueType:
        return valueSize;
    default:
        return static_cast<int32_t>(sizeof(void*));
    }
}

bool KestromTypeCodeIsReference(int32_t code)
{
    switch (code)
    {
    case kKestromTypeString:
    case kKestromTypeClass:
    case kKestromTypeArray:
    case kKestromTypeGenericInst:
    case kKestromTypeObject:
    case kKestromTypeSZArray:
        return true;
    default:
        return false;
    }
}

KestromImage* KestromDefineImage(const char* fileName)
{
    MetadataRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (KestromImage* existing = KestromFindImage(fileName))
        return existing;
    KestromImage* image = new KestromImage();
    image->fileName = fileName;
    image->assemblyName = image->fileName;
    // Cuts at the last dot only: "Game.Core.dll" becomes "Game.Core", and a name without a dot
    // stays whole.
    const size_t dot = image->assemblyName.rfind('.');
    if (dot != std::string::npos)
        image->assemblyName.resize(dot);
    registry.images.push_back(image);
    KestromAssembly* assembly = new KestromAssembly();
    assembly->image = image;
    registry.assemblies[image] = assembly;
    return image;
}

KestromImage* KestromFindImage(const char* fileName)
{
    MetadataRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    for (KestromImage* image : registry.images)
        if (image->fileName == fileName)
            return image;
    return nullptr;
}

const std::vector<KestromImage*>& KestromGetImages()
{
    return Registry().images;
}

KestromAssembly* KestromGetAssemblyOfImage(KestromImage* image)
{
    MetadataRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    auto it = registry.assemblies.find(image);
    return it != registry.assemblies.end() ? it->second : nullptr;
}

static KestromClass* NewClass(KestromImage* image, const char* nameSpace, const char* name, KestromClass* parent,
                              uint32_t kind, uint32_t typeFlags)
{
    KestromClass* klass = new KestromClass();
    klass->name = name;
    klass->nameSpace = nameSpace != nullptr ? nameSpace : "";
    klass->image = image;
    klass->parent = parent;
    klass->kind = kind;
    klass->typeFlags = typeFlags;
    klass->type.klass = klass;
    klass->type.code = (kind & kKestromClassValueType) != 0 ? kKestromTypeValueType : kKestromTypeClass;
    if (parent != nullptr)
    {
        // Snapshots, not links: fields or virtual methods the parent gains later do not reach this
        // class. Copying the table keeps each inherited method at the same slot, which is what
        // lets an override replace one by index.
        klass->instanceSize = parent->instanceSize;
        klass->hasReferences = parent->hasReferences;
        klass->vtable = parent->vtable;
    }
    return klass;
}

static void AddToImage(KestromClass* klass)
{
    KestromImage* image = klass->image;
    image->classes.push_back(klass);
    // emplace keeps the first class under a namespace and name; a later duplicate is still listed
    // in classes but cannot be found by name.
    image->byName.emplace(std::make_pair(klass->nameSpace, klass->name), klass);
}

KestromClass* KestromDefineClass(KestromImage* image, const char* nameSpace, const char* name, KestromClass* parent,
                                 uint32_t kind, uint32_t typeFlags)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    // An interface drops whatever parent was passed. For the rest a null parent becomes the value
    // type or object base, except for mscorlib's Object, the root, which keeps none.
    if (kind & kKestromClassInterface)
        parent = nullptr;
    else if (parent == nullptr && !(image->fileName == "mscorlib.dll" && std::string(name) == "Object"))
        parent = (kind & kKestromClassValueType) != 0 ? KestromCorlib().valueType : KestromCorlib().objectClass;
    KestromClass* klass = NewClass(image, nameSpace, name, parent, kind, typeFlags);
    AddToImage(klass);
    return klass;
}

KestromClass* KestromDefineNestedClass(KestromClass* outer, const char* name, KestromClass* parent, uint32_t kind)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    if (parent == nullptr)
        parent = (kind & kKestromClassValueType) != 0 ? KestromCorlib().valueType : KestromCorlib().objectClass;
    // Nested classes are not reachable by namespace and name.
    KestromClass* klass = NewClass(outer->image, "", name, parent, kind, 0x2);
    klass->declaringType = outer;
    outer->nestedTypes.push_back(klass);
    outer->image->classes.push_back(klass);
    return klass;
}

KestromClass* KestromDefineEnum(KestromImage* image, const char* nameSpace, const char* name, KestromClass* baseInt)
{
    KestromClass* klass = KestromDefineClass(image, nameSpace, name, KestromCorlib().enumClass,
                                             kKestromClassValueType | kKestromClassEnum, 0x101);
    klass->type.code = kKestromTypeValueType;
    klass->enumBaseType = &baseInt->type;
    // An instance field, as 0x10 is not set in 0x606; it gives the enum the size of its underlying
    // integer, so one over a one-byte integer takes one byte inside another object.
    KestromAddField(klass, "value__", &baseInt->type, 0x606);
    return klass;
}

void KestromAddEnumValue(KestromClass* enumClass, const char* name, int64_t value)
{
    enumClass->enumValues.emplace_back(name, value);
}

std::string KestromEnumValueText(const KestromClass* enumClass, int64_t value)
{
    // Only an exact match gives a name: with names for 1 and 2, the value 3 comes out as "3" and
    // not as a combination.
    for (const auto& named : enumClass->enumValues)
        if (named.second == value)
            return named.first;
    return std::to_string(value);
}

int64_t KestromBoxedEnumValue(const KestromObject* boxed)
{
    const char* data = reinterpret_cast<const char*>(boxed) + kKestromObjectHeaderSize;
    // Width and signedness come from the underlying type: the byte 0xFF is -1 as I1 and 255 as U1.
    // A U8 value keeps its 64 bits, so one above INT64_MAX returns negative.
    switch (boxed->klass->enumBaseType != nullptr ? boxed->klass->enumBaseType->code : kKestromTypeI4)
    {
    case kKestromTypeI1:
        return *reinterpret_cast<const int8_t*>(data);
    case kKestromTypeU1:
        return *reinterpret_cast<const uint8_t*>(data);
    case kKestromTypeI2:
        return *reinterpret_cast<const int16_t*>(data);
    case kKestromTypeU2:
        return *reinterpret_cast<const uint16_t*>(data);
    case kKestromTypeU4:
        return *reinterpret_cast<const uint32_t*>(data);
    case kKestromTypeI8:
    case kKestromTypeU8:
        return *reinterpret_cast<const int64_t*>(data);
    default:
        return *reinterpret_cast<const int32_t*>(data);
    }
}

KestromClass* KestromDefineGenericClass(KestromImage* image, const char* nameSpace, const char* name,
                                        int32_t parameterCount, KestromGenericFieldBuilder fieldBuilder,
                                        KestromClass* parent)
{
    const std::string fullName = std::string(name) + "`" + std::to_string(parameterCount);
    KestromClass* klass =
        KestromDefineClass(image, nameSpace, fullName.c_str(), parent, kKestromClassGenericDefinition);
    klass->genericParameterCount = parameterCount;
    klass->genericFieldBuilder = fieldBuilder;
    return klass;
}

KestromClass* KestromInflateClass(KestromClass* definition, const std::vector<KestromClass*>& arguments)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    if (definition == nullptr || static_cast<int32_t>(arguments.size()) != definition->genericParameterCount)
        return nullptr;
    // Arguments are compared by pointer and in order, so (A, B) and (B, A) are different
    // instances.
    for (KestromClass* instance : definition->inflatedInstances)
        if (instance->genericArguments == arguments)
            return instance;
    // The instance starts from the definition's parent, not from the definition, and is not added
    // to the image's lists. The definition bit must go, or the instance would pass for a
    // definition itself.
    KestromClass* instance =
        NewClass(definition->image, definition->nameSpace.c_str(), definition->name.c_str(), definition->parent,
                 (definition->kind & ~kKestromClassGenericDefinition) | kKestromClassInflated, definition->typeFlags);
    instance->type.code = kKestromTypeGenericInst;
    instance->genericDefinition = definition;
    instance->genericArguments = arguments;
    // Copied as they stand: methods added to the definition later do not reach this instance, and
    // the shared records still name the definition as their klass.
    instance->methods = definition->methods;
    instance->interfaces = definition->interfaces;
    if (definition->genericFieldBuilder != nullptr)
        definition->genericFieldBuilder(instance);
    // Listed only after the builder has run, so a builder must not ask for the instance it is
    // filling: the search above would miss it and start another.
    definition->inflatedInstances.push_back(instance);
    return instance;
}

void KestromSetInflatedParent(KestromClass* instance, KestromClass* parent)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    instance->parent = parent;
    // The layout restarts from the new parent's size. A field added before this would keep its old
    // offset and could overlap those added after, hence the parent comes first.
    instance->instanceSize = parent->instanceSize;
    instance->hasReferences = parent->hasReferences;
    instance->vtable = parent->vtable;
}

KestromField* KestromAddField(KestromClass* klass, const char* name, KestromType* type, uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    KestromField* field = new KestromField();
    field->name = name;
    field->type = type;
    field->parent = klass;
    field->flags = flags;
    const int32_t size = KestromElementSizeForTypeCode(type->code, KestromClassValueSize(type->klass));
    const int32_t alignment = AlignmentOfField(type, size);
    if (flags & 0x10)
    {
        // Statics move to a new scanned block when they grow; definitions run
        // before any managed code reads them.
        const int32_t offset = AlignUp(klass->staticSize, alignment);
        // A zero-sized static still takes one byte, so no two statics share an offset.
        const int32_t newSize = offset + (size > 0 ? size : 1);
        klass->staticData = KestromReallocateRoots(klass->staticData, klass->staticSize, newSize);
        klass->staticSize = newSize;
        field->offset = offset;
    }
    else
    {
        field->offset = AlignUp(klass->instanceSize, alignment);
        // No padding is added at the end, so a derived class can fill the tail. Counting from an
        // aligned start, after a 4-byte and a 1-byte field a further byte goes at 5, while a
        // 4-byte field goes at 8.
        klass->instanceSize = field->offset + size;
        if (TypeHoldsReferences(type))
            klass->hasReferences = true;
    }
    klass->fields.push_back(field);
    return field;
}

KestromMethod* KestromAddMethod(KestromClass* klass, const char* name, KestromType* returnType,
                                std::vector<KestromType*> parameters, uint32_t flags, KestromInvoker invoker,
                                void* userData)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    KestromMethod* method = new KestromMethod();
    method->name = name;
    method->klass = klass;
    method->returnType = returnType != nullptr ? returnType : &KestromCorlib().voidClass->type;
    method->parameters = std::move(parameters);
    method->flags = flags;
    method->invoker = invoker;
    method->userData = userData;
    if (flags & kKestromMethodVirtual)
    {
        // The next free index after the inherited slots: with three inherited virtual methods the
        // first new one gets slot 3.
        method->slot = static_cast<int32_t>(klass->vtable.size());
        klass->vtable.push_back(method);
    }
    klass->methods.push_back(method);
    return method;
}

void KestromOverrideMethod(KestromMethod* method, const KestromMethod* baseMethod)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    KestromClass* klass = method->klass;
    // Undoes the slot KestromAddMethod just appended, which works only while it is still the last
    // one, so call this straight after adding. With four inherited slots the method gets slot 4;
    // overriding slot 2 shrinks the table to four again and puts the method at index 2.
    if (method->slot >= 0 && method->slot == static_cast<int32_t>(klass->vtable.size()) - 1 &&
        klass->vtable.back() == method)
        klass->vtable.pop_back();
    method->flags |= kKestromMethodVirtual;
    method->slot = baseMethod->slot;
    if (method->slot >= 0 && method->slot < static_cast<int32_t>(klass->vtable.size()))
        klass->vtable[method->slot] = method;
}

void KestromImplementInterface(KestromClass* klass, KestromClass* interfaceClass)
{
    klass->interfaces.push_back(interfaceClass);
}

void KestromMapInterfaceMethod(KestromClass* klass, const KestromMethod* interfaceMethod,
                               const KestromMethod* implementation)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    klass->interfaceMap[interfaceMethod] = implementation;
}

KestromClass* KestromArrayClass(KestromClass* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    auto it = elementClass->arrayClasses.find(rank);
    if (it != elementClass->arrayClasses.end())
        return it->second;
    // One comma fewer than the rank: an element named Int32 gives Int32[] at rank 1 and Int32[,,]
    // at rank 3.
    std::string name = elementClass->name + "[";
    name.append(static_cast<size_t>(rank - 1), ',');
    name += "]";
    KestromClass* arrayClass = NewClass(elementClass->image, elementClass->nameSpace.c_str(), name.c_str(),
                                        KestromCorlib().arrayClass, 0, 0x2101);
    arrayClass->type.code = rank == 1 ? kKestromTypeSZArray : kKestromTypeArray;
    arrayClass->elementClass = elementClass;
    arrayClass->rank = rank;
    arrayClass->instanceSize = kKestromArrayHeaderSize;
    // Fixed when the array class is first made, so a struct element must already have its fields;
    // otherwise its arrays would be recorded as holding no references.
    arrayClass->hasReferences = KestromClassIsReferenceType(elementClass) || elementClass->hasReferences;
    elementClass->arrayClasses[rank] = arrayClass;
    return arrayClass;
}

int32_t KestromClassValueSize(const KestromClass* klass)
{
    if (klass == nullptr)
        return 0;
    if (klass->kind & kKestromClassValueType)
    {
        // Padded to the value's alignment, as a C++ struct of the same fields is: a field after a
        // value-type field, and an array's next element, start where the struct's size says.
        const int32_t size = klass->instanceSize - static_cast<int32_t>(kKestromObjectHeaderSize);
        // A value of 9 bytes holding an 8-byte integer is padded to 16.
        return AlignUp(size, AlignmentOfField(&klass->type, size));
    }
    return static_cast<int32_t>(sizeof(void*));
}

bool KestromClassIsReferenceType(const KestromClass* klass)
{
    // The kind is tested as well as the code because KestromInflateClass gives an inflated value
    // type the generic-instance code, which counts as a reference.
    return klass != nullptr && (klass->kind & kKestromClassValueType) == 0 &&
           KestromTypeCodeIsReference(klass->type.code);
}
