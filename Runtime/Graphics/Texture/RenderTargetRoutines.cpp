// Target clears, the blit quad, the transform stacks and target setting over the engine's device.
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"

#include <algorithm>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ImmediateClearQuad.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

namespace
{
enum : int
{
    // Stereo matrix kinds saved with the eye: the projection and the two view matrices.
    kStereoProjection = 0,
    kStereoView = 1,
    kStereoSecondView = 4,
    kStereoEyes = 2,
    // The renderer whose single-pass stereo clears through the device anyway.
    kRendererClearingStereo = 3,
    kClearShaderPassCount = 8,
    // Position and the first texture coordinate.
    kBlitQuadChannels = (1u << 0) | (1u << 3),
    // Position and colour: all the clear quad gives.
    kClearQuadChannels = (1u << 0) | (1u << 2),
};

const int kStereoKinds[3] = {kStereoProjection, kStereoView, kStereoSecondView};

StaticVertexFormat s_BlitQuadFormat(kBlitQuadChannels);

// Each eye's stacks, in the order of kStereoKinds.
const int kEyeStacks[kStereoEyes][3] = {
    {kMatrixStackLeftEyeProjection, kMatrixStackLeftEyeView, kMatrixStackLeftEyeType4},
    {kMatrixStackRightEyeProjection, kMatrixStackRightEyeView, kMatrixStackRightEyeType4},
};

bool IsSinglePassStereo(GfxDevice& device)
{
    return device.GetBuiltinState().singlePassStereo != 0;
}

Matrix4x4f UnitSquareOrtho()
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    return ortho;
}

// The size at the active mip level, at least 1.
int AtMip(int size, int mip)
{
    return std::max(1, size >> std::clamp(mip, 0, 31));
}
} // namespace

void PushTransformState()
{
    GfxDevice& device = GetGfxDevice();
    GetMatrixStack(kMatrixStackWorld)->Push(device.GetWorldMatrix());
    GetMatrixStack(kMatrixStackView)->Push(device.GetViewMatrix());
    GetMatrixStack(kMatrixStackProjection)->Push(device.GetProjectionMatrix());
    if (!IsSinglePassStereo(device))
        return;
    for (int eye = 0; eye < kStereoEyes; ++eye)
        for (int k = 0; k < 3; ++k)
        {
            Matrix4x4f matrix;
            device.GetStereoMatrix(eye, kStereoKinds[k], matrix);
            GetMatrixStack(kEyeStacks[eye][k])->Push(matrix);
        }
}

void PopTransformState()
{
    GfxDevice& device = GetGfxDevice();
    // An unbalanced pop is logged by the stack, whose top is then the identity of its reset.
    MatrixStack* projection = GetMatrixStack(kMatrixStackProjection);
    MatrixStack* view = GetMatrixStack(kMatrixStackView);
    MatrixStack* world = GetMatrixStack(kMatrixStackWorld);
    projection->Pop();
    device.SetProjectionMatrix(projection->Top());
    view->Pop();
    device.SetViewMatrix(view->Top());
    world->Pop();
    device.SetWorldMatrix(world->Top());
    if (!IsSinglePassStereo(device))
        return;
    for (int eye = 0; eye < kStereoEyes; ++eye)
        for (int k = 0; k < 3; ++k)
        {
            MatrixStack* stack = GetMatrixStack(kEyeStacks[eye][k]);
            stack->Pop();
            device.SetStereoMatrix(eye, kStereoKinds[k], stack->Top());
        }
}

void SetOrthoProjectionAndIdentityView(GfxDevice& device, const Matrix4x4f& projection)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    if (!IsSinglePassStereo(device))
        return;
    for (int eye = 0; eye < kStereoEyes; ++eye)
    {
        device.SetStereoMatrix(eye, kStereoProjection, projection);
        device.SetStereoMatrix(eye, kStereoView, Matrix4x4f::identity);
        device.SetStereoMatrix(eye, kStereoSecondView, Matrix4x4f::identity);
    }
}

void LoadOrthoFullTarget()
{
    SetOrthoProjectionAndIdentityView(GetGfxDevice(), UnitSquareOrtho());
}

void SetIdentityView()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(Matrix4x4f::identity);
    if (!IsSinglePassStereo(device))
        return;
    for (int eye = 0; eye < kStereoEyes; ++eye)
    {
        device.SetStereoMatrix(eye, kStereoView, Matrix4x4f::identity);
        device.SetStereoMatrix(eye, kStereoSecondView, Matrix4x4f::identity);
    }
}

void SetProjectionBothEyes(const Matrix4x4f& projection)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    device.UpdateViewProjectionMatrix();
    if (!IsSinglePassStereo(device))
        return;
    for (int eye = 0; eye < kStereoEyes; ++eye)
    {
        device.SetStereoMatrix(eye, kStereoProjection, projection);
        device.UpdateStereoViewProjectionMatrix(eye);
    }
}

