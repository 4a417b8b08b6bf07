// The camera component: its stored view settings, the matrices and rectangles derived from them and
// its transform, the screen/viewport/world conversions, and the culling and render entry points.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Material;
class PassContext;
class RenderTexture;
class Shader;
class ShadowMapCache;
class Texture;
class Transform;
struct CameraCullRequest;
struct IndexList;
struct RendererCullingList;
struct ImageFilterLists;
struct ImageFilterEntry;
struct CameraRenderOldState;
struct CullResults;

// What a camera needs to render: the projection, the view and the position it renders from.
struct CameraRenderState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// One (callback, user data, kind) entry of a camera's render event list.
struct CameraRenderEventCallback
{
    void (*callback)(void* userData, int32_t kind);
    void* userData;
    int32_t kind;
};

class Camera : public Behaviour, public CameraCullingSource
{
    DECLARE_OBJECT_CLASS(Camera)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDCamera,
        kSerializedVersion = 2,
        kLayerCount = 32,
        kMaxTargetBuffers = 8,
    };
    enum ClearFlags
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };
    enum RenderingPath
    {
        kRenderPathUseSettings = -1,
        kRenderPathVertexLit = 0,
        kRenderPathForward = 1,
        kRenderPathLegacyDeferredLighting = 2,
        kRenderPathDeferredShading = 3,
    };
    enum DepthTextureMode
    {
        kDepthTextureDepth = 1,
        kDepthTextureDepthNormals = 2,
        kDepthTextureMotionVectors = 4,
    };
    enum RenderFlags
    {
        kRenderFlagExplicit = 0x01,
        kRenderFlagSetViewport = 0x04,
        kRenderFlagStandaloneNoRestore = 0x10,
        kRenderFlagReplacementShader = 0x40,
    };
    enum CullFlags
    {
        kCullFlagForceEvenIfDisabled = 1,
        kCullFlagOcclusionCulling = 2,
        kCullFlagNeedsLighting = 4,
        kCullFlagStereo = 8,
    };
    // The eye argument of the frustum corners that means "no eye".
    static const int kMonoEye = 2;

    // Runs the render loop of one camera render; the shared default one renders the scene loop.
    class PerformRenderFunction
    {
    public:
        virtual void operator()(Camera* camera, int32_t renderingPath, CullResults* results) const = 0;
        virtual ~PerformRenderFunction() = default;
    };
    class DefaultPerformRenderFunction : public PerformRenderFunction
    {
    public:
        void operator()(Camera* camera, int32_t renderingPath, CullResults* results) const override;
        // One shared instance, made on first use.
        static const DefaultPerformRenderFunction& Instance();
    };
    typedef void (*AfterFlaresCallback)(Camera& camera, void* userData);

    Camera(MemoryLabel label, ObjectCreationMode mode);

    // Object and behaviour life cycle.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;

    // Settings.
    float GetFov() const { return m_FieldOfView; }
    void SetFieldOfView(float fieldOfView);
    float GetNear() const override { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const override { return m_FarClip; }
    void SetFar(float farPlane);
    float GetAspect() const override { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void UpdateImplicitAspect();
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    uint32_t GetCullingMask() const override { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask.m_Bits; }
    void SetEventMask(uint32_t mask) { m_EventMask.m_Bits = mask; }
    int32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(int32_t flags) { m_ClearFlags = flags; }
    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    int32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    // Motion vectors need the depth texture: asking for them alone adds it, with a warning.
    void SetDepthTextureMode(int32_t mode);
    int32_t GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    bool GetOcclusionCulling() const override { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool on) { m_OcclusionCulling = on; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool on) { m_HDR = on; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetForceIntoRT(bool on) { m_ForceIntoRT = on; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    int32_t GetCameraType() const { return m_CameraType; }
    void SetCameraType(int32_t type) { m_CameraType = type; }
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int32_t mode) { m_OpaqueSortMode = mode; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetUseGraphicsSettingsSort() const { return m_UseGraphicsSettingsSort != 0; }
    // Whether transparent objects draw with the jittered projection rather than the motion-vector one.
    bool GetTransparentUsesJitteredProjection() const { return m_TransparentUsesProjection != 0; }
    void GetLayerCullDistances(float distances[kCameraLayerCount]) const override;
    void SetLayerCullDistances(const float distances[kCameraLayerCount]);
    bool GetLayerCullSpherical() const override { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool on) { m_LayerCullSpherical = on; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    PPtr<RenderTexture> GetTargetTexturePPtr() const { return m_TargetTexture; }
    RenderTexture* GetTargetTexture() const;
    // Creates the texture when needed and draws into its surfaces (null: the back buffer's); a
    // registered camera moves between the manager's lists.
    void SetTargetTexture(RenderTexture* texture);
    // Up to kMaxTargetBuffers colour surfaces (textures[i] owns colors[i], may be null) and a depth
    // surface; the texture, when given, is the camera's target texture.
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* colorTextures);
    int GetTargetBufferCount() const { return m_TargetBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderTexture* GetTargetColorTexture(int index) const { return m_TargetColorTextures[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // Makes the current target, else the target buffers (a null first one: the back buffer's), the
    // device's target; true when the first colour surface is the back buffer.
    bool ActivateTargetBuffers();
    // The render-texture code's release checks: cameras drawing into a texture or surface being
    // destroyed let it go (a camera whose target texture it is reports it when enabled, and so does
    // one whose own target buffers it was).
    static void CheckReleasedTargetTexture(RenderTexture& texture);
    static void CheckReleasedRenderBuffer(RenderSurfaceHandle surface, RenderTexture* texture);
    // A display's surfaces are going: every camera with either one among its target colour surfaces
    // or as its target depth surface goes back to the default target, quietly; on OpenGL ES the GPU
    // finishes its work first.
    static void ResetCamerasTargetingSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    Shader* GetReplacementShader() const;
    void SetReplacementShader(Shader* shader, const core::string& tag);
    const core::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Rectangles.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    Rectf GetViewportRectForTarget(RenderTexture* target, bool stereo) const;
    Vector2f GetRenderTargetSize() const;
    Rectf GetPixelRect() const;
    RectInt GetRoundedPixelRect() const;
    void GetPixelRect(float rect[4]) const override;

    // Matrices.
    Matrix4x4f GetWorldToCameraMatrix() const override;
    Matrix4x4f GetCameraToWorldMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetNonObliqueProjectionMatrix() const;
    Matrix4x4f GetWorldToClipMatrix() const override;
    Matrix4x4f GetCullingMatrix() const;
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void UpdateWorldToCameraFromTransform() const;
    bool IsWorldToCameraImplicit() const { return m_ImplicitWorldToCamera != 0; }
    bool IsProjectionImplicit() const { return m_ImplicitProjection != 0; }
    Matrix4x4f MakeProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const;
    Matrix4x4f CalculateImplicitProjection(float nearPlane, float farPlane) const override;
    // The culling projection with its near plane moved to the given distance.
    Matrix4x4f GetCullingProjectionMatrix(float nearPlane) const;
    Matrix4x4f GetStereoViewMatrix(int eye) const;
    Matrix4x4f GetEyeProjectionMatrix(int eye) const;
    Matrix4x4f GetStereoProjectionMatrix(int eye, float nearPlane) const;
    Matrix4x4f GetStereoWorldToClipMatrix(int eye) const override;
    float GetProjectionNear() const override;
    float GetProjectionFar() const override;
    Vector3f GetPosition() const;
    const Matrix4x4f& GetMotionVectorProjection() const { return GetProjectionMatrix(); }
    void ResetViewProjectionHistory();
    void StorePreviousViewProjection();
    void SetCurrentViewProjection(const Matrix4x4f& matrix) { m_CurrentViewProjection = matrix; }
    void SetStereoCurrentViewProjection(int eye, const Matrix4x4f& matrix);
    const Matrix4x4f& GetCurrentViewProjection() const { return m_CurrentViewProjection; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    bool IsStereoEnabled() const { return false; }

    // Conversions between screen pixels, viewport units, camera space and world space; the z of a
    // screen or viewport point is its distance along the view direction.
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* ok = nullptr) const;
    Ray ScreenPointToRay(const Vector2f& screen) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    // Bottom-left, top-left, top-right, bottom-right of the rectangle, each at z = distance.
    void CalculateFrustumCorners(const Rectf& viewport, float distance, int eye, Vector3f corners[4]) const;
    float GetFarPlaneWidth() const;

    // Render event callbacks.
    void AddRenderEventCallback(const CameraRenderEventCallback& entry);
    void RemoveRenderEventCallback(const CameraRenderEventCallback& entry);
    void InvokeRenderEventCallbacks(int32_t kind);

    // Culling and rendering (defined with the culling and render code).
    bool IsValidToRender() const;
    void Cull(CullResults& results, uint32_t extraCullFlags = 0);
    void CullForStandaloneRender(Shader* replacementShader, const core::string& replacementTag, CullResults& results);
    void CustomCull(const CameraCullRequest& request, CullResults& results, bool sendPreCull);
    int32_t GetRenderingPath() const;
    void Render(CullResults& results, PassContext& passContext, uint32_t renderFlags,
                const PerformRenderFunction& perform, AfterFlaresCallback afterFlares = nullptr,
                void* afterFlaresData = nullptr);
    void RenderWithDefaultFunction(CullResults& results, PassContext& passContext, uint32_t renderFlags,
                                   AfterFlaresCallback afterFlares = nullptr, void* afterFlaresData = nullptr);
    bool StandaloneRender(uint32_t renderFlags, Shader* replacementShader, const core::string& replacementTag,
                          const PerformRenderFunction& perform);
    bool StandaloneRenderDefault(uint32_t renderFlags, Shader* replacementShader, const core::string& replacementTag);
    // Renders the faces whose bits are in the mask (bit i: face i, +X, -X, +Y, -Y, +Z, -Z) from the
    // camera's position into a readable Cubemap or a cube RenderTexture, each face through a square
    // temporary of superSample times the cube's size; the camera comes back as it was. The culling
    // callback, when given, may shorten each face's visible lists; a null perform function is the
    // shared default one. False with an error for an unusable target, silently without device support.
    typedef void CubemapCullingCallback(const RendererCullingList& list, IndexList& visible, void* userData);
    bool RenderToCubemap(Texture* target, uint32_t faceMask, CubemapCullingCallback* cullCallback = nullptr,
                         void* cullUserData = nullptr, int superSample = 1,
                         const PerformRenderFunction* perform = nullptr);
    CameraRenderState GetRenderState() const;
    void ApplyRenderState(PassContext& passContext, const CameraRenderState& state, uint32_t renderFlags);
    void SetupRenderState(PassContext& passContext, uint32_t renderFlags);
    // An enabled skybox component's material on the camera's game object, else the scene's; null
    // for no sky.
    Material* GetSkyboxMaterial() const;
    void Clear(bool colorOnly);
    // Draws the sky for a skybox-clearing camera that has a sky material.
    void RenderSkybox();
    void SetViewportForRender();
    Rectf GetRenderRectInTarget() const;
    void SaveRenderState(CameraRenderOldState& state, PassContext& passContext) const;
    void RestoreRenderState(const CameraRenderOldState& state, PassContext& passContext);
    void UpdateVelocity();
    // The render loop context of the render in progress, made in the image-filter holder.
    void BeforeRenderLoop(CullResults& results);
    void ReleaseFrameResources(CullResults* results);
    // The depth and depth-normals textures of the render in progress (defined with the
    // depth-texture code): chosen and rendered before the render loop, released after it.
    void UpdateDepthTextures(CullResults& results, PassContext& passContext, uint32_t renderFlags);
    void RenderDepthTexture(CullResults& results, PassContext& passContext, uint32_t renderFlags);
    void RenderDepthNormalsTexture(CullResults& results, PassContext& passContext, uint32_t renderFlags);
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // The built-in render textures command buffers name: 1 the active colour target, 2 the camera's
    // current target, 3 and 4 its depth and depth-normals textures, any other type the current
    // stack's temporary built-in texture of that slot; null for none.
    RenderTexture* GetBuiltinRenderTexture(int type) const;
    // Made with the camera and gone with it.
    ImageFilterLists& GetImageFilterLists() { return *m_ImageFilters; }
    // The script layer's calls as image-effect behaviours are enabled and disabled.
    void AddImageFilter(const ImageFilterEntry& entry);
    void RemoveImageFilter(const ImageFilterEntry& entry);
    ShadowMapCache* GetShadowMapCache() const { return m_ShadowMapCache; }
    bool AreShadowsEnabled() const;

    // The render flags of one render in progress; the culling and render code own them.
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    void SetCurrentlyRendering(bool on) { m_IsRendering = on; }
    bool IsCurrentlyCulling() const { return m_IsCulling; }
    void SetCurrentlyCulling(bool on) { m_IsCulling = on; }
    bool IsStandaloneRenderInProgress() const { return m_IsStandaloneRendering; }
    void SetStandaloneRenderInProgress(bool on) { m_IsStandaloneRendering = on; }
    bool GetKeepTarget() const { return m_KeepTarget; }
    void SetKeepTarget(bool on) { m_KeepTarget = on; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    bool GetTargetIsHDR() const { return m_TargetIsHDR; }
    void SetTargetIsHDR(bool on) { m_TargetIsHDR = on; }

    // CameraCullingSource.
    bool HasUsableViewport() const override { return IsValidToRender(); }
    void FillBaseCullingParameters(CameraCullingBase& base) const override;
    int32_t GetInstanceID() const override { return Object::GetInstanceID(); }
    Quaternionf GetRotation() const override;
    Vector3f GetCullingVector() const override;
    float GetFarPlaneWorldWidth() const override { return GetFarPlaneWidth(); }
    Vector3f GetCullingVelocity() const override { return m_Velocity; }
    void CalculateCullingPlanes(const Matrix4x4f& worldToClip, float distance, Plane* planes,
                                float& extra) const override;
    bool GetSceneObjectMask(uint64_t& mask) const override;

protected:
    ~Camera() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    // Back to the default target: no target buffers of its own.
    void ClearTargetBuffers();
    Transform* GetTransformPtr() const;
    // Refreshes the cached projections when they are dirty and implicit.
    void RefreshProjection() const;
    void MarkProjectionDirty();

    // Stored settings.
    uint32_t m_ClearFlags;
    ColorRGBA m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    BitField m_CullingMask;
    int32_t m_RenderingPath;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;

    // Derived and run-time state. The caches are refreshed from const readers.
    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_NonObliqueProjection;
    float m_RememberedFieldOfView;
    Matrix4x4f m_StereoView[2];
    Matrix4x4f m_StereoProjection[2];
    mutable Matrix4x4f m_StereoWorldToClip[2];
    mutable Matrix4x4f m_CullingMatrix;
    PPtr<Shader> m_ReplacementShader;
    core::string m_ReplacementTag;
    BitField m_EventMask;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[kLayerCount];
    float m_Aspect;
    int32_t m_OpaqueSortMode;
    int32_t m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    uint8_t m_UseGraphicsSettingsSort;
    int32_t m_DepthTextureMode;
    mutable uint8_t m_DirtyProjection;
    mutable uint8_t m_DirtyNonObliqueProjection;
    uint8_t m_ImplicitWorldToCamera;
    uint8_t m_ImplicitProjection;
    uint8_t m_ImplicitNonObliqueProjection;
    uint8_t m_ImplicitCullingMatrix;
    uint8_t m_ImplicitAspect;
    bool m_LayerCullSpherical;
    bool m_TargetIsHDR;
    int32_t m_CameraType;
    bool m_IsRendering;
    bool m_KeepTarget;
    bool m_IsStandaloneRendering;
    bool m_IsCulling;
    // In the list of every camera (main thread only). The clean-up takes the camera out, so that its
    // destructor, which runs on the batch-delete thread, does not touch the list.
    bool m_InAllCameras = false;
    uint8_t m_NonJitteredProjectionSet;
    uint8_t m_TransparentUsesProjection;
    RenderTexture* m_CurrentTargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxTargetBuffers] = {};
    RenderTexture* m_TargetColorTextures[kMaxTargetBuffers] = {};
    int m_TargetBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    dynamic_array<CameraRenderEventCallback> m_RenderEventCallbacks;
    ImageFilterLists* m_ImageFilters;
    ShadowMapCache* m_ShadowMapCache;
    Matrix4x4f m_CurrentViewProjection;
    Matrix4x4f m_PreviousViewProjection;
    Matrix4x4f m_StereoCurrentViewProjection[2];
    Matrix4x4f m_StereoPreviousViewProjection[2];
    // Temporaries of the pool, owned from the depth-texture step to the end of the render.
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterCameraClass();

// Every constructed camera, in construction order but for removals (the last one takes the place of
// a removed one); empty outside runtime initialisation.
dynamic_array<Camera*>& GetAllCameras();

// A culling result for one camera render, and its end (defined with the culling results).
CullResults* CreateCameraCullResults();
void DestroyCameraCullResults(CullResults* results);

// Replaces a projection's depth rows so that the given near and far planes bound its clip range.
void SetProjectionNearFar(Matrix4x4f& projection, float nearPlane, float farPlane, bool orthographic);

// The off-centre or oblique test of a projection: an off-diagonal entry of its upper-left 3x3.
bool Matrix3x3HasOffDiagonal(const Matrix4x4f& matrix);
