// Lock-free lookups of merged declarations, locked creation of new ones.
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& key)
{
    // The merged map only changes in MergePending and Clear, when no reader runs.
    DeclarationMap::const_iterator found = m_Read.find(key);
    if (found != m_Read.end())
        return found->second;

    Mutex::AutoLock lock(m_PendingMutex);
    found = m_Pending.find(key);
    if (found != m_Pending.end())
        return found->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(key);
    m_Pending.emplace(key, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePending()
{
    // An entry already merged stays; the pending duplicate is dropped.
    for (const auto& entry : m_Pending)
        m_Read.emplace(entry.first, entry.second);
    m_Pending.clear();
}

void VertexDeclarationCache::Clear()
{
    MergePending();
    for (const auto& entry : m_Read)
        DestroyVertexDeclaration(entry.second);
    m_Read.clear();
}
