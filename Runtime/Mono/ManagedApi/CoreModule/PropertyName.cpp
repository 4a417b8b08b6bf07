// The property name's value semantics and the checksum call.
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(KestromString*, PropertyName*)>
    s_PropertyNameFromString_Injected("OrvixEngine.PropertyNameUtils::PropertyNameFromString_Injected");
} // namespace

KestromClass* PropertyName::ManagedClass()
{
    typedef PropertyName (*FromText)(KestromString*);
    typedef PropertyName (*FromNumber)(int32_t);
    static KestromClass* s_Class =
        ManagedClassDefinition<PropertyName>(CoreModuleImage(), "OrvixEngine", "PropertyName", nullptr,
                                             kKestromClassValueType, 0x102109)
            .Field<&PropertyName::id>("id", 0x3)
            .Method<&PropertyName::op_Equality>("op_Equality")
            .Method<&PropertyName::op_Inequality>("op_Inequality")
            .Method<&PropertyName::GetHashCode>("GetHashCode")
            .Method<&PropertyName::Equals>("Equals")
            .Method<static_cast<FromText>(&PropertyName::op_Implicit)>("op_Implicit")
            .Method<static_cast<FromNumber>(&PropertyName::op_Implicit)>("op_Implicit")
            .Method<&PropertyName::ToString>("ToString")
            .Done();
    return s_Class;
}

PropertyName PropertyName::FromString(KestromString* name)
{
    return PropertyNameUtils::PropertyNameFromString(name);
}

bool PropertyName::Equals(KestromObject* other) const
{
    if (other == nullptr || other->klass != ManagedClass())
        return false;
    return static_cast<const PropertyName*>(RuntimeObjectUnbox(other))->id == id;
}

KestromString* PropertyName::ToString() const
{
    KestromObject* boxed = KestromAllocateObject(KestromCorlib().int32Class);
    *static_cast<int32_t*>(RuntimeObjectUnbox(boxed)) = id;
    auto* arguments = KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 1);
    reinterpret_cast<KestromObject**>(arguments->elements)[0] = boxed;
    return KestromFormatComposite(KestromStringFromUTF8("PropertyName {0}"), arguments);
}

KestromClass* PropertyNameUtils::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PropertyNameUtils>(CoreModuleImage(), "OrvixEngine", "PropertyNameUtils", nullptr, 0,
                                                  0x100181)
            .Method<&PropertyNameUtils::PropertyNameFromString>("PropertyNameFromString")
            .Method<&PropertyNameUtils::PropertyNameFromString_Injected>("PropertyNameFromString_Injected")
            .Done();
    return s_Class;
}

PropertyName PropertyNameUtils::PropertyNameFromString(KestromString* name)
{
    PropertyName result = {0};
    PropertyNameFromString_Injected(name, &result);
    return result;
}

void PropertyNameUtils::PropertyNameFromString_Injected(KestromString* name, PropertyName* result)
{
    s_PropertyNameFromString_Injected(name, result);
}

namespace
{
const KestromImageRegistrar s_PropertyNameRegistrar(
    []
    {
        PropertyName::ManagedClass();
        PropertyNameUtils::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
