// Camera culling: the validity test, the cull entry points, the pre-cull message, the culling
// parameters and renderer lists of the results, and the jobs a cull waits for in a fixed order.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraCullRequest.h"
#include "Runtime/Graphics/Camera/CameraGuard.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"

namespace
{
// Sends the pre-cull message, then the managed pre-cull callback; scripts may disable the camera or change the current
// camera meanwhile. True when the cull goes on.
bool SendPreCull(Camera& camera, uint32_t cullFlags)
{
    RenderManager* manager = GetRenderManager();
    const int32_t currentCamera = manager != nullptr ? manager->GetCurrentCameraID() : 0;
    void* currentStack = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    MessageData data;
    camera.SendMessage(kPreCullMessage, data);
    InvokeCameraManagedCallback(camera, kCameraManagedPreCull);
    const bool goOn = IsCameraActiveAndEnabled(camera) || (cullFlags & Camera::kCullFlagForceEvenIfDisabled) != 0;
    if (goOn && manager != nullptr && manager->GetCurrentCameraID() != currentCamera)
        manager->SetCurrentCamera(currentCamera, currentStack);
    return goOn;
}

// The registry's static and dynamic renderers, then the global and the camera's own intermediate
// renderers; the list of a culling module stays empty until one exists. The registry stays locked
// until the results are cleaned up: render-node extraction reads its nodes in place.
void PrepareSceneNodeLists(CullResults& results, int32_t cameraInstanceID)
{
    RendererRegistry* registry = GetRendererRegistry();
    for (RendererCullingList& list : results.m_Scene.m_Lists)
        list = RendererCullingList();
    if (registry == nullptr)
        return;
    results.LockRegistry(*registry);
    RendererCullingList* lists = results.m_Scene.m_Lists;
    lists[0] = RendererCullingList{registry->GetNodes(), registry->GetBounds(), int(registry->GetStaticCount())};
    lists[1] = RendererCullingList{registry->GetDynamicNodes(), registry->GetDynamicBounds(),
                                   int(registry->GetDynamicCount())};
    GetIntermediateRendererCullingLists(cameraInstanceID, lists[2], lists[3]);
}

// The camera's LOD state from every LOD manager into the results: the managers' changed groups are
// recomputed first, then per manager the camera's masks and fades are computed and the states of
// cameras gone for longer than a cross-fade are dropped.
LODVisibilityData PrepareLODData(const Camera& camera, CullResults& results)
{
    CullResults::LODData& lod = results.m_LOD;
    lod.maskBytes.clear();
    lod.fadeValues.clear();
    lod.masks.clear();
    lod.fades.clear();
    lod.counts.clear();
    if (LODSelectionManager* own = GetLODSelectionManager())
        own->UpdateChangedGroups();
    dynamic_array<LODSelectionManager*> managers(kMemTempAlloc);
    CollectLODSelectionManagers(managers, 0);
    CameraLODParameters parameters;
    parameters.orthographic = camera.GetOrthographic() ? 1 : 0;
    parameters.cameraPosition = results.m_SceneCullingParameters.base.position;
    parameters.fieldOfView = camera.GetFov();
    parameters.orthographicSize = camera.GetOrthographicSize();
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    const float deltaTime = hooks.frameDeltaTime != nullptr ? hooks.frameDeltaTime() : 0.0f;
    for (LODSelectionManager* manager : managers)
    {
        int32_t count = 0;
        if (manager != nullptr)
        {
            const CameraLODResult computed = manager->ComputeCameraLODs(camera.GetInstanceID(), parameters, deltaTime);
            count = computed.groupCount;
            lod.maskBytes.insert(lod.maskBytes.end(), computed.masks, computed.masks + count);
            lod.fadeValues.insert(lod.fadeValues.end(), computed.fades, computed.fades + count);
            manager->ExpireCameraStates();
        }
        lod.counts.push_back(count);
    }
    // The copies are whole now: point into them.
    size_t first = 0;
    for (const int32_t count : lod.counts)
    {
        lod.masks.push_back(count > 0 ? lod.maskBytes.data() + first : nullptr);
        lod.fades.push_back(count > 0 ? lod.fadeValues.data() + first : nullptr);
        first += size_t(count);
    }
    LODVisibilityData data;
    data.m_EntryMasks = lod.masks.data();
    data.m_EntryCounts = lod.counts.data();
    data.m_GroupCount = int(lod.counts.size());
    return data;
}

// The jobs in their order: scene culling and the visibility lists, then (once the culling is done)
// the visible lists' listeners, the will-render messages and the per-type visibility callbacks.
// No lights are culled here yet, so the light lists stay empty.
void FinishCulling(CullResults& results)
{
    results.ScheduleSceneCulling();
    results.ScheduleVisibilityLists();
    results.CompleteSceneCulling();

    results.InvokeVisibleListsCallbacks();
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    callbacks.afterCameraCulling.Invoke(results);

    results.CompleteVisibilityLists();
    SendWillRenderObject(results.m_WillRenderList);
    for (int type = 0; type < kVisibleRendererTypeCount; ++type)
    {
        const dynamic_array<ISceneRenderer*>& visible = results.m_VisibleByType[type];
        if (!visible.empty())
            callbacks.rendererVisibility[type].Invoke(visible.data(), int32_t(visible.size()),
                                                      results.m_SceneCullingParameters,
                                                      results.m_SceneCullingParameters.worldToCamera);
    }
}
} // namespace

