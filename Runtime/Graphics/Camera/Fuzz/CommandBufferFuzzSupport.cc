// Set-up of the command-buffer fuzzer's world and one execution over it.
#include "Runtime/Graphics/Camera/Fuzz/CommandBufferFuzzSupport.h"

#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Camera/TestSupport/CommandBufferTestWorld.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Holds what stays alive between inputs: the test world, one 16 by 16 render texture and one
// property sheet. Execute reaches them through a file-wide pointer, so a scope must exist before
// it runs and only one may exist at a time. Each input gets a new command buffer with freshly
// filled tables, and the state it leaves in the shared context is cleared afterwards.
struct FuzzWorld
{
    CommandBufferTestWorld world{{"ALWAYS", "ALWAYS"}};
    RenderTexture* target = nullptr;
    ShaderPropertySheet* block = nullptr;
};
FuzzWorld* g_World = nullptr;
} // namespace

CommandBufferFuzzScope::CommandBufferFuzzScope()
{
    g_World = new FuzzWorld();
    RenderTextureDesc desc;
    desc.width = desc.height = 16;
    g_World->target = GetTemporaryRenderTexturePool().GetTemporary(desc);
    g_World->block = EngineNew<ShaderPropertySheet>(kMemTempAlloc, kMemTempAlloc);
}

CommandBufferFuzzScope::~CommandBufferFuzzScope()
{
    // The sheet and the target are given back while the world they were made in still stands.
    g_World->block->Release();
    if (g_World->target != nullptr)
        GetTemporaryRenderTexturePool().Release(g_World->target);
    delete g_World;
    g_World = nullptr;
}

void CommandBufferFuzzScope::Execute(const uint8_t* data, size_t size)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemTempAlloc);
    buffer->SetName("Fuzz");
    buffer->GetStream().assign(data, data + size);
    // The order of the Add calls sets the indices: this material becomes 0, kFuzzMaterialDrawable,
    // and the next one 1, kFuzzMaterialMissing.
    buffer->AddMaterial(g_World->world.GetMaterial()->GetInstanceID());
    buffer->AddMaterial(987654);
    buffer->AddTexture(987655);
    // Without a target the entry is still added, with ID 0, so the table keeps its length.
    buffer->AddRenderTexture(g_World->target != nullptr ? g_World->target->GetInstanceID() : 0);
    buffer->AddPropertyBlock(*g_World->block);
    buffer->AddDrawEntry({0, g_World->world.GetMesh()->GetInstanceID(), kFuzzMaterialDrawable, 0});
    // Mesh ID 0 makes this second entry, index 1, the one named kFuzzEntryNothing.
    buffer->AddDrawEntry({0, 0, kFuzzMaterialMissing, 0});

    RenderNodeQueue queue(kMemTempAlloc);
    PassContext& context = *GetGlobalPassContext();
    RenderingCommandBuffer::Execute(*buffer, context, queue, 0, nullptr);
    buffer->ReleaseFrameResources();
    buffer->Release();
    queue.Cleanup();
    // The walk's globals and keywords persist by design; start every input from the same context.
    context.keywords.Reset();
    context.GetProperties().Clear(true);
    // A stream may end with a render texture still bound; the next input must not start with it.
    RenderTexture::ActivateAsTarget(nullptr);
    g_World->world.EndFrame();
}
