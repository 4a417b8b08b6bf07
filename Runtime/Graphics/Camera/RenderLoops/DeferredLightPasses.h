#pragma once
// The two screen passes of the deferred paths that run after the G-buffer: the reflection probes
// into a "Deferred Reflections" target composited into the light buffer, and every prepared light
// into the light buffer, as a full-screen quad or a light volume marked in the stencil first.
// Both run on the thread that runs the loop and talk to the device through states and draws.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightList.h"

class Camera;
class GfxDevice;
class Material;
class Mesh;
class PassContext;
class RenderTexture;
class SharedLightData;
class Texture;
struct ActiveLight;
struct RenderLoopContext;

// Camera events of the passes.
enum : int32_t
{
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
};

// Stencil bits the G-buffer writes and the passes read.
enum : uint32_t
{
    kDeferredStencilGeometry = 0x80,
    kDeferredStencilNotLightmapped = 0x40,
    kDeferredStencilBeyondShadows = 0x20,
    // Scratch mark of the pixels inside a volume; every pass that sets it clears it again.
    kDeferredStencilVolumeMark = 0x10,
};

// Where the passes draw and what they read.
struct DeferredPassTargets
{
    Camera* camera = nullptr;
    RenderLoopContext* context = nullptr;  // for the command buffers of the camera events; may be null
    PassContext* passContext = nullptr;    // the global one
    RenderTexture* cameraTarget = nullptr; // null: the back buffer
    RenderTexture* lightBuffer = nullptr;  // the accumulation target (G-buffer 3 or the camera target)
    RenderTexture* normals = nullptr;      // G-buffer 2, when there is one
    RenderSurfaceHandle depth = nullptr;   // null: the camera target's depth
    bool hdr = false;
};

// One reflection probe as the reflection pass draws it.
struct DeferredReflectionProbe
{
    Vector3f center = Vector3f::zero;
    Vector3f size = Vector3f::zero;
    float blendDistance = 0.0f;
    int32_t importance = 0;
    Texture* texture = nullptr;
    Vector4f decode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector3f position = Vector3f::zero; // of the probe's game object
    bool boxProjection = false;
};

struct DeferredLightPassInputs
{
    Material* shading = nullptr; // pass 0 draws a light
    const DeferredLightList* lights = nullptr;
    const DeferredLayerStencilTable* layers = nullptr;
    Vector4f shadowFade = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    bool keepShadows = false; // shadow maps rendered here go to the context's store
};

// What the lighting system does for the passes. Unset members do nothing (no light values, no
// shadows, no probes); meshes default to the built-in resources. Not installed in the player yet,
// like the deferred shading hooks (a deferred shading camera draws no lights).
struct DeferredLightPassHooks
{
    // The light's keywords and values in the pass context.
    void (*setLightValues)(GfxDevice& device, PassContext& context, const ActiveLight& light,
                           bool shadowMaskOff) = nullptr;
    // Renders the light's shadow map for its casters and fills its world-to-shadow matrices; null
    // for no map.
    RenderTexture* (*renderShadowMap)(const DeferredPassTargets& targets, const DeferredLightEntry& entry,
                                      Matrix4x4f worldToShadow[4]) = nullptr;
    // A directional light's map turned into screen-space shadows, which replace it.
    RenderTexture* (*screenSpaceShadows)(const DeferredPassTargets& targets, const DeferredLightEntry& entry,
                                         RenderTexture* shadowMap) = nullptr;
    // Hands a map rendered here to the context's per-light store (kept) or back to the pool.
    void (*releaseShadowMap)(const DeferredPassTargets& targets, const DeferredLightEntry& entry,
                             RenderTexture* shadowMap, bool keep) = nullptr;
    // The default reflection with its decode values; isFallback: the context had none and this is
    // the stand-in texture (its full-screen pass is skipped).
    Texture* (*defaultReflection)(Vector4f& decode, bool& isFallback) = nullptr;
    void (*visibleReflectionProbes)(const DeferredPassTargets& targets,
                                    dynamic_array<DeferredReflectionProbe>& probes) = nullptr;
    Texture* (*defaultCookie)() = nullptr;
    Texture* (*attenuationTexture)() = nullptr;
    Mesh* (*findBuiltinMesh)(const char* name) = nullptr;
};
DeferredLightPassHooks& GetDeferredLightPassHooks();
// Returns the previous hooks so that tests can put them back.
DeferredLightPassHooks SetDeferredLightPassHooks(const DeferredLightPassHooks& hooks);

// The probes into a new "Deferred Reflections" texture between camera events 21 and 22; null (and
// nothing drawn) when none can be had.
RenderTexture* RenderDeferredReflections(const DeferredPassTargets& targets, Material& reflections);
// Adds the reflections to the light buffer with pass 1; nothing under two passes.
void CompositeDeferredReflections(const DeferredPassTargets& targets, Material* reflections,
                                  RenderTexture* reflectionTexture);
// Every additional light in list order, then the main light, between camera events 6 and 7.
void RenderDeferredLights(const DeferredPassTargets& targets, const DeferredLightPassInputs& inputs);

// The three light-volume meshes, looked up again when their objects are gone.
enum LightVolumeMesh
{
    kLightVolumeIcosahedron = 0,
    kLightVolumeIcosphere = 1,
    kLightVolumePyramid = 2,
    kLightVolumeMeshCount = 3,
};
void GetLightVolumeMeshes();
Mesh* GetLightVolumeMesh(LightVolumeMesh which);
// Tests: forget the handles.
void ResetLightVolumeMeshes();

// Colour writes off, culling off, depth test less-or-equal without writes, and a stencil state that
// inverts bit 4 where a face lies behind the scene (always; not-equal over the layer bits when there
// are some), reference layerBits | base. Selects pass 0 of the stencil-writing material first; the
// pass index (-1 without the material).
int SetVolumeStencilMarkState(GfxDevice& device, PassContext& context, uint32_t layerBits, uint32_t base);
// All four colour channels written again, factors one and zero.
void RestoreColorWrites(GfxDevice& device);

// The stencil of one light pass.
struct DeferredLightStencil
{
    GfxStencilState state;
    int reference = 0;
};
// Passes of a pass mode: 0 and 1 one, 2 and above two.
int GetDeferredLightPassCount(int passMode);
DeferredLightStencil GetDeferredLightPassStencil(int passMode, int pass, uint32_t layerBits, bool volumeMark);
// The light's world-to-light matrix as the light shaders read it ("orvix_WorldToLight"); false
// for types that leave it unchanged. Divisors (range, cookie size, cotangent) are kept above zero.
bool ComputeDeferredWorldToLight(const SharedLightData& light, Matrix4x4f& out);
// "_ShadowOffsets0" to 3 for a w x h shadow map.
void ComputeDeferredShadowOffsets(int width, int height, Vector4f offsets[4]);
// A light is drawn as a quad when directional or when it crosses both the near and far planes.
bool IsDeferredLightQuad(const ActiveLight& light);
// The smallest divisor the passes allow: nothing infinite or NaN reaches the device.
constexpr float kDeferredMinDivisor = 1e-5f;

// One quad over the rectangle (viewport units) whose texture coordinates are the world positions of
// its corners at the depth; per eye when the device renders stereo.
void DrawQuadPerEye(GfxDevice& device, const Camera& camera, const Rectf& rect, float depth);
// Fires the camera's event: its render-event callbacks, then its command buffers.
void FireDeferredCameraEvent(Camera* camera, RenderLoopContext* context, int32_t event);
