// Declarations of the Metal device, allocated under the device's memory label.
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

#include "Runtime/Core/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return EngineNew<VertexDeclarationMetal>(kMemGfxDevice, layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration)
        EngineDelete(declaration, kMemGfxDevice);
}
