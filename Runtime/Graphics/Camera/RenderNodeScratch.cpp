// The render-node queue's scratch requests.
#include "Runtime/Graphics/Camera/RenderNodeScratch.h"

#include <cstdint>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Log/LogMessage.h"

void* AllocateRenderNodeScratch(PagedList& scratch, size_t bytes)
{
    // Pages are addressed with 32-bit sizes.
    if (bytes > size_t(INT32_MAX) - 7)
    {
        ErrorString("Render node scratch request too large");
        return nullptr;
    }
    const int32_t rounded = int32_t((bytes + 7) & ~size_t(7));
    return scratch.Allocate(rounded);
}
