#pragma once
// The vertex declarations every device client hands out: one proxy per channel
// layout for the whole process, shared by all clients and resolved to a backend
// declaration by the first command that draws with it.
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    // Destroys every proxy it made.
    ~ThreadedVertexDeclarationCache() override;

    // The process's cache, made by the first client; each call adds a reference.
    static ThreadedVertexDeclarationCache& Acquire();
    // Drops a reference; the last one destroys the cache and its proxies.
    static void Release();
    // Clients holding the cache now (for tests).
    static int GetReferenceCount();

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
