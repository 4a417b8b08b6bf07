// OrvixEngine.GL, Graphics and Gizmos: immediate-mode drawing on the device with the pass a script
// made current, the device's matrices and their stacks, full-screen blits, and the gizmo calls,
// which draw nothing in the player.
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingSelf.h"

namespace
{
const int32_t kMaxDrawMeshInstanceCount = 1023;

// The device's world, view and projection matrices as GL.PushMatrix saved them.
struct SavedMatrices
{
    Matrix4x4f world, view, projection;
};
std::vector<SavedMatrices>& MatrixStack()
{
    static std::vector<SavedMatrices> s_Stack;
    return s_Stack;
}

// GL modes: 1 lines, 2 line strip, 4 triangles, 5 triangle strip, 7 quads.
void GL_CUSTOM_BeginInternal(int32_t mode)
{
    GfxPrimitiveType type;
    switch (mode)
    {
    case 1:
        type = kPrimitiveLines;
        break;
    case 2:
        type = kPrimitiveLineStrip;
        break;
    case 4:
        type = kPrimitiveTriangles;
        break;
    case 5:
        type = kPrimitiveTriangleStrip;
        break;
    case 7:
        type = kPrimitiveQuads;
        break;
    default:
        RaiseOrvixException("Invalid mode for GL.Begin");
    }
    const int32_t channels = GetScriptPassChannels();
    GetGfxDevice().ImmediateBegin(type, channels < 0 ? 0u : uint32_t(channels));
}

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_CUSTOM_End()
{
    GetGfxDevice().ImmediateEnd();
}

void GL_CUSTOM_PushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    MatrixStack().push_back({device.GetWorldMatrix(), device.GetViewMatrix(), device.GetProjectionMatrix()});
}

// A pop without a push leaves the matrices as they are.
void GL_CUSTOM_PopMatrix()
{
    std::vector<SavedMatrices>& stack = MatrixStack();
    if (stack.empty())
        return;
    const SavedMatrices saved = stack.back();
    stack.pop_back();
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(saved.world);
    device.SetViewMatrix(saved.view);
    device.SetProjectionMatrix(saved.projection);
}

void GL_CUSTOM_LoadIdentity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    GetGfxDevice().SetViewMatrix(identity);
}

// The unit square (near -1, far 100) seen through an identity view: a camera's view left in place
// would carry a script's screen quads off the target.
void GL_CUSTOM_LoadOrtho()
{
    LoadOrthoFullTarget();
}

void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetProjectionMatrix(*matrix);
}

int32_t Graphics_CUSTOM_Internal_GetMaxDrawMeshInstanceCount()
{
    return kMaxDrawMeshInstanceCount;
}

// Null or dead arguments pass as no texture: the blit decides what that means.
void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr dest)
{
    BlitTexture(GetNativeOrNull<Texture>(source), GetNativeOrNull<RenderTexture>(dest), false);
}

void Graphics_CUSTOM_INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr dest,
                                                         ScriptingObjectPtr mat, int32_t pass, bool setRenderTarget,
                                                         const Vector2f* scale, const Vector2f* offset)
{
    Material* material = GetNativeOrNull<Material>(mat);
    if (material == nullptr)
        RaiseArgumentException("material is null");
    Texture* texture = GetNativeOrNull<Texture>(source);
    // The source coordinates' scale and offset travel as the main texture's.
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    material->SetTextureScaleAndOffset(mainTexture, *scale, *offset);
    const uint32_t flags = kBlitSetMainTexture | (setRenderTarget ? kBlitSetTarget : 0u);
    BlitTextureWithMaterial(texture, GetNativeOrNull<RenderTexture>(dest), *material, pass, flags);
}

// Gizmos are an editor aid: the player draws none.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}

void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f*, ScriptingStringPtr, bool) {}

void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBA*) {}
} // namespace

std::vector<InternalCallEntry> GetDrawingInternalCalls()
{
    return {
        InternalCallOf("OrvixEngine.GL::BeginInternal", &GL_CUSTOM_BeginInternal),
        InternalCallOf("OrvixEngine.GL::Vertex3", &GL_CUSTOM_Vertex3),
        InternalCallOf("OrvixEngine.GL::TexCoord2", &GL_CUSTOM_TexCoord2),
        InternalCallOf("OrvixEngine.GL::End", &GL_CUSTOM_End),
        InternalCallOf("OrvixEngine.GL::PushMatrix", &GL_CUSTOM_PushMatrix),
        InternalCallOf("OrvixEngine.GL::PopMatrix", &GL_CUSTOM_PopMatrix),
        InternalCallOf("OrvixEngine.GL::LoadIdentity", &GL_CUSTOM_LoadIdentity),
        InternalCallOf("OrvixEngine.GL::LoadOrtho", &GL_CUSTOM_LoadOrtho),
        InternalCallOf("OrvixEngine.GL::INTERNAL_CALL_LoadProjectionMatrix",
                       &GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix),
        InternalCallOf("OrvixEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount",
                       &Graphics_CUSTOM_Internal_GetMaxDrawMeshInstanceCount),
        InternalCallOf("OrvixEngine.Graphics::Blit", &Graphics_CUSTOM_Blit),
        InternalCallOf("OrvixEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial",
                       &Graphics_CUSTOM_INTERNAL_CALL_Internal_BlitMaterial),
        InternalCallOf("OrvixEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_CUSTOM_INTERNAL_CALL_DrawLine),
        InternalCallOf("OrvixEngine.Gizmos::INTERNAL_CALL_DrawIcon", &Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon),
        InternalCallOf("OrvixEngine.Gizmos::INTERNAL_set_color", &Gizmos_CUSTOM_INTERNAL_set_color),
    };
}