bool FillBlitQuad(GfxDevice& device, bool flipVertically, const Rectf& source, DynamicVBOChunkHandle& chunk)
{
    if (!device.GetDynamicVBO().GetChunk(sizeof(BlitQuadVertex), 4, 0, kPrimitiveQuads, chunk))
        return false;
    float top = source.y;
    float bottom = source.y + source.height;
    if (flipVertically)
        std::swap(top, bottom);
    const float left = source.x;
    const float right = source.x + source.width;
    const BlitQuadVertex quad[4] = {
        {0.0f, 0.0f, 0.1f, left, top},
        {0.0f, 1.0f, 0.1f, left, bottom},
        {1.0f, 1.0f, 0.1f, right, bottom},
        {1.0f, 0.0f, 0.1f, right, top},
    };
    std::copy(reinterpret_cast<const uint8_t*>(quad), reinterpret_cast<const uint8_t*>(quad) + sizeof(quad),
              chunk.vertices);
    device.GetDynamicVBO().ReleaseChunk(chunk, 4, 0);
    return true;
}

void DrawBlitQuad(GfxDevice& device, const DynamicVBOChunkHandle& chunk, int vertexCount)
{
    MeshVertexFormat* format = s_BlitQuadFormat.GetVertexFormat();
    if (format == nullptr || vertexCount <= 0)
        return;
    // The whole chunk, as its release left it: where the device has no quads the chunk's quad became
    // two indexed triangles, which a range counted in quad vertices (and no indices) would not draw.
    device.GetDynamicVBO().DrawChunk(chunk, kBlitQuadChannels, format->GetAvailableChannels(),
                                     format->GetVertexDeclaration(kBlitQuadChannels), nullptr, 0);
}

void SetColorAndDepthTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                             int mipLevel, int cubeFace, int depthLayer, uint32_t flags)
{
    RenderTargetSetup setup = MakeSingleTargetSetup(nullptr, depth);
    setup.colorCount = std::clamp(colorCount, 0, int(kMaxColorRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        if (colors[i] == nullptr)
            continue;
        setup.colorLoadAction[i] = colors[i]->loadAction;
        setup.colorStoreAction[i] = colors[i]->storeAction;
        colors[i]->loadAction = 0;
        colors[i]->storeAction = 0;
    }
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = 0;
        depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthLayer;
    setup.flags = flags;
    SetRenderTargets(device, setup);
}

void ClearRenderTarget(uint32_t clearFlags, const ColorRGBA& color, uint32_t stencil, PassContext& context, float depth)
{
    GfxDevice& device = GetGfxDevice();
    const int mip = device.GetBuiltinState().mipLevel;
    const RectInt viewport = device.GetViewport();
    // The target's size: its colour surface, else its depth surface, else the back buffer.
    RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    if (target == nullptr)
        target = device.GetActiveRenderDepthSurface();
    if (target == nullptr)
        target = device.GetBackBufferColorSurface();
    // Without any surface the viewport is all that is known: it counts as the whole target.
    const int targetWidth = target != nullptr ? AtMip(target->width, mip) : AtMip(viewport.width, mip);
    const int targetHeight = target != nullptr ? AtMip(target->height, mip) : AtMip(viewport.height, mip);
    // The viewport is given at mip 0, like the target's size.
    const int shift = std::clamp(mip, 0, 31);
    const bool wholeTarget = (viewport.x >> shift) == 0 && (viewport.y >> shift) == 0 &&
                             AtMip(viewport.width, mip) == targetWidth && AtMip(viewport.height, mip) == targetHeight;
    const bool stereoNeedsQuad = IsSinglePassStereo(device) && device.GetRenderer() != kRendererClearingStereo;
    if (wholeTarget && !stereoNeedsQuad)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithQuad(clearFlags, color, context);
}

void ClearWithQuad(uint32_t clearFlags, const ColorRGBA& color, PassContext& context)
{
    Shader* shader = GetClearShader();
    RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    RuntimeSubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // One pass per combination of colour, depth and stencil.
    if (subShader == nullptr || subShader->GetPassCount() != kClearShaderPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    PushTransformState();
    SetOrthoProjectionAndIdentityView(device, UnitSquareOrtho());
    // The clear's own stencil state must apply for the stencil bits to be written.
    const uint8_t applyStencil = context.applyStencil;
    context.applyStencil = 1;
    const RuntimePass& pass = *subShader->GetPass(int(clearFlags & 7u));
    RuntimeSubProgram* results[kStageSlotCount];
    ApplyShaderPass(device, pass.GetView(), 0, runtime->GetDefaultProperties(), context, shader, nullptr, results,
                    nullptr);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    DrawImmediateClearQuad(device, color, kClearQuadChannels);
    device.SetWireframe(wireframe);
    context.applyStencil = applyStencil;
    PopTransformState();
}
