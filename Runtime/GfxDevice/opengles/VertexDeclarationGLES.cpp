// GLES vertex declarations: nothing but a copy of the layout.
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Runtime/Core/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return EngineNew<VertexDeclarationGLES>(kMemGfxDevice, layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        EngineDelete(declaration, kMemGfxDevice);
}
