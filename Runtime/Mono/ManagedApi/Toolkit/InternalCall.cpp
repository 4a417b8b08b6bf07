// Resolution of internal-call slots and the list of every slot.
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
std::vector<const InternalCallSlot*>& Slots()
{
    static std::vector<const InternalCallSlot*> s_Slots;
    return s_Slots;
}
} // namespace

InternalCallSlot::InternalCallSlot(const char* name) : m_Name(name)
{
    // Slots are statics of the managed classes' files: built before main, on one thread.
    Slots().push_back(this);
}

std::string InternalCallSlot::Signature() const
{
    return std::string(m_Name) + ParameterList();
}

const std::vector<const InternalCallSlot*>& InternalCallSlot::All()
{
    return Slots();
}

void InternalCallSlot::ForgetAllResolved()
{
    for (const InternalCallSlot* slot : Slots())
    {
        slot->m_Function.store(nullptr, std::memory_order_release);
        slot->m_Shape.store(nullptr, std::memory_order_release);
        slot->m_MissedAtRevision.store(kNeverLookedUp, std::memory_order_release);
    }
}

const void* InternalCallSlot::Lookup() const
{
    // Read before the search: a registration during it changes the revision, so the next call
    // searches again.
    const uint64_t revision = RuntimeInternalCallRevision();
    if (m_MissedAtRevision.load(std::memory_order_acquire) == revision)
        return nullptr;
    const RuntimeInternalCall call = RuntimeLookupTypedInternalCall(Signature().c_str());
    const void* function = call.function;
    // Two threads resolving at once store the same address and shape. A function registered with
    // another shape than the slot's (a stand-in that ignores its parameters) is called as before,
    // through the slot's own type.
    if (function != nullptr)
    {
        m_Shape.store(call.shape != nullptr && Fits(*call.shape) ? call.shape : nullptr, std::memory_order_release);
        m_Function.store(function, std::memory_order_release);
    }
    else
        m_MissedAtRevision.store(revision, std::memory_order_release);
    return function;
}

bool InternalCallSlot::Resolves() const
{
    return IsResolved() || Lookup() != nullptr;
}

const void* InternalCallSlot::Resolve() const
{
    const void* function = Lookup();
    if (function == nullptr)
        KestromThrowCorlib("MissingMethodException", Signature().c_str());
    return function;
}
