#pragma once
// Scratch memory for render-node data that lives as long as the node queue: requests are rounded up
// to 8 bytes, and a request the current page cannot hold starts a page of its own size or of the
// default page size, whichever is larger (earlier pages stay valid).
#include <cstddef>

class PagedList;

// Null (reported) for a request the page allocator cannot serve.
void* AllocateRenderNodeScratch(PagedList& scratch, size_t bytes);