bool IsCameraActiveAndEnabled(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (!(r.width > 0.00001f && r.height > 0.00001f))
        return false;
    if (!(r.x < 1.0f && r.x + r.width > 0.0f && r.y < 1.0f && r.y + r.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

CullResults* CreateCameraCullResults()
{
    return EngineNew<CullResults>(kMemTempJobAlloc);
}

void DestroyCameraCullResults(CullResults* results)
{
    if (results != nullptr)
        EngineDelete(results, kMemTempJobAlloc);
}

void Camera::Cull(CullResults& results, uint32_t extraCullFlags)
{
    CameraCullRequest request;
    request.camera = this;
    request.cullFlags = extraCullFlags | kCullFlagNeedsLighting;
    if (m_OcclusionCulling)
        request.cullFlags |= kCullFlagOcclusionCulling;
    CustomCull(request, results, true);
}

void Camera::CullForStandaloneRender(Shader* replacementShader, const core::string& replacementTag,
                                     CullResults& results)
{
    CameraCullRequest request;
    request.camera = this;
    request.cullFlags = kCullFlagForceEvenIfDisabled | kCullFlagNeedsLighting;
    if (m_OcclusionCulling)
        request.cullFlags |= kCullFlagOcclusionCulling;
    if (replacementShader != nullptr)
    {
        request.replacementShader = replacementShader;
        request.replacementTagID = int32_t(GetShaderTagID(replacementTag).id);
    }
    CustomCull(request, results, true);
}

void Camera::CustomCull(const CameraCullRequest& request, CullResults& results, bool sendPreCull)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Set before the pre-cull message, so that a script culling this camera from it is refused
    // instead of culling again without end.
    CameraCullingGuard guard(*this);
    if (sendPreCull && !SendPreCull(*this, request.cullFlags))
        return;
    // The script may have made the camera unusable.
    if (!IsValidToRender())
        return;

    results.m_RenderingPath = GetRenderingPath();
    results.m_NeedsLighting = (request.cullFlags & kCullFlagNeedsLighting) != 0;
    results.m_Stereo = (request.cullFlags & kCullFlagStereo) != 0;
    // No lightmap settings report baked shadow masks yet.
    results.m_ShadowMask = false;
    results.m_CustomCullingData = request.customCullingData;
    results.m_CustomCullingValue = request.customCullingValue;
    if (!FillCameraCullingParameters(*this, results.m_SceneCullingParameters))
        return;
    PrepareRendererCullingParameters(results.m_SceneCullingParameters, PrepareLODData(*this, results),
                                     results.m_RendererCullingParameters);
    PrepareSceneNodeLists(results, GetInstanceID());

    results.m_ReplacementShader = request.replacementShader;
    results.m_ReplacementTagID = request.replacementTagID;
    if (results.m_ReplacementShader == nullptr)
    {
        if (Shader* own = GetReplacementShader())
        {
            results.m_ReplacementShader = own;
            results.m_ReplacementTagID = int32_t(GetShaderTagID(GetReplacementTag()).id);
        }
    }

    FinishCulling(results);
    results.m_IsValid = true;
}

int32_t Camera::GetRenderingPath() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t path = m_RenderingPath;
    if (path == kRenderPathUseSettings)
    {
        const GraphicsSettings* settings = static_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettingsSlot));
        const int tier = std::clamp(int(caps.activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
        path = settings != nullptr ? settings->m_TierSettings[tier].renderingPath : int32_t(kRenderPathForward);
    }
    if (path == kRenderPathLegacyDeferredLighting || path == kRenderPathDeferredShading)
    {
        const bool supported = path == kRenderPathDeferredShading ? caps.hasDeferredShading
                                                                  : (caps.shaderCaps & kShaderCapsDeferredPaths) != 0;
        // Deferred lighting needs a perspective projection without an oblique near plane.
        const Matrix4x4f& projection = GetProjectionMatrix();
        if (!supported || m_Orthographic || projection[2] != 0.0f || projection[6] != 0.0f)
            path = kRenderPathForward;
    }
    return path;
}
