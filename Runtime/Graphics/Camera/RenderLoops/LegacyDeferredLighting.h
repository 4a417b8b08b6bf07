#pragma once
// The light pre-pass path: a base pass writes normals and specular power of the opaque objects into
// "Deferred NormalsSpec" and marks the stencil buffer, every visible light is drawn into the
// "Light Buffer" where the marks allow, and a final pass draws the objects again reading the light
// buffer as "_LightBuffer". Objects whose shaders have no pre-pass sub-shader go back to the scene
// loop, which draws them forward.
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightList.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLightValues.h"

class Material;
class PassContext;
class RenderNodeQueue;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct DeferredPathOutput;
struct RenderLoopContext;

// Built-in temporary kinds of the path.
enum : int
{
    kPrePassDepthCopyBuiltin = 5,
    kPrePassNormalsBuiltin = 7,
    kPrePassLightBufferBuiltin = 8,
    kPrePassFakeLightBufferSize = 16,
    // The depth copy: 24-bit depth with stencil, as a depth texture.
    kPrePassDepthFormat = 2,
    kPrePassDepthColorFormat = 1,
};

// Base-pass stencil marks; bit 4 is the light volumes' mark, bits 0-3 the layers'.
enum : uint32_t
{
    kPrePassStencilCovered = 128,
    kPrePassStencilNoLightmap = 64,
    kPrePassStencilBeyondShadowDistance = 32,
};

// A light of the path with its shadow map: the camera's cached one or the casters to render it from.
struct PrePassLightEntry : ShadowedLightEntry
{
    RenderTexture* screenSpaceShadows = nullptr; // a directional light's, given back after its passes
    bool releaseMap = false;                     // a map rendered now that no cache keeps
};

// The bounds of the objects that receive shadows, empty at start.
struct PrePassReceivers
{
    Vector3f min = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f max = Vector3f(-INFINITY, -INFINITY, -INFINITY);

    void Merge(const AABB& bounds);
    bool IsEmpty() const { return min.x > max.x; }
    AABB ToAABB() const { return AABB((min + max) * 0.5f, (max - min) * 0.5f); }
};

// What one call of RenderLightPrePass shares between its steps.
struct PrePassContext
{
    PrePassContext();

    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectData>* objects = nullptr; // the opaque list, sorted in place
    dynamic_array<uint32_t> order;                      // visiting order, 0 to n-1
    DeferredLayerStencilTable layers;
    LightingEnvironment environment;
    PassContext* passContext = nullptr;
    const ActiveLights* lights = nullptr; // the camera's lights; null without a lighting frame
    ForwardLightTextures lightTextures;   // the attenuation texture and the default spot cookie
    Vector4f lightmapFade = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    bool distanceSort = true;
    bool hdr = false; // the camera renders into an HDR target
};

// The whole path: the forward list receives the objects the base pass did not draw; the output
// gets the depth texture, the depth-normals texture and whether the depth target is whole.
void RenderLightPrePass(RenderLoopContext& context, dynamic_array<RenderObjectData>& opaque, CullResults& results,
                        dynamic_array<RenderObjectData>& forward, DeferredPathOutput& output);

// Returns the normals texture; receivers grows by the bounds of the shadow receivers, forward ones
// setting forwardShadows.
RenderTexture* RenderPrePassBasePass(PrePassContext& prepass, RenderTexture* cameraTarget,
                                     dynamic_array<RenderObjectData>& forward, bool& forwardShadows,
                                     PrePassReceivers& receivers);
// Every light into the light buffer (made on the first light, else the fake one at the end).
void RenderPrePassLighting(PrePassContext& prepass, dynamic_array<PrePassLightEntry>& lights,
                           RenderTexture* cameraTarget, RenderTexture* depthTexture, RenderTexture* normals,
                           RenderTexture*& lightBuffer, bool forwardShadows);
void RenderPrePassLight(PrePassContext& prepass, PrePassLightEntry& entry, Material& material,
                        RenderTexture* cameraTarget, RenderTexture*& lightBuffer, bool forwardShadows);
void RenderPrePassFinalPass(PrePassContext& prepass, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool hdr);

// True when a comes before b in the base and final passes.
bool ComparePrePassObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNodeQueue& queue,
                           bool distanceSort);
void SortPrePassObjects(dynamic_array<RenderObjectData>& objects, const RenderNodeQueue& queue, bool distanceSort);

// An ambient colour as the path hands it to the shaders: in a linear colour space r, g and b go
// from sRGB to linear (alpha stays).
ColorRGBA PrePassAmbientColor(const ColorRGBA& ambient, bool linearColorSpace);

// The lighting material of the graphics settings' legacy deferred shader (at least 2 passes), or null.
Material* GetPrePassLightingMaterial();
// Clean-up: the material is made again on the next use.
void ForgetPrePassLightingMaterial();
// Puts the path into the scene loop's steps (done at start-up; tests call it again).
void InstallLegacyDeferredLightingStep();
