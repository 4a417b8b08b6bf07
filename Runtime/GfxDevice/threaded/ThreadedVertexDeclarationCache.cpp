// The process-wide cache of vertex-declaration proxies and its reference count.
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclarationCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

namespace
{
// Clients are made and destroyed on the main thread, but a lock keeps a
// client made elsewhere from seeing a half-made or freed cache.
Mutex g_SharedDeclarationCacheMutex;
ThreadedVertexDeclarationCache* g_SharedDeclarationCache = nullptr;
int g_SharedDeclarationCacheReferences = 0;
} // namespace

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache() { Clear(); }

ThreadedVertexDeclarationCache& ThreadedVertexDeclarationCache::Acquire()
{
    Mutex::AutoLock lock(g_SharedDeclarationCacheMutex);
    if (g_SharedDeclarationCacheReferences++ == 0)
        g_SharedDeclarationCache = EngineNew<ThreadedVertexDeclarationCache>(kMemGfxDevice);
    return *g_SharedDeclarationCache;
}

void ThreadedVertexDeclarationCache::Release()
{
    Mutex::AutoLock lock(g_SharedDeclarationCacheMutex);
    if (g_SharedDeclarationCacheReferences == 0 || --g_SharedDeclarationCacheReferences > 0)
        return;
    EngineDelete(g_SharedDeclarationCache, kMemGfxDevice);
    g_SharedDeclarationCache = nullptr;
}

int ThreadedVertexDeclarationCache::GetReferenceCount()
{
    Mutex::AutoLock lock(g_SharedDeclarationCacheMutex);
    return g_SharedDeclarationCacheReferences;
}

// No command: the backend declaration is made when a draw first needs it.
VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& key)
{
    return EngineNew<ThreadedVertexDeclaration>(kMemGfxThread, key);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    EngineDelete(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}
