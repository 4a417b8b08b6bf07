#pragma once
// One vertex declaration per channel layout for the life of a device. Render
// jobs read the merged map without a lock; new layouts go to a pending map
// under a mutex and are merged where no other thread uses the cache.
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    // Frees the map nodes only; Clear destroys the declarations.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& key);

    // Only where no other thread uses the cache.
    void MergePending();
    void Clear();

    size_t GetMergedCount() const { return m_Read.size(); }
    size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    typedef std::map<VertexChannelsLayout, VertexDeclaration*, std::less<VertexChannelsLayout>,
                     stl_allocator<std::pair<const VertexChannelsLayout, VertexDeclaration*>, kMemVertexData>>
        DeclarationMap;
    DeclarationMap m_Read;
    DeclarationMap m_Pending;
    Mutex m_PendingMutex;
};
