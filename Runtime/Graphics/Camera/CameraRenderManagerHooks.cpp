// The render manager's camera hooks, with the camera stacks and image-effect steps. Stereo eyes,
// custom pipelines and deferred targets keep their "none" answers (null hooks) until their code exists.
#include "Runtime/Graphics/Camera/CameraRenderManagerHooks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Gives null for ID 0, for an ID whose object is gone and for one that belongs to another object
// type, so a caller needs a single null test before it uses the camera.
Camera* ResolveCamera(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

float CameraDepth(const Camera& camera)
{
    return camera.GetDepth();
}

bool CameraHasTargetTexture(const Camera& camera)
{
    return camera.GetTargetTexture() != nullptr;
}

int32_t CameraTargetDisplay(const Camera& camera)
{
    return camera.GetTargetDisplay();
}

// Display 0 counts as active without being looked up. Any other display is active when its size
// can be read; the size itself is dropped.
bool IsDisplayActive(int32_t display)
{
    if (display == 0)
        return true;
    Vector2f size;
    return GetCameraHooks().GetDisplaySize(display, size);
}

// The component's own switch is not enough: its GameObject must exist and be active too.
// IsStackCameraEnabled makes the same test when cameras are grouped, so the two have to change
// together.
bool IsCameraEnabled(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

// The results pass through the render manager as an untyped pointer, which DestroyCullResults and
// CullCamera cast back to CullResults.
void* CreateCullResults(Camera&)
{
    return CreateCameraCullResults();
}

void DestroyCullResults(void* results)
{
    DestroyCameraCullResults(static_cast<CullResults*>(results));
}

// Without results it returns before the callbacks, so preCull listeners hear only of cameras that
// go on to cull. They run first so that what they hand over is in place for the cull. A camera of
// type 4 skips them but is still culled.
void CullCamera(Camera& camera, void* results)
{
    if (results == nullptr)
        return;
    if (camera.GetCameraType() != 4)
        GetCameraRenderHooks().preCull.Invoke(camera);
    camera.Cull(*static_cast<CullResults*>(results));
}

// Velocity is updated ahead of the early return, so it keeps following the camera even when
// missing results or a missing pass context means that nothing is drawn.
void RenderCamera(Camera& camera, void* results, const CameraRenderHook& hook)
{
    camera.UpdateVelocity();
    PassContext* passContext = GetGlobalPassContext();
    if (results == nullptr || passContext == nullptr)
        return;
    camera.Render(*static_cast<CullResults*>(results), *passContext, Camera::kRenderFlagSetViewport,
                  Camera::DefaultPerformRenderFunction::Instance(), hook.m_Function, hook.m_UserData);
}

void StorePreviousMatrices(Camera& camera)
{
    camera.StorePreviousViewProjection();
}

// Tests the one bit, so a camera that asks for other depth textures alone does not count.
bool WantsMotionVectors(const Camera& camera)
{
    return (camera.GetDepthTextureMode() & Camera::kDepthTextureMotionVectors) != 0;
}

// What the sky is drawn with.
Vector3f CameraPosition(const Camera& camera)
{
    return camera.GetPosition();
}

float CameraNearClip(const Camera& camera)
{
    return camera.GetNear();
}

float CameraFarClip(const Camera& camera)
{
    return camera.GetFar();
}

bool CameraIsOrthographic(const Camera& camera)
{
    return camera.GetOrthographic();
}

// The projection without an oblique near plane: the sky must not be cut by a script's clip plane.
Matrix4x4f CameraProjectionWithNear(const Camera& camera, float nearClip)
{
    return camera.GetCullingProjectionMatrix(nearClip);
}

Matrix4x4f CameraStereoProjectionWithNear(const Camera& camera, int eye, float nearClip)
{
    return camera.GetStereoProjectionMatrix(eye, nearClip);
}

Matrix4x4f CameraStereoView(const Camera& camera, int eye)
{
    return camera.GetStereoViewMatrix(eye);
}

// After the render manager's own creation, which runs at order 0.
void InstallHooksAtStart(void*)
{
    InstallCameraRenderManagerHooks();
}

// The blit materials went with every other object at the engine's cleanup: a later start makes new ones.
void ForgetBlitMaterialsAtShutdown(void*)
{
    ForgetBlitMaterials();
}

RegisterRuntimeInitializeAndCleanup s_CameraHooksAtStart(&InstallHooksAtStart, &ForgetBlitMaterialsAtShutdown, 1);
} // namespace

// Only builds the table; nothing is installed here. The stack entries (m_BuildStacks,
// m_BeginStack, m_EndStack) are left at their defaults for InstallCameraStackHooks to fill in.
RenderManagerCameraHooks MakeCameraRenderManagerHooks()
{
    RenderManagerCameraHooks hooks;
    hooks.m_Resolve = &ResolveCamera;
    hooks.m_Depth = &CameraDepth;
    hooks.m_HasTargetTexture = &CameraHasTargetTexture;
    hooks.m_TargetDisplay = &CameraTargetDisplay;
    hooks.m_IsDisplayActive = &IsDisplayActive;
    hooks.m_IsEnabled = &IsCameraEnabled;
    hooks.m_CreateCullResults = &CreateCullResults;
    hooks.m_DestroyCullResults = &DestroyCullResults;
    hooks.m_Cull = &CullCamera;
    hooks.m_Render = &RenderCamera;
    hooks.m_StorePreviousMatrices = &StorePreviousMatrices;
    hooks.m_WantsMotionVectors = &WantsMotionVectors;
    hooks.m_AfterTargetTextureCameras = &UpdateReflectionProbesForFrame;
    hooks.m_Position = &CameraPosition;
    hooks.m_NearClip = &CameraNearClip;
    hooks.m_FarClip = &CameraFarClip;
    hooks.m_IsOrthographic = &CameraIsOrthographic;
    hooks.m_ProjectionWithNear = &CameraProjectionWithNear;
    hooks.m_StereoProjectionWithNear = &CameraStereoProjectionWithNear;
    hooks.m_StereoView = &CameraStereoView;
    return hooks;
}

// One test guards both steps, so the renderers' frame counter and the cameras' stored matrices
// move on in the same frames. Advancing one without the other would pair object motion and camera
// motion from different frames.
void UpdateCamerasForFrame()
{
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr || !manager->AnyCameraWantsMotionVectors())
        return;
    // Without a renderer update manager only the counter is skipped; the cameras still store their
    // matrices.
    if (RendererUpdateManager* renderers = RendererUpdateManager::Get())
        renderers->AdvanceFrameCounter();
    manager->StorePreviousMatrices();
}

void InstallCameraRenderManagerHooks()
{
    // This must come before InstallCameraStackHooks, which reads the manager's table back, adds
    // its three entries and stores it again. In the other order this fresh table, which has no
    // stack entries, would overwrite them.
    if (RenderManager* manager = GetRenderManager())
        manager->SetCameraHooks(MakeCameraRenderManagerHooks());
    // Called even without a render manager, since it also fills in the texture hooks, which do not
    // depend on one.
    InstallCameraStackHooks();
    InstallImageEffectSteps();
    InstallDepthAndMotionVectorSteps();
}
