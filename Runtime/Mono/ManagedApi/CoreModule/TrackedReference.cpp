// The tracked reference's record and its comparisons.
#include "Runtime/Mono/ManagedApi/CoreModule/TrackedReference.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
KestromClass* TrackedReference::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TrackedReference>(CoreModuleImage(), "OrvixEngine", "TrackedReference", nullptr,
                                                 kKestromClassAbstract, 0x100081)
            .Field<&TrackedReference::m_NativeHandle>("m_NativeHandle", 0x3)
            .Method<&TrackedReference::op_Equality>("op_Equality")
            .Method<&TrackedReference::op_Inequality>("op_Inequality")
            .Method<&TrackedReference::Equals>("Equals", kKestromMethodVirtual)
            .Overriding()
            .Method<&TrackedReference::GetHashCode>("GetHashCode", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->m_NativeHandle == nullptr;
    if (y == nullptr)
        return x->m_NativeHandle == nullptr;
    return x->m_NativeHandle == y->m_NativeHandle;
}

bool TrackedReference::Equals(KestromObject* other)
{
    return op_Equality(ManagedAs<TrackedReference>(other), this);
}

int32_t TrackedReference::GetHashCode()
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_NativeHandle)));
}

namespace
{
const KestromImageRegistrar s_TrackedReferenceRegistrar([] { TrackedReference::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
