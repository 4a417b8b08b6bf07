// The marker attributes' records and the default attribute's comparisons, which go through the
// values' own virtual Equals and GetHashCode.
#include "Runtime/Mono/ManagedApi/CoreModule/ApiAttributes.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
// ECMA-335: public, sealed.
const uint32_t kPublicSealed = 0x101;
} // namespace

KestromClass* ParameterDefaultAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ParameterDefaultAttribute>(CoreModuleImage(), "OrvixEngine", "ParameterDefaultAttribute",
                                                          KestromCorlib().attributeClass, 0, kPublicSealed)
            .Field<&ParameterDefaultAttribute::m_Value>("m_Value", kKestromFieldPrivate)
            .Method<&ParameterDefaultAttribute::Construct>(".ctor")
            .Method<&ParameterDefaultAttribute::Equals>("Equals", kKestromMethodVirtual)
            .Overriding()
            .Method<&ParameterDefaultAttribute::GetHashCode>("GetHashCode", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

ParameterDefaultAttribute* ParameterDefaultAttribute::New(KestromObject* value)
{
    auto* attribute = static_cast<ParameterDefaultAttribute*>(KestromAllocateObject(ManagedClass()));
    attribute->Construct(value);
    return attribute;
}

bool ParameterDefaultAttribute::Equals(KestromObject* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    KestromObject* otherValue = static_cast<ParameterDefaultAttribute*>(other)->m_Value;
    if (m_Value == nullptr)
        return otherValue == nullptr;
    return ManagedVirtualCall<bool>(m_Value, KestromCorlib().objectEquals, otherValue);
}

int32_t ParameterDefaultAttribute::GetHashCode()
{
    if (m_Value != nullptr)
        return ManagedVirtualCall<int32_t>(m_Value, KestromCorlib().objectGetHashCode);
    // The attribute's base hash: Object's own method, called directly rather than through this override.
    void* noArguments[1] = {nullptr};
    KestromObject* hash = RuntimeInvokeMethod(KestromCorlib().objectGetHashCode, this, noArguments, nullptr);
    return *static_cast<int32_t*>(RuntimeObjectUnbox(hash));
}

KestromClass* DocsHiddenAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<DocsHiddenAttribute>(CoreModuleImage(), "OrvixEngine", "DocsHiddenAttribute",
                                                    KestromCorlib().attributeClass, 0, kPublicSealed)
            .Done();
    return s_Class;
}

DocsHiddenAttribute* DocsHiddenAttribute::New()
{
    return static_cast<DocsHiddenAttribute*>(KestromAllocateObject(ManagedClass()));
}

namespace
{
const KestromImageRegistrar s_ApiAttributesRegistrar(
    []
    {
        ParameterDefaultAttribute::ManagedClass();
        DocsHiddenAttribute::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
