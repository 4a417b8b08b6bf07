// Shader variant warm-up over the device's dynamic vertex buffer: one zeroed triangle, applied
// with every listed variant's passes.
#include "Runtime/Graphics/Shaders/Runtime/ShaderWarmup.h"

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Runs listed shader variants through the device ahead of real drawing.
// WarmUpPreloadedShaderVariants turns the settings' references into collections through the
// installed resolver; WarmUpShaderVariants prepares the frame, the triangle and a local pass
// context; WarmUpShader then applies and draws the matching passes. One vertex chunk and one
// context serve a whole collection, and the pass counts are summed on the way back up.
ShaderVariantCollectionResolver s_CollectionResolver = nullptr;

// Position, normal, colour, two texture coordinates and tangent: 60 bytes a vertex.
const uint32_t kWarmUpStride = 60;
// These six channels are the ones counted in kWarmUpStride, so the mask and the stride have to
// change together.
StaticVertexFormat s_WarmUpFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                  (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                                  (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTangent));

// Sub-shaders are not narrowed to the first usable one: every one within the limit is walked for
// each variant, so a variant can add several passes to the count, or none.
int WarmUpShader(Shader& shader, const std::vector<ShaderVariantCollectionData::Variant>& variants, GfxDevice& device,
                 const DynamicVBOChunkHandle& chunk, PassContext& context)
{
    RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return 0;
    int drawn = 0;
    for (const ShaderVariantCollectionData::Variant& variant : variants)
    {
        // Light modes above this bound are skipped before the sub-shaders are searched.
        if (variant.passLightMode > kPassLightModeNeverExecuted)
            continue;
        for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
        {
            const RuntimeSubShader& subShader = *runtime->GetSubShader(s);
            // The global limit only: warming serves whatever the quality settings may pick later.
            if (subShader.GetLOD() > GetGlobalMaximumShaderLOD())
                continue;
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                const RuntimePass& pass = *subShader.GetPass(p);
                // Both the light mode and the kind must match, so special passes such as grabs are
                // not applied here.
                if (pass.GetLightMode() != variant.passLightMode || pass.GetKind() != RuntimePass::kKindNormal)
                    continue;
                // Replaces the keywords taken over from the global context, so that the pass is
                // applied with the listed variant's own set.
                context.keywords = variant.keywords;
                RuntimeSubProgram* results[kStageSlotCount];
                const int channels = ApplyShaderPass(device, pass.GetView(), 0, runtime->GetDefaultProperties(),
                                                     context, &shader, nullptr, results, nullptr);
                // A result of -1 means that there is nothing to draw with; otherwise the value is
                // the mask of vertex channels to feed.
                if (channels == -1)
                    continue;
                MeshVertexFormat* format = s_WarmUpFormat.GetVertexFormat();
                if (format != nullptr)
                    device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), format->GetAvailableChannels(),
                                                     format->GetVertexDeclaration(uint32_t(channels)), nullptr, 0);
                ++drawn;
            }
        }
    }
    return drawn;
}
} // namespace

int WarmUpShaderVariants(ShaderVariantCollectionData& collection, GfxDevice& device)
{
    if (collection.warmedUp)
        return 0;
    // Set before any work, so a collection that is empty or meets an invalid device state is not
    // tried again.
    collection.warmedUp = true;
    if (collection.shaders.empty())
        return 0;
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        device.EndFrame();
        return 0;
    }

    int drawn = 0;
    DynamicVBOChunkHandle chunk;
    // The renderer test comes first, so the null device is never asked for a chunk.
    if (device.GetRenderer() != kGfxRendererNone &&
        device.GetDynamicVBO().GetChunk(kWarmUpStride, 3, 0, kPrimitiveTriangles, chunk))
    {
        // Three identical vertices, 180 zero bytes, span no area and so cover no pixels. They must
        // be written before the chunk is released; the released handle is then drawn from for
        // every pass.
        memset(chunk.vertices, 0, kWarmUpStride * 3);
        device.GetDynamicVBO().ReleaseChunk(chunk, 3, 0);
        // The triangle is drawn through a known transform; the caller's comes back afterwards.
        const SavedDeviceMatrices savedMatrices(device);
        SetupOrthoProjection(device, -1.0f, 100.0f);
        PassContext context;
        // Works on a local context, so the keyword changes made for each variant do not reach the
        // global one.
        if (const PassContext* global = GetGlobalPassContext())
            context.Copy(*global);
        for (const auto& entry : collection.shaders)
            if (Shader* shader = dynamic_cast<Shader*>(Object::IDToPointer(entry.first)))
                drawn += WarmUpShader(*shader, entry.second, device, chunk, context);
    }
    // A frame that was already open on entry is left open for the caller.
    if (beganFrame)
        device.EndFrame();
    return drawn;
}

void SetShaderVariantCollectionResolver(ShaderVariantCollectionResolver resolver)
{
    s_CollectionResolver = resolver;
}

// Without a resolver the result is 0, and references that resolve to nothing are skipped. A
// collection referenced twice adds passes only the first time, since it is marked warmed up by
// then.
int WarmUpPreloadedShaderVariants(const GraphicsSettings& settings, GfxDevice& device)
{
    if (s_CollectionResolver == nullptr)
        return 0;
    int drawn = 0;
    for (const ShaderVariantCollectionReference& reference : settings.m_PreloadedShaders)
        if (ShaderVariantCollectionData* collection = s_CollectionResolver(reference.m_Reference.GetInstanceID()))
            drawn += WarmUpShaderVariants(*collection, device);
    return drawn;
}
