#pragma once
// The scene loop of one camera render: the visible nodes into opaque and transparent render
// objects, the opaque ones through the camera's rendering path, then the fixed tail of the frame
// (sky, motion vectors, halos, opaque image effects, transparent objects, depth textures).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"

class Camera;
class RenderNodeQueue;
class RenderTexture;
class ShadowMapCache;
struct CullResults;
struct ImageFilterLists;
struct RenderLoopContext;

enum : int32_t
{
    // Queues up to this one are opaque.
    kLastOpaqueRenderQueue = 2500,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3,
};

// What a deferred path leaves behind for the forward objects' depth textures.
struct DeferredPathOutput
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthTargetWhole = false;
};

// Draws the opaque objects a deferred path can and appends the others to the leftovers.
typedef void DeferredOpaqueLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& opaque,
                                CullResults& results, dynamic_array<RenderObjectData>& leftovers,
                                DeferredPathOutput& output);
// Option bit 0: the objects are a deferred path's forward leftovers.
typedef void ForwardDepthTexturesPass(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                      CullResults& results, bool depthTargetWhole, RenderTexture* depthTexture,
                                      RenderTexture* depthNormalsTexture, uint32_t options, bool fromDeferredPath);

// The steps of the loop that belong to other parts of the renderer: the deferred paths, the depth
// and motion-vector passes, halos, command buffers at camera events and image effects. Each one
// plugs in its own member; an unset one does nothing, except that a rendering path without its
// loop draws its opaque objects forward.
struct SceneRenderLoopSteps
{
    DeferredOpaqueLoop* deferredShading = nullptr;
    DeferredOpaqueLoop* legacyDeferredLighting = nullptr;
    ForwardDepthTexturesPass* depthTexturesForForwardObjects = nullptr;
    void (*motionVectors)(RenderLoopContext& context, CullResults& results) = nullptr;
    bool (*hasHalos)(const CullResults& results) = nullptr;
    void (*renderHalos)(CullResults& results, const Matrix4x4f& worldToCamera) = nullptr;
    // The camera's command buffers of the event, drawing their renderers into the queue.
    void (*fireCameraEvent)(Camera& camera, int32_t event, RenderNodeQueue& queue) = nullptr;
    // Each runs one of the holder's lists and answers the camera's new current target.
    RenderTexture* (*runOpaqueImageFilters)(ImageFilterLists& holder) = nullptr;
    RenderTexture* (*runFinalImageFilters)(ImageFilterLists& holder) = nullptr;
};

SceneRenderLoopSteps& GetSceneRenderLoopSteps();
// Returns the previous steps so that tests can put them back.
SceneRenderLoopSteps SetSceneRenderLoopSteps(const SceneRenderLoopSteps& steps);

// Camera events around the image effects: 12 and 13 after the opaque objects, 18 and 19 at the end.
enum : int32_t
{
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
};

// The loop over the holder's context (made over the results' shared data when the holder has none).
// Rendering paths 2 and 3 are the deferred ones; every other value renders forward.
void RenderSceneLoop(ImageFilterLists& holder, int32_t renderingPath, CullResults& results, ShadowMapCache* shadowMaps,
                     uint8_t options);

// The camera's matrices, rectangle and transparency sort into the context; sort mode 0 becomes
// orthographic for an orthographic camera and perspective otherwise.
void SetupTransparencySort(RenderLoopContext& context, uint8_t options, bool hasReplacementShader);
// The sort distance (growing toward the camera) and the view-space z of a bounds centre; an unknown
// sort mode leaves both as they were.
void ComputeTransparencySortDistance(const RenderLoopContext& context, const Vector3f& center, float sortingOffset,
                                     float& distance, float& viewZ);
// The visible nodes of the context's queue, with each of their materials, into its opaque and
// transparent lists (shadows-only nodes into neither).
void BuildRenderObjectLists(RenderLoopContext& context);

// The device's projection and view for the camera; the jittered projection when asked, else the
// motion-vector one.
void SetCameraMatricesForLoop(const Camera& camera, bool useJitteredProjection);
// The camera's opaque or final image effects between their camera events; the result becomes the
// camera's current target and the camera's render set-up is applied to it again.
void RenderImageEffectsForLoop(ImageFilterLists& holder, bool opaqueOnly);
// A deferred path's leftovers through the forward loop and the forward depth textures; the deferred
// shading path draws them with fog off.
void RenderForwardLeftovers(int32_t renderingPath, RenderLoopContext& context, CullResults& results,
                            bool depthTargetWhole, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                            dynamic_array<RenderObjectData>& leftovers);
