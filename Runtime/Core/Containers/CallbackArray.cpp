// Registration bookkeeping of the callback arrays, shared by every signature.
#include "Runtime/Core/Containers/CallbackArray.h"

#include "Runtime/Core/Log/LogMessage.h"

// Doesn't look for duplicates: a function registered twice is called twice.
void CallbackArrayBase::RegisterGeneric(GenericFunction function, GenericFunction functionWithUserData, void* userData)
{
    if (m_Count >= kMaxCallback)
    {
        ErrorString("Callback registration failed. Increase kMaxCallback.");
        return;
    }
    Entry& entry = m_Entries[m_Count];
    // Tells Invoke which signature to cast back to; user data given with a plain function is
    // stored but not passed.
    entry.hasUserData = function == nullptr;
    entry.function = function != nullptr ? function : functionWithUserData;
    entry.userData = userData;
    ++m_Count;
}

// Function and user data must both match, and only the first match goes, so a double registration
// needs two calls. Later entries move down one place, which keeps the calling order.
void CallbackArrayBase::UnregisterGeneric(GenericFunction function, const void* userData)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != function || m_Entries[i].userData != userData)
            continue;
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        --m_Count;
        m_Entries[m_Count] = Entry();
        return;
    }
}

bool CallbackArrayBase::IsRegistered(GenericFunction function, const void* userData) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function == function && m_Entries[i].userData == userData)
            return true;
    }
    return false;
}

void CallbackArrayBase::Clear()
{
    for (uint32_t i = 0; i < m_Count; ++i)
        m_Entries[i] = Entry();
    m_Count = 0;
}
