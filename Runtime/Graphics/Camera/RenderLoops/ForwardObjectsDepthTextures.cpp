// The forward objects of a camera render added to the depth textures that a deferred path made
// from its own buffers, and the scene loop's registration of that step and of motion vectors.
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraDepthTextures.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// Draws the given objects again into the depth texture and then into the depth-normals texture,
// each under its own conditions. The first goes through the depth pass, the second through a
// replacement shader taken from the graphics settings. Both change the active target, so each ends
// by giving the camera its render state back. The scene loop reaches this through its step table,
// which the install function at the end fills.
constexpr int kDepthNormalsSetting = 4;
// The camera's render set-up after each texture: the viewport, and outside the deferred paths
// also the target again.
constexpr uint32_t kSetupFromDeferredPath = 4;
// 36 is 32 + 4, so this path asks for everything the deferred one does and one bit more.
constexpr uint32_t kSetupFromForwardPath = 36;

// Null without settings, without an entry, or when the entry's mode is 0, even if a shader is set
// there. The caller then skips the depth-normals texture.
Shader* DepthNormalsShader()
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    const BuiltinShaderSettings* setting =
        settings != nullptr ? settings->GetBuiltinShaderSettings(kDepthNormalsSetting) : nullptr;
    return setting != nullptr && setting->m_Mode != 0 ? static_cast<Shader*>(setting->m_Shader) : nullptr;
}

// The texture's colour surface over the depth surface of the camera's current target.
void TargetColorWithCameraDepth(RenderTexture& texture, const Camera& camera)
{
    RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture* current = camera.GetCurrentTargetTexture();
    // A camera with no current target texture gives a null depth handle.
    const RenderSurfaceHandle depth = current != nullptr ? current->GetDepthSurfaceHandle() : nullptr;
    RenderTexture* owner = &texture;
    RenderTexture::ActivateSurfaces(1, &color, depth, &owner, 0, -1, 0, 0);
}
} // namespace

void RenderDepthTexturesForForwardObjects(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                          CullResults&, bool depthTargetWhole, RenderTexture* depthTexture,
                                          RenderTexture* depthNormalsTexture, uint32_t options, bool fromDeferredPath)
{
    Camera* camera = context.m_Camera;
    PassContext* passContext = GetGlobalPassContext();
    // A missing depth texture ends the whole step, the depth-normals part included.
    if (depthTexture == nullptr || objects.empty() || camera == nullptr || passContext == nullptr ||
        context.m_SharedData == nullptr)
        return;
    const uint32_t setup = fromDeferredPath ? kSetupFromDeferredPath : kSetupFromForwardPath;
    const int32_t mode = camera->GetDepthTextureMode();
    // Skipping this block does not skip the next: a mode with only the depth-normals bit still
    // fills that texture.
    if ((options & kDepthPassNoDynamicBatching) == 0 && DeferredPathSuppliesDepthTexture() &&
        (mode & Camera::kDepthTextureDepth) != 0)
    {
        // A whole depth target is activated with its own surfaces; otherwise the objects are
        // tested against the camera's depth.
        if (depthTargetWhole)
            RenderTexture::ActivateAsTarget(depthTexture);
        else
            TargetColorWithCameraDepth(*depthTexture, *camera);
        RenderObjectListDepthPass(objects, *context.m_SharedData, context.m_Replacement, options, *passContext);
        camera->SetupRenderState(*passContext, setup);
    }
    Shader* shader = DepthNormalsShader();
    if (depthNormalsTexture != nullptr && (mode & Camera::kDepthTextureDepthNormals) != 0 && shader != nullptr)
    {
        TargetColorWithCameraDepth(*depthNormalsTexture, *camera);
        ReplacementShaderInfo replacement;
        replacement.shader = shader;
        replacement.tagID = GetShaderTagID("RenderType").id;
        RenderObjectListShaderReplacement(objects, *context.m_SharedData, replacement, *passContext);
        camera->SetupRenderState(*passContext, setup);
    }
}

void InstallDepthAndMotionVectorSteps()
{
    // The current table is read, changed and written back, so steps installed by others stay.
    SceneRenderLoopSteps steps = GetSceneRenderLoopSteps();
    steps.depthTexturesForForwardObjects = &RenderDepthTexturesForForwardObjects;
    steps.motionVectors = &RenderMotionVectors;
    SetSceneRenderLoopSteps(steps);
}
