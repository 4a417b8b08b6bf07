// The playable handles' calls into the engine, their equality and hashes.
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace Playables
{
namespace
{
const InternalCall<bool(PlayableHandle*)>
    s_IsValidInternal("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal");
const InternalCall<ManagedSystemType*(PlayableHandle*)>
    s_GetPlayableTypeOf("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf");

// The pointer's hash as the class library's IntPtr gives it: its two halves combined.
int32_t PointerHash(const void* pointer)
{
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

template <class Handle> bool SameHandle(const Handle& a, const Handle& b)
{
    return a.m_Handle == b.m_Handle && a.m_Version == b.m_Version;
}

template <class Handle> bool EqualsBoxed(const Handle& self, KestromObject* other)
{
    if (other == nullptr || other->klass != Handle::ManagedClass())
        return false;
    return SameHandle(self, *static_cast<const Handle*>(RuntimeObjectUnbox(other)));
}
} // namespace

bool PlayableHandle::IsValid() const
{
    PlayableHandle copy = *this;
    return s_IsValidInternal(&copy);
}

ManagedSystemType* PlayableHandle::GetPlayableType() const
{
    PlayableHandle copy = *this;
    return s_GetPlayableTypeOf(&copy);
}

bool PlayableHandle::op_Equality(PlayableHandle a, PlayableHandle b)
{
    return SameHandle(a, b);
}

bool PlayableHandle::Equals(KestromObject* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableHandle::GetHashCode() const
{
    return PointerHash(m_Handle) ^ m_Version;
}

bool PlayableOutputHandle::op_Equality(PlayableOutputHandle a, PlayableOutputHandle b)
{
    return SameHandle(a, b);
}

bool PlayableOutputHandle::Equals(KestromObject* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableOutputHandle::GetHashCode() const
{
    return PointerHash(m_Handle) ^ m_Version;
}

KestromClass* PlayableHandle::ManagedClass()
{
    typedef bool (*Compare)(PlayableHandle, PlayableHandle);
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableHandle>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableHandle", nullptr,
                                               kKestromClassValueType, 0x102109)
            .Field<&PlayableHandle::m_Handle>("m_Handle", 0x3)
            .Field<&PlayableHandle::m_Version>("m_Version", 0x3)
            .Method<&PlayableHandle::get_Null>("get_Null")
            .Method<&PlayableHandle::IsValid>("IsValid")
            .Method<&PlayableHandle::GetPlayableType>("GetPlayableType")
            .Method<static_cast<Compare>(&PlayableHandle::op_Equality)>("op_Equality")
            .Method<static_cast<Compare>(&PlayableHandle::op_Inequality)>("op_Inequality")
            .Method<&PlayableHandle::Equals>("Equals")
            .Method<&PlayableHandle::GetHashCode>("GetHashCode")
            .Done();
    return s_Class;
}

KestromClass* PlayableOutputHandle::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableOutputHandle>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableOutputHandle",
                                                     nullptr, kKestromClassValueType, 0x102109)
            .Field<&PlayableOutputHandle::m_Handle>("m_Handle", 0x3)
            .Field<&PlayableOutputHandle::m_Version>("m_Version", 0x3)
            .Method<&PlayableOutputHandle::get_Null>("get_Null")
            .Method<&PlayableOutputHandle::op_Equality>("op_Equality")
            .Method<&PlayableOutputHandle::Equals>("Equals")
            .Method<&PlayableOutputHandle::GetHashCode>("GetHashCode")
            .Done();
    return s_Class;
}

KestromClass* Playable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Playable>(CoreModuleImage(), "OrvixEngine.Playables", "Playable", nullptr,
                                         kKestromClassValueType, 0x102109)
            .Field<&Playable::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Method<&Playable::get_Null>("get_Null")
            .Method<&Playable::GetHandle>("GetHandle")
            .Method<&Playable::Equals>("Equals")
            .Done();
    return s_Class;
}

KestromClass* PlayableOutput::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableOutput>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableOutput", nullptr,
                                               kKestromClassValueType, 0x102109)
            .Field<&PlayableOutput::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Method<&PlayableOutput::get_Null>("get_Null")
            .Method<&PlayableOutput::GetHandle>("GetHandle")
            .Method<&PlayableOutput::Equals>("Equals")
            .Done();
    return s_Class;
}

KestromClass* PlayableGraph::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableGraph>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableGraph", nullptr,
                                              kKestromClassValueType, 0x102109)
            .Field<&PlayableGraph::m_Handle>("m_Handle", kKestromFieldPrivate)
            .Field<&PlayableGraph::m_Version>("m_Version", kKestromFieldPrivate)
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_PlayablesRegistrar(
    []
    {
        PlayableGraph::ManagedClass();
        PlayableHandle::ManagedClass();
        PlayableOutputHandle::ManagedClass();
        Playable::ManagedClass();
        PlayableOutput::ManagedClass();
    });
} // namespace
} // namespace Playables
} // namespace OrvixEngine
