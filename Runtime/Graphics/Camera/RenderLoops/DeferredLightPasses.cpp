// The deferred reflection and light passes: probe boxes and light volumes marked in the stencil
// and shaded, full-screen quads for what spans the whole depth range.
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightVolumeGeometry.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"

namespace
{
// Reflections are drawn into a texture of their own, composited into the light buffer, and lights
// are accumulated in that same buffer one by one. Volumes that lie wholly between the near and far
// planes are drawn twice: once to mark the pixels inside them in the stencil, once to shade the
// marked pixels and clear the mark. These hooks are shared by all of the passes and supply shadow
// maps, probes and default textures. A null hook is skipped or replaced by a built-in source, so
// each one may be left unset.
DeferredLightPassHooks s_Hooks;

// Raw values that go unchanged into the device's state structs. The blend factors also go as
// floats into the materials' "_SrcBlend" and "_DstBlend", so both sides must agree on the
// numbering.
enum : uint8_t
{
    kCompareLess = 2,
    kCompareEqual = 3,
    kCompareLessEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareAlways = 8,
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilInvert = 5,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcAlpha = 10,
};

constexpr uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
constexpr uint32_t kPositionOnly = 1u << kShaderChannelVertex;

// Filled by GetLightVolumeMeshes and read by GetLightVolumeMesh; 0 means not looked up yet or not
// found.
int32_t s_LightVolumeMeshIDs[kLightVolumeMeshCount] = {};

int32_t NameID(const char* name)
{
    return GetPropertyNameID(name);
}

FastPropertyName MaterialName(const char* name)
{
    FastPropertyName property;
    property.index = GetPropertyNameID(name);
    return property;
}

void SetGlobalFloat(PassContext& context, const char* name, float value)
{
    context.GetProperties().SetFloat(NameID(name), 0, value);
}

void SetGlobalVector(PassContext& context, const char* name, const Vector4f& value)
{
    context.GetProperties().SetVector(NameID(name), value, 0);
}

void SetGlobalTexture(PassContext& context, const char* name, Texture* texture)
{
    FastTexturePropertyName names(NameID(name));
    context.GetProperties().SetTexture(names, texture);
}

// Writes the value and raises the dirty flag together, so callers need not remember the flag.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    WriteBuiltinVector(device, name, value);
    device.GetBuiltinState().builtinsDirty = 1;
}

// "orvix_SpecCube0" is one of the device's built-in texture slots, not a sheet property.
void SetBuiltinCube(GfxDevice& device, Texture* texture)
{
    int index = -1;
    // An unknown name or an index outside the slot array leaves the device untouched, which keeps
    // the write below within bounds.
    if (!FindBuiltinTextureParam("orvix_SpecCube0", &index) || index < 0 || index >= kBuiltinTextureCount)
        return;
    // A null texture writes 0, so the cube of the previous probe does not stay bound for the next
    // one.
    device.GetBuiltinState().textures[index].texture = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    device.GetBuiltinState().builtinsDirty = 1;
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    WriteBuiltinMatrix(device, name, value);
    device.GetBuiltinState().builtinsDirty = 1;
}

Mesh* FindBuiltinMesh(const char* name)
{
    // When the hook is set its answer is final, null included. Otherwise the name goes through the
    // built-in resource table, and the type is checked before the cast.
    if (s_Hooks.findBuiltinMesh != nullptr)
        return s_Hooks.findBuiltinMesh(name);
    const RenderSettingsHooks& hooks = GetRenderSettingsHooks();
    const int32_t id = hooks.findBuiltinResourceID != nullptr ? hooks.findBuiltinResourceID(kClassIDMesh, name) : 0;
    Object* object = id != 0 ? PPtrResolveInstanceID(id) : nullptr;
    return object != nullptr && object->Is<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
}

const DeviceStencilState* StencilState(GfxDevice& device, bool enabled, uint8_t readMask, uint8_t writeMask,
                                       uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail)
{
    GfxStencilState state;
    state.stencilEnable = enabled ? 1 : 0;
    state.readMask = readMask;
    state.writeMask = writeMask;
    // Both faces get the same operations, because volumes are drawn with front faces, back faces
    // or both, and the result must not depend on which. The order within a face is compare, pass,
    // fail, depth fail.
    for (uint8_t* face : {state.front, state.back})
    {
        face[0] = compare;
        face[1] = pass;
        face[2] = fail;
        face[3] = depthFail;
    }
    return device.CreateStencilState(state);
}

const DeviceStencilState* DisabledStencil(GfxDevice& device)
{
    return StencilState(device, false, 0xFF, 0xFF, kCompareAlways, kStencilKeep, kStencilKeep, kStencilKeep);
}

const DeviceDepthState* DepthState(GfxDevice& device, uint8_t compare)
{
    GfxDepthState state;
    // Volumes and quads test against the scene's depth and must not change it: the lights and
    // probes that follow test against the same values.
    state.depthWrite = 0;
    state.depthFunc = compare;
    return device.CreateDepthState(state);
}

const DeviceRasterState* RasterState(GfxDevice& device, int32_t cull)
{
    GfxRasterState state;
    state.cullMode = cull;
    return device.CreateRasterState(state);
}

void SetBlend(GfxDevice& device, uint8_t source, uint8_t destination, uint8_t writeMask)
{
    GfxBlendState state;
    for (auto& target : state.renderTargetBlend)
    {
        // The factor pair is written twice and the write mask sits at both ends. A mask of 0 stops
        // colour output, which the stencil marking needs, and 15 lets all four channels through.
        const uint8_t values[8] = {writeMask, source, destination, source, destination, 0, 0, writeMask};
        std::copy(values, values + 8, target);
    }
    device.SetBlendState(device.CreateBlendState(state));
}

// The blend the light passes accumulate with: multiplied into a low-range buffer, added in HDR. The
// material's values are set before its pass is applied (a change rebuilds the values the pass
// reads), the device's blend after it.
void SetAccumulationBlendValues(Material& material, bool hdr)
{
    material.SetFloat(MaterialName("_SrcBlend"), float(hdr ? kBlendOne : kBlendDstColor));
    material.SetFloat(MaterialName("_DstBlend"), float(hdr ? kBlendOne : kBlendZero));
}

void SetAccumulationBlend(GfxDevice& device, bool hdr)
{
    // With 0.5 in the buffer and 0.5 from the shader, the low-range blend stores 0.25 and the HDR
    // blend 1.0. The factors must match those SetAccumulationBlendValues gave the material.
    SetBlend(device, hdr ? kBlendOne : kBlendDstColor, hdr ? kBlendOne : kBlendZero, 15);
}

// The camera looks down its negative z axis, so the axis is negated. It is also normalised,
// because the reflection pass measures distances along it and a scaled matrix would stretch them.
Vector3f ViewDirection(const Camera& camera)
{
    const Vector3f axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A collapsed axis gives the zero vector instead of a division by almost nothing; probe
    // distances then all come out as 0.
    if (length <= 0.00001f)
        return Vector3f::zero;
    return Vector3f(-axis.x / length, -axis.y / length, -axis.z / length);
}

// Saves the device's view and projection and puts them back.
class MatrixScope
{
public:
    explicit MatrixScope(GfxDevice& device)
        : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix()),
          m_World(device.GetWorldMatrix())
    {
    }
    ~MatrixScope()
    {
        // The world matrix is put back too, since mesh draws and the screen projection may have
        // replaced it.
        m_Device.SetViewMatrix(m_View);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would restore the same matrices a second time, at the end of its own life.
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    // Kept by value, so setting new matrices on the device cannot alter what was saved.
    Matrix4x4f m_View, m_Projection, m_World;
};

// Maps x and y from 0..1 onto the whole target, so DrawQuadPerEye can pass its rectangle corners
// straight through as vertices. View and world become identity for the same reason. Callers hold a
// MatrixScope, as nothing is restored here.
void SetScreenProjection(GfxDevice& device, float farDistance)
{
    Matrix4x4f ortho;
    // The far distance is kept above zero, because an orthographic range from 0 to 0 would divide
    // by zero.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, std::max(farDistance, kDeferredMinDivisor));
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

void DrawMeshWithMatrix(Mesh* mesh, const Matrix4x4f& matrix)
{
    // A mesh that could not be found draws nothing, so callers need not check the lookup.
    if (mesh == nullptr)
        return;
    DrawMeshNow(kPositionOnly, *mesh, 0, matrix, 0);
}

Matrix4x4f ScaleTranslate(const Vector3f& position, const Vector3f& scale)
{
    Matrix4x4f matrix;
    matrix.SetScale(scale);
    // Elements 12 to 14 are the translation column, so scaling comes first: with scale 2 and
    // position (5, 0, 0) the point (1, 0, 0) lands on (7, 0, 0).
    matrix[12] = position.x;
    matrix[13] = position.y;
    matrix[14] = position.z;
    return matrix;
}

// Keeps divisions finite for zero ranges, cotangents and cookie sizes. Negative values are
// replaced as well, so a value whose sign matters must go in as its magnitude and get the sign
// back afterwards, as DrawQuadPerEye does.
float SafeDivisor(float value)
{
    // NaN fails the comparison and is replaced as well.
    return value > kDeferredMinDivisor ? value : kDeferredMinDivisor;
}

// The near plane cuts into the volume, so its front faces may be clipped away. Lights that cross
// both planes are left out because they are drawn as a quad.
bool CrossesNearOnly(const ActiveLight& light)
{
    return light.intersectsNear != 0 && light.intersectsFar == 0;
}

bool IsLocalLight(int type)
{
    return type == kLightSpot || type == kLightPoint;
}

// The light's volume or quad with the current pass and states.
void DrawLightGeometry(GfxDevice& device, const Camera& camera, const ActiveLight& active, bool quad,
                       float nearDistance)
{
    const SharedLightData& light = *active.light;
    if (quad)
    {
        // The small factor puts the quad just beyond the near plane, so that rounding does not
        // clip it.
        DrawQuadPerEye(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), nearDistance * 1.001f);
        return;
    }
    const float range = SafeDivisor(light.m_Range);
    if (light.m_Type == kLightPoint)
    {
        // Lights that cover more of the screen get the rounder icosphere; a height of exactly 0.25
        // still takes the icosahedron.
        const LightVolumeMesh which =
            active.screenRects[0].height > 0.25f ? kLightVolumeIcosphere : kLightVolumeIcosahedron;
        DrawMeshWithMatrix(GetLightVolumeMesh(which),
                           ScaleTranslate(light.m_LocalToWorld.GetPosition(), Vector3f(range, range, range)));
        return;
    }
    // The cone's half-width at its far end is the range divided by the cotangent: range 10 and
    // cotangent 2 scale x and y by 5 and z by 10.
    const float cotangent = SafeDivisor(light.m_SpotCotangent);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(range / cotangent, range / cotangent, range));
    DrawMeshWithMatrix(GetLightVolumeMesh(kLightVolumePyramid), light.m_LocalToWorld * scale);
}

// A null texture means the light is shaded without shadows. The flag separates a map made for this
// light, after which the matrices must be restored and the map released, from one the entry
// brought along, which is not released here.
struct ShadowSetup
{
    RenderTexture* texture = nullptr;
    bool renderedHere = false;
};

// Shadows of one light: the map (the entry's or rendered now) and its values. The render-path
// keywords stay set while the map is in use.
ShadowSetup SetupLightShadows(const DeferredPassTargets& targets, const DeferredLightEntry& entry, GfxDevice& device,
                              int shadowSetting, int shadowProjection, int shadowType)
{
    ShadowSetup setup;
    PassContext& context = *targets.passContext;
    const SharedLightData& light = *entry.light->light;
    // Returns before any keyword is set, so there is nothing to undo on this path.
    if (shadowSetting == 0 || (entry.shadowMap == nullptr && !entry.hasShadowCasters))
        return setup;
    // Quality setting 1 caps the shadow type at 1: a light of type 2 drops to 1 there and keeps 2
    // under a higher setting. Type 0 stays 0.
    const int effective = shadowSetting == 1 && shadowType != 0 ? 1 : shadowType;
    context.SetShadowKeywords(light.m_Type, effective, shadowProjection, 0, 1);
    // Passed to the hook to be filled. They start as identity, so an entry the hook leaves alone
    // still holds a valid matrix.
    Matrix4x4f worldToShadow[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity,
                                   Matrix4x4f::identity};
    if (entry.shadowMap != nullptr)
    {
        setup.texture = entry.shadowMap;
        if (light.m_Type == kLightPoint)
        {
            const Vector3f position = light.m_LocalToWorld.GetPosition();
            // The fourth component is the inverse range: a range of 4 gives 0.25.
            SetGlobalVector(context, "_LightPositionRange",
                            Vector4f(position.x, position.y, position.z, 1.0f / SafeDivisor(light.m_Range)));
        }
    }
    else if (s_Hooks.renderShadowMap != nullptr)
    {
        setup.texture = s_Hooks.renderShadowMap(targets, entry, worldToShadow);
        setup.renderedHere = setup.texture != nullptr;
    }
    if (setup.texture == nullptr)
    {
        // The keywords were set before it was known whether a map could be had. Left on, they
        // would select shadowed shader variants with no map to read.
        context.ClearShadowKeywords();
        return setup;
    }
    // Stores what remains of the light in full shadow: strength 0.8 gives 0.2. The pass loop
    // writes this vector again with the fade values added.
    SetBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - light.m_Shadows.m_Strength, 0.0f, 0.0f, 0.0f));
    if (light.m_Type == kLightSpot || light.m_Type == kLightDirectional)
        SetBuiltinMatrix(device, "orvix_WorldToShadow0", worldToShadow[0]);
    if (light.m_Type == kLightDirectional)
    {
        static const char* const kCascades[3] = {"orvix_WorldToShadow1", "orvix_WorldToShadow2",
                                                 "orvix_WorldToShadow3"};
        // Index 0 was written above, so the loop starts at the second matrix and the name table is
        // offset by one.
        for (int cascade = 1; cascade < 4; ++cascade)
            SetBuiltinMatrix(device, kCascades[cascade - 1], worldToShadow[cascade]);
        // Runs once the cascade matrices are in place. When it yields a texture, that one replaces
        // the map for the shading pass; otherwise the map itself is used.
        if (s_Hooks.screenSpaceShadows != nullptr)
            if (RenderTexture* screenSpace = s_Hooks.screenSpaceShadows(targets, entry, setup.texture))
                setup.texture = screenSpace;
    }
    Vector4f offsets[4];
    // Computed after the possible swap, so the offsets fit the texture that is really sampled.
    ComputeDeferredShadowOffsets(setup.texture->GetDataWidth(), setup.texture->GetDataHeight(), offsets);
    static const char* const kOffsets[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
        SetGlobalVector(context, kOffsets[i], offsets[i]);
    return setup;
}

// The accumulation buffer with the depth to test against.
void BindLightBuffer(const DeferredPassTargets& targets)
{
    // Without a light buffer the lights accumulate straight into the camera's target. An explicit
    // depth surface wins over that target's own depth in the same way.
    RenderTexture* buffer = targets.lightBuffer != nullptr ? targets.lightBuffer : targets.cameraTarget;
    RenderSurfaceHandle color = buffer != nullptr ? buffer->GetColorSurfaceHandle() : nullptr;
    RenderSurfaceHandle depth = targets.depth;
    if (depth == nullptr && targets.cameraTarget != nullptr)
        depth = targets.cameraTarget->GetDepthSurfaceHandle();
    RenderTexture* owner = buffer;
    RenderTexture::ActivateSurfaces(1, &color, depth, &owner, 0, -1, 0, 0);
}

void RenderDeferredLight(const DeferredPassTargets& targets, const DeferredLightPassInputs& inputs,
                         const DeferredLightEntry& entry, GfxDevice& device, const QualitySetting* quality)
{
    // Entries without a light and inputs without a shading material are skipped before any device
    // state changes.
    if (entry.light == nullptr || entry.light->light == nullptr || inputs.shading == nullptr)
        return;
    const ActiveLight& active = *entry.light;
    const SharedLightData& light = *active.light;
    const Camera& camera = *targets.camera;
    PassContext& context = *targets.passContext;
    Material& shading = *inputs.shading;
    // Without quality settings the shadow setting is 0, which makes SetupLightShadows return at
    // once.
    const int shadowSetting = quality != nullptr ? quality->shadows : 0;
    const int shadowProjection = quality != nullptr ? quality->shadowProjection : 1;

    // Only directional lights have shadows here: local-light shadows are not part of the build.
    int shadowType = light.m_Shadows.m_Type;
    if (light.m_Type != kLightDirectional)
        shadowType = 0;
    if (s_Hooks.setLightValues != nullptr)
        s_Hooks.setLightValues(device, context, active, quality == nullptr || quality->shadowmaskMode == 0);

    Matrix4x4f worldToLight;
    // Types with no such matrix leave the built-in as the previous light set it.
    if (ComputeDeferredWorldToLight(light, worldToLight))
        SetBuiltinMatrix(device, "orvix_WorldToLight", worldToLight);
    Texture* cookie = light.m_Cookie;
    if (cookie == nullptr && s_Hooks.defaultCookie != nullptr)
        cookie = s_Hooks.defaultCookie();
    // Set even when null: the material is shared by all the lights, and a cookie left from the
    // previous one would otherwise show up here.
    shading.SetTexture(MaterialName("_LightTexture0"), cookie);

    // This one decision drives the shader flag, the projection, the culling and the geometry,
    // which have to agree.
    const bool quad = IsDeferredLightQuad(active);
    SetGlobalFloat(context, "_LightAsQuad", quad ? 1.0f : 0.0f);
    // Area lights keep their range in a field of their own.
    const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const float safeRange = SafeDivisor(range);
    // The fourth component is the inverse squared range, so a range of 10 gives 0.01.
    SetGlobalVector(context, "_LightPos", Vector4f(position.x, position.y, position.z, 1.0f / (safeRange * safeRange)));
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    SetGlobalVector(context, "_LightDir", Vector4f(forward.x, forward.y, forward.z, 0.0f));
    SetGlobalVector(context, "_LightColor",
                    Vector4f(light.m_FinalColor.r, light.m_FinalColor.g, light.m_FinalColor.b, light.m_FinalColor.a));
    Texture* attenuation = s_Hooks.attenuationTexture != nullptr
                               ? s_Hooks.attenuationTexture()
                               : static_cast<Texture*>(GetBuiltinAttenuationTexture());
    shading.SetTexture(MaterialName("_LightTextureB0"), attenuation);

    // Has to come before BindLightBuffer, since rendering a shadow map changes the current target.
    const ShadowSetup shadows = SetupLightShadows(targets, entry, device, shadowSetting, shadowProjection, shadowType);
    if (shadows.texture != nullptr)
        shading.SetTexture(MaterialName("_ShadowMapTexture"), shadows.texture);
    if (shadows.renderedHere)
    {
        // The shadow map left its own target and matrices behind.
        device.SetViewMatrix(camera.GetWorldToCameraMatrix());
        device.SetProjectionMatrix(camera.GetProjectionMatrix());
        device.SetInvertWinding(false);
    }
    // Bound again for each light, because the shadow work of this light or the one before it may
    // have left another target active.
    BindLightBuffer(targets);

    const int passCount = GetDeferredLightPassCount(entry.passMode);
    // Without a layer table the bits are 0 and the light reaches every layer.
    const uint32_t layerBits =
        inputs.layers != nullptr ? GetLightStencilExclusionBits(active.cullingMask, *inputs.layers) : 0u;
    // Marking counts on both sides of the volume being rasterised, so neither plane may cut it. It
    // is also limited to mode 0: shading clears the mark, so a second pass would find none.
    const bool volumeMark =
        IsLocalLight(light.m_Type) && active.intersectsNear == 0 && active.intersectsFar == 0 && entry.passMode == 0;
    const float nearDistance = camera.GetProjectionNear();
    const float farDistance = camera.GetProjectionFar();

    {
        // Scoped to this light: a quad replaces the matrices, and the next light may need the
        // camera's own for its volume.
        const MatrixScope matrices(device);
        if (quad)
            SetScreenProjection(device, farDistance);
        if (volumeMark)
        {
            // Marks the pixels inside the volume with colour writes off; they are switched on
            // again before the shading passes.
            SetVolumeStencilMarkState(device, context, layerBits,
                                      kDeferredStencilGeometry | kDeferredStencilNotLightmapped);
            DrawLightGeometry(device, camera, active, quad, nearDistance);
            RestoreColorWrites(device);
        }
        const Vector4f& f = inputs.shadowFade;
        const float strength = 1.0f - light.m_Shadows.m_Strength;
        for (int pass = 0; pass < passCount; ++pass)
        {
            // Only the second pass of a two-pass light takes the other branch. There the last two
            // fade values move from the shadow data into the lightmap fade, and zeros take their
            // place.
            if (pass == 0 || entry.passMode == 0)
            {
                SetBuiltinVector(device, "orvix_LightmapFade", Vector4f(f.x, f.y, 0.0f, 0.0f));
                SetBuiltinVector(device, "_LightShadowData", Vector4f(strength, f.y, f.z, f.w));
            }
            else
            {
                SetBuiltinVector(device, "orvix_LightmapFade", f);
                SetBuiltinVector(device, "_LightShadowData", Vector4f(strength, f.y, 0.0f, 0.0f));
            }
            SetAccumulationBlendValues(shading, targets.hdr);
            shading.SetPass(0, context);
            SetAccumulationBlend(device, targets.hdr);
            const DeferredLightStencil stencil =
                GetDeferredLightPassStencil(entry.passMode, pass, layerBits, volumeMark);
            // The state and the reference come from one call and belong together: the reference
            // holds the bits that the state's read mask is compared with.
            device.SetStencilState(device.CreateStencilState(stencil.state), stencil.reference);
            // When the near plane cuts the volume, the back faces are drawn and pass where they
            // lie behind the scene's surface. Otherwise the front faces are drawn and pass where
            // they lie at or before it. Either way a pixel is shaded once and not once per face.
            const bool inside = IsLocalLight(light.m_Type) && CrossesNearOnly(active);
            int32_t cull = inside ? kCullFront : kCullBack;
            // Flipped rendering turns the quad's winding over: culling is off for it.
            if (quad && device.GetBuiltinState().invertProjection != 0)
                cull = kCullOff;
            device.SetRasterState(RasterState(device, cull));
            device.SetDepthState(DepthState(device, inside ? kCompareGreater : kCompareLessEqual));
            DrawLightGeometry(device, camera, active, quad, nearDistance);
        }
    }

    // Comes after the last pass, since the passes sample the map. A map the entry brought along is
    // not handed to the hook.
    if (shadows.renderedHere && s_Hooks.releaseShadowMap != nullptr)
    {
        // A stereo camera asks for the map to be kept even when the inputs do not.
        const bool keep = inputs.keepShadows || camera.IsStereoEnabled();
        s_Hooks.releaseShadowMap(targets, entry, shadows.texture, keep);
    }
}

// Sorts in drawing order, not in order of preference. Probes are alpha blended over one another,
// so what is drawn later covers what came before: higher importance goes last, and at equal
// importance the smaller box does. Of two boxes with volumes 1000 and 8, the one of 1000 is drawn
// first.
struct ProbeOrder
{
    bool operator()(const DeferredReflectionProbe& a, const DeferredReflectionProbe& b) const
    {
        if (a.importance != b.importance)
            return a.importance < b.importance;
        // The absolute value lets a box with a negative size compare by its real volume.
        const float volumeA = std::fabs(a.size.x * a.size.y * a.size.z);
        const float volumeB = std::fabs(b.size.x * b.size.y * b.size.z);
        return volumeA > volumeB;
    }
};
} // namespace

// Returns the live table, so a change through the reference counts from the next use on.
DeferredLightPassHooks& GetDeferredLightPassHooks()
{
    return s_Hooks;
}

// Replaces the whole table: a hook left null in the argument is switched off even if it was set
// before. The old table comes back as a copy, so a caller can put it back later.
DeferredLightPassHooks SetDeferredLightPassHooks(const DeferredLightPassHooks& hooks)
{
    const DeferredLightPassHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

// Runs the camera's own callbacks first, then the render loop's step for the same event. Without
// that step the callbacks still run.
void FireDeferredCameraEvent(Camera* camera, RenderLoopContext* context, int32_t event)
{
    if (camera == nullptr)
        return;
    camera->InvokeRenderEventCallbacks(event);
    void (*fire)(Camera&, int32_t, RenderNodeQueue&) = GetSceneRenderLoopSteps().fireCameraEvent;
    if (fire == nullptr)
        return;
    // Uses the context's queue when there is one. Otherwise a temporary queue serves for this
    // single call.
    if (context != nullptr && context->m_CommandBufferQueue != nullptr)
    {
        fire(*camera, event, *context->m_CommandBufferQueue);
        return;
    }
    RenderNodeQueue queue(kMemTempAlloc);
    fire(*camera, event, queue);
}

// Looks up just the meshes whose ID is 0 or no longer resolves, so calling it every frame is cheap
// and a destroyed mesh is found again. The index serves both as mesh and as shape, so the two
// enums must run in the same order.
void GetLightVolumeMeshes()
{
    for (int i = 0; i < kLightVolumeMeshCount; ++i)
    {
        if (s_LightVolumeMeshIDs[i] != 0 && PPtrResolveInstanceID(s_LightVolumeMeshIDs[i]) != nullptr)
            continue;
        Mesh* mesh = FindBuiltinMesh(GetLightVolumeShapeName(LightVolumeShape(i)));
        s_LightVolumeMeshIDs[i] = mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
}

// Reads the stored IDs and does no lookup by name: the result is null until GetLightVolumeMeshes
// has run, and also when the mesh has been destroyed since.
Mesh* GetLightVolumeMesh(LightVolumeMesh which)
{
    if (which < 0 || which >= kLightVolumeMeshCount || s_LightVolumeMeshIDs[which] == 0)
        return nullptr;
    Object* object = PPtrResolveInstanceID(s_LightVolumeMeshIDs[which]);
    return object != nullptr ? static_cast<Mesh*>(object) : nullptr;
}

// Forgets the IDs and leaves the meshes alone; the next GetLightVolumeMeshes looks all of them up
// anew.
void ResetLightVolumeMeshes()
{
    for (int32_t& id : s_LightVolumeMeshIDs)
        id = 0;
}

// Sets up the marking draw; the caller then draws the volume and calls RestoreColorWrites. Both
// sides are drawn, and a face hidden behind the scene flips the mark. A surface in front of the
// volume hides two faces and flips back, one behind it hides none, and one inside hides just the
// far face and stays marked. Returns the material's pass result, or -1 without a material.
int SetVolumeStencilMarkState(GfxDevice& device, PassContext& context, uint32_t layerBits, uint32_t base)
{
    Material* material = GetStencilWriteMaterial();
    const int pass = material != nullptr ? material->SetPass(0, context) : -1;
    SetBlend(device, kBlendOne, kBlendZero, 0);
    device.SetRasterState(RasterState(device, kCullOff));
    device.SetDepthState(DepthState(device, kCompareLessEqual));
    // With layer bits given, pixels whose stencil equals the reference exactly are passed over;
    // without them every pixel takes part.
    const uint8_t compare = layerBits != 0 ? kCompareNotEqual : kCompareAlways;
    // The write mask confines the inversion to the mark bit, so geometry and layer bits survive
    // it.
    device.SetStencilState(StencilState(device, true, 0xFF, kDeferredStencilVolumeMark, compare, kStencilKeep,
                                        kStencilKeep, kStencilInvert),
                           int(layerBits | base));
    return pass;
}

void RestoreColorWrites(GfxDevice& device)
{
    SetBlend(device, kBlendOne, kBlendZero, 15);
}

// Modes 0 and 1 give one pass, 2 and above give two.
int GetDeferredLightPassCount(int passMode)
{
    return passMode >= 2 ? 2 : 1;
}

// Builds the test that lets a light touch just its own pixels. Layer bits go into the read mask
// but not into the reference, so they must be clear in the pixel. With layer bits 4, an object
// that carries bit 2 reads as geometry plus 4, differs from the reference and is skipped.
DeferredLightStencil GetDeferredLightPassStencil(int passMode, int pass, uint32_t layerBits, bool volumeMark)
{
    uint32_t extra = 0;
    uint32_t readBase = kDeferredStencilGeometry;
    if (passMode == 1)
    {
        // The extra bit is in both the read mask and the reference here, so pixels without it fail
        // the test.
        extra = kDeferredStencilNotLightmapped;
        readBase = kDeferredStencilGeometry | kDeferredStencilNotLightmapped;
    }
    else if (passMode >= 2)
        extra = pass == 0 ? kDeferredStencilNotLightmapped : 0u;
    DeferredLightStencil result;
    GfxStencilState& state = result.state;
    state.stencilEnable = 1;
    state.readMask = uint8_t(layerBits | readBase);
    state.writeMask = 0xFF;
    uint8_t operation = kStencilKeep;
    result.reference = int(kDeferredStencilGeometry + extra);
    if (volumeMark)
    {
        // The mark becomes a condition and is cleared in the same draw. Zero is used for pass,
        // fail and depth fail alike, so pixels rejected for their layer lose the mark too and the
        // next volume starts without leftovers. The write mask protects the other bits.
        state.writeMask = kDeferredStencilVolumeMark;
        state.readMask = uint8_t(state.readMask | kDeferredStencilVolumeMark);
        result.reference |= int(kDeferredStencilVolumeMark);
        operation = kStencilZero;
    }
    for (uint8_t* face : {state.front, state.back})
    {
        face[0] = kCompareEqual;
        face[1] = operation;
        face[2] = operation;
        face[3] = operation;
    }
    return result;
}

// Builds the matrix that takes world positions to cookie coordinates. Returns false and leaves the
// output alone for types that have none.
bool ComputeDeferredWorldToLight(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f translate;
    // Moves coordinates centred on the light from -0.5..0.5 to 0..1, the range of a texture.
    translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    switch (light.m_Type)
    {
    case kLightPoint:
        // A point light needs no projection, just positions relative to the light.
        out = light.m_WorldToLocal;
        return true;
    case kLightDirectional:
    {
        // One cookie spans the cookie size: with size 10, a point 5 units to the side lands on 0.5
        // + 0.5 = 1.0, the edge. Depth along the light is scaled to 0, as it has no influence on
        // the cookie.
        const float inverse = 1.0f / SafeDivisor(light.m_CookieSize);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverse, inverse, 0.0f));
        out = translate * scale * light.m_WorldToLocal;
        return true;
    }
    case kLightSpot:
    {
        Matrix4x4f perspective;
        perspective.SetPerspectiveCotan(light.m_SpotCotangent, 0.0f, SafeDivisor(light.m_Range));
        Matrix4x4f scale;
        // Halving x and y puts the edge of the cone at 0.5 from the centre after the divide by w,
        // so the translation brings it to 0 or 1.
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        out = translate * perspective * scale * light.m_WorldToLocal;
        return true;
    }
    default:
        return false;
    }
}

void ComputeDeferredShadowOffsets(int width, int height, Vector4f offsets[4])
{
    // Half a texel of the map, about 0.00049 for a width of 1024. A size of 0 counts as 1 to avoid
    // dividing by zero.
    const float x = 0.5f / float(std::max(width, 1));
    const float y = 0.5f / float(std::max(height, 1));
    offsets[0] = Vector4f(-x, -y, 0.0f, 0.0f);
    offsets[1] = Vector4f(x, -y, 0.0f, 0.0f);
    offsets[2] = Vector4f(-x, y, 0.0f, 0.0f);
    offsets[3] = Vector4f(x, y, 0.0f, 0.0f);
}

// Directional lights have no volume, and one that crosses both planes has neither its front nor
// its back fully in view, so a full-screen quad stands in.
bool IsDeferredLightQuad(const ActiveLight& light)
{
    // The shared data decides when present; the active light's own type is the fallback.
    const int type = light.light != nullptr ? light.light->m_Type : light.type;
    return type == kLightDirectional || (light.intersectsNear != 0 && light.intersectsFar != 0);
}

// Draws a rectangle given in fractions of the screen and sends each corner's world position along
// as its texture coordinate. The vertices are meant for the matrices of SetScreenProjection, so
// that has to be called first.
void DrawQuadPerEye(GfxDevice& device, const Camera& camera, const Rectf& rect, float depth)
{
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const bool orthographic = camera.GetOrthographic();
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    // The scale is guarded by magnitude and then gets its sign back, because a flipped projection
    // has a negative one.
    const float p0 = SafeDivisor(std::fabs(projection[0])) * (projection[0] < 0.0f ? -1.0f : 1.0f);
    const float p5 = SafeDivisor(std::fabs(projection[5])) * (projection[5] < 0.0f ? -1.0f : 1.0f);
    device.ImmediateBegin(kPrimitiveQuads, kPositionAndUV);
    for (const auto& corner : corners)
    {
        // The corner in view space at the depth, then in the world.
        const float ndcX = corner[0] * 2.0f - 1.0f;
        const float ndcY = corner[1] * 2.0f - 1.0f;
        // Undoes the projection by hand, with the off-centre terms included. For a perspective
        // scale of 1 and no offset, the right edge at depth 0.3 gives x = 0.3. An orthographic x
        // does not depend on depth: a scale of 0.1 gives 10.
        Vector3f view;
        if (orthographic)
            view = Vector3f((ndcX - projection[12]) / p0, (ndcY - projection[13]) / p5, -depth);
        else
            view = Vector3f((ndcX + projection[8]) * depth / p0, (ndcY + projection[9]) * depth / p5, -depth);
        const Vector3f world = cameraToWorld.MultiplyPoint3(view);
        // The coordinate has to be set before the vertex it belongs to, since the vertex call
        // completes the corner.
        device.ImmediateTexCoord(0, world.x, world.y, world.z);
        device.ImmediateVertex(corner[0], corner[1], -depth);
    }
    device.ImmediateEnd();
}

// Draws the default reflection first and blends the probes over it in ProbeOrder. Returns null
// without having drawn when an input, the device or the texture is missing. The texture is a frame
// temporary, so callers must not keep it beyond the frame.
RenderTexture* RenderDeferredReflections(const DeferredPassTargets& targets, Material& reflections)
{
    if (targets.camera == nullptr || targets.passContext == nullptr || !IsGfxDevicePresent())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *targets.camera;
    PassContext& context = *targets.passContext;
    // Without a camera target the size is -1, which asks for the camera's own.
    const int width = targets.cameraTarget != nullptr ? targets.cameraTarget->GetDataWidth() : -1;
    const int height = targets.cameraTarget != nullptr ? targets.cameraTarget->GetDataHeight() : -1;
    RenderTexture* texture =
        GetDeferredFrameTexture(kDeferredReflectionsTexture, width, height, 0,
                                GetCameraColorFormat(targets.hdr, true, 0), 0, "Deferred Reflections");
    if (texture == nullptr)
        return nullptr;

    RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    RenderSurfaceHandle depth =
        targets.cameraTarget != nullptr ? targets.cameraTarget->GetDepthSurfaceHandle() : nullptr;
    // An explicit depth surface wins over the camera target's. It is bound because the draws below
    // rely on its depth and stencil contents.
    if (targets.depth != nullptr)
        depth = targets.depth;
    RenderTexture::ActivateSurfaces(1, &color, depth, &texture, 0, -1, 0, 0);
    // Clears colour and leaves depth and stencil alone, so pixels that no reflection reaches stay
    // at zero.
    device.Clear(kClearTargetColor, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetInvertWinding(false);
    FireDeferredCameraEvent(targets.camera, targets.context, kCameraEventBeforeReflections);

    // Pushed slightly past the near plane, both for placing the quads and for the crossing test of
    // the probes.
    const float nearDistance = camera.GetProjectionNear() * 1.001f;
    const float farDistance = camera.GetProjectionFar();
    const Vector3f cameraPosition = camera.GetPosition();
    const Vector3f viewDirection = ViewDirection(camera);
    const DeviceRasterState* cullFront = RasterState(device, kCullFront);
    const DeviceRasterState* cullBack = RasterState(device, kCullBack);
    const DeviceDepthState* depthGreater = DepthState(device, kCompareGreater);
    const DeviceDepthState* depthAlways = DepthState(device, kCompareAlways);
    const DeviceDepthState* depthLessEqual = DepthState(device, kCompareLessEqual);
    const DeviceStencilState* disabled = DisabledStencil(device);
    device.SetStencilState(disabled, 0);
    const DeviceStencilState* geometryOnly = StencilState(device, true, kDeferredStencilGeometry, 0xFF, kCompareEqual,
                                                          kStencilKeep, kStencilKeep, kStencilKeep);
    // Shades marked pixels and zeroes the mark as it goes, so that overlapping probes do not see
    // one another's marks.
    const DeviceStencilState* markedOnly =
        StencilState(device, true, kDeferredStencilGeometry | kDeferredStencilVolumeMark, kDeferredStencilVolumeMark,
                     kCompareEqual, kStencilZero, kStencilZero, kStencilZero);
    const float infinity = INFINITY;

    // The default reflection under everything.
    Vector4f decode(1.0f, 1.0f, 0.0f, 0.0f);
    // Starts as true, so the default is drawn only if the hook clears it.
    bool fallback = true;
    Texture* defaultCube = s_Hooks.defaultReflection != nullptr ? s_Hooks.defaultReflection(decode, fallback) : nullptr;
    SetBuiltinCube(device, defaultCube);
    SetBuiltinVector(device, "orvix_SpecCube0_HDR", decode);
    // An infinite box, since the default reflection is not tied to a place.
    SetBuiltinVector(device, "orvix_SpecCube0_BoxMax", Vector4f(infinity, infinity, infinity, 1.0f));
    SetBuiltinVector(device, "orvix_SpecCube0_BoxMin", Vector4f(-infinity, -infinity, -infinity, 1.0f));
    SetBuiltinVector(device, "orvix_SpecCube0_ProbePosition", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SetBuiltinVector(device, "orvix_SpecCube1_ProbePosition", Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    SetGlobalFloat(context, "_LightAsQuad", 1.0f);
    reflections.SetFloat(MaterialName("_SrcBlend"), float(kBlendOne));
    reflections.SetFloat(MaterialName("_DstBlend"), float(kBlendZero));
    if (defaultCube != nullptr && !fallback)
    {
        const MatrixScope matrices(device);
        SetScreenProjection(device, farDistance);
        reflections.SetPass(0, context);
        SetBlend(device, kBlendOne, kBlendZero, 15);
        // The quad lies near the camera, so its depth says nothing about the scene; the stencil
        // alone picks the pixels.
        device.SetDepthState(depthAlways);
        device.SetStencilState(geometryOnly, int(kDeferredStencilGeometry));
        DrawQuadPerEye(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), nearDistance);
    }

    dynamic_array<DeferredReflectionProbe> probes(kMemTempAlloc);
    if (s_Hooks.visibleReflectionProbes != nullptr)
        s_Hooks.visibleReflectionProbes(targets, probes);
    // Stable, so probes equal in importance and volume keep the order in which the hook gave them.
    std::stable_sort(probes.begin(), probes.end(), ProbeOrder());
    reflections.SetFloat(MaterialName("_SrcBlend"), float(kBlendSrcAlpha));
    reflections.SetFloat(MaterialName("_DstBlend"), float(kBlendOneMinusSrcAlpha));
    // Looked up only when there are probes. If it is missing, the box draws do nothing while quads
    // still work.
    Mesh* cube = probes.empty() ? nullptr : FindBuiltinMesh(GetLightVolumeShapeName(kLightVolumeShapeCube));
    for (const DeferredReflectionProbe& probe : probes)
    {
        const Vector3f extents(std::fabs(probe.size.x) * 0.5f, std::fabs(probe.size.y) * 0.5f,
                               std::fabs(probe.size.z) * 0.5f);
        const float blend = probe.blendDistance;
        // The drawn box is larger than the probe's by the blend distance on every side, which
        // leaves room to fade out. Size 10 with blend 1 gives extents of 5, grown to 6, and a cube
        // scaled by 12; the shader still receives the box of 5.
        const Vector3f grown(extents.x + blend, extents.y + blend, extents.z + blend);
        const Matrix4x4f model = ScaleTranslate(probe.center, Vector3f(grown.x * 2.0f, grown.y * 2.0f, grown.z * 2.0f));
        // The radius of a sphere around the grown box. It makes the plane tests independent of the
        // view angle, at the price of sometimes reporting a crossing the box itself does not have.
        const float radius = std::sqrt(Dot(grown, grown));
        const Vector3f toCenter(probe.center.x - cameraPosition.x, probe.center.y - cameraPosition.y,
                                probe.center.z - cameraPosition.z);
        const float distance = Dot(toCenter, viewDirection);

        SetBuiltinCube(device, probe.texture);
        SetBuiltinVector(device, "orvix_SpecCube0_HDR", probe.decode);
        SetBuiltinVector(
            device, "orvix_SpecCube0_BoxMax",
            Vector4f(probe.center.x + extents.x, probe.center.y + extents.y, probe.center.z + extents.z, 1.0f));
        SetBuiltinVector(
            device, "orvix_SpecCube0_BoxMin",
            Vector4f(probe.center.x - extents.x, probe.center.y - extents.y, probe.center.z - extents.z, 1.0f));
        SetBuiltinVector(
            device, "orvix_SpecCube0_ProbePosition",
            Vector4f(probe.position.x, probe.position.y, probe.position.z, probe.boxProjection ? 1.0f : 0.0f));
        // Kept at 0.001 or more, so a probe without a blend distance does not hand the shader a
        // zero.
        SetBuiltinVector(device, "orvix_SpecCube1_ProbePosition", Vector4f(0.0f, 0.0f, 0.0f, std::max(blend, 0.001f)));

        // With the far plane at 1000, a centre 995 away and a radius of 10, 999 is below 1005 and
        // the box counts as crossing.
        const bool crossesFar = 0.999f * farDistance <= distance + radius;
        const bool crossesNear = nearDistance >= distance - radius;
        const bool quad = crossesFar && crossesNear;
        // Wholly between the planes, which is what the stencil marking needs: both sides of the
        // box are then drawn.
        const bool inside = !crossesFar && !crossesNear;
        if (inside)
        {
            SetVolumeStencilMarkState(device, context, 0, kDeferredStencilGeometry);
            DrawMeshWithMatrix(cube, model);
            RestoreColorWrites(device);
        }
        SetGlobalFloat(context, "_LightAsQuad", quad ? 1.0f : 0.0f);
        // Applied after the marking, which put its own material pass on the device. The blend
        // follows for the same reason.
        reflections.SetPass(0, context);
        SetBlend(device, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 15);
        if (quad)
        {
            const MatrixScope matrices(device);
            SetScreenProjection(device, farDistance);
            // Flipped rendering reverses the quad's winding, and back-face culling would then drop
            // it.
            device.SetRasterState(device.GetBuiltinState().invertProjection != 0 ? RasterState(device, kCullOff)
                                                                                 : cullBack);
            device.SetDepthState(depthAlways);
            device.SetStencilState(geometryOnly, int(kDeferredStencilGeometry));
            DrawQuadPerEye(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), nearDistance);
            device.SetRasterState(cullBack);
            continue;
        }
        // The same choice as for the lights: back faces behind the scene when the near plane cuts
        // the box, front faces otherwise.
        device.SetRasterState(crossesNear ? cullFront : cullBack);
        device.SetDepthState(crossesNear ? depthGreater : depthLessEqual);
        if (inside)
            device.SetStencilState(markedOnly, int(kDeferredStencilGeometry | kDeferredStencilVolumeMark));
        else
            device.SetStencilState(geometryOnly, int(kDeferredStencilGeometry));
        DrawMeshWithMatrix(cube, model);
    }

    // Stencil testing goes off before the event, so that what the callbacks draw is not cut to the
    // last probe's pixels.
    device.SetStencilState(disabled, 0);
    FireDeferredCameraEvent(targets.camera, targets.context, kCameraEventAfterReflections);
    return texture;
}

void CompositeDeferredReflections(const DeferredPassTargets& targets, Material* reflections,
                                  RenderTexture* reflectionTexture)
{
    // The composite is the material's second pass, so a material with fewer than two cannot be
    // used.
    if (reflections == nullptr || reflections->GetPassCount() < 2 || targets.camera == nullptr ||
        targets.passContext == nullptr || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    PassContext& context = *targets.passContext;
    SetAccumulationBlendValues(*reflections, targets.hdr);
    SetGlobalTexture(context, "_CameraReflectionsTexture", reflectionTexture);
    SetGlobalFloat(context, "_LightAsQuad", 1.0f);
    // The reflection texture is about to be sampled, so it must no longer be the target; the light
    // buffer takes its place.
    BindLightBuffer(targets);
    const MatrixScope matrices(device);
    SetScreenProjection(device, targets.camera->GetProjectionFar());
    reflections->SetPass(1, context);
    SetAccumulationBlend(device, targets.hdr);
    device.SetStencilState(DisabledStencil(device), 0);
    device.SetDepthState(DepthState(device, kCompareAlways));
    // The quad covers the whole target with depth and stencil tests off, so every pixel receives
    // its reflection value.
    DrawQuadPerEye(device, *targets.camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f),
                   targets.camera->GetProjectionNear() * 1.001f);
}

// Draws the additional lights first and the main light last, then resets what they changed so that
// the passes after it start from known states.
void RenderDeferredLights(const DeferredPassTargets& targets, const DeferredLightPassInputs& inputs)
{
    if (targets.camera == nullptr || targets.passContext == nullptr || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    PassContext& context = *targets.passContext;
    const QualitySettings* settings = TryGetQualitySettings();
    // An empty settings list counts as no settings, because there is no current entry to point at.
    const QualitySetting* quality =
        settings != nullptr && !settings->m_QualitySettings.empty() ? &settings->GetCurrent() : nullptr;
    // Must run before the lights, since drawing them only reads the stored mesh IDs.
    GetLightVolumeMeshes();
    if (targets.normals != nullptr)
    {
        SetGlobalTexture(context, "_CameraNormalsTexture", targets.normals);
        SetGlobalTexture(context, "_LastCameraNormalsTexture", targets.normals);
    }
    const bool wireframe = device.GetWireframe();
    // Volumes and quads have to be filled to cover their pixels. The old value is put back at the
    // very end.
    device.SetWireframe(false);
    device.SetInvertWinding(false);
    const DeviceStencilState* disabled = DisabledStencil(device);
    {
        // Also covers the event, so matrices changed by its callbacks are undone along with those
        // of the lights.
        const MatrixScope matrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        FireDeferredCameraEvent(targets.camera, targets.context, kCameraEventBeforeLighting);
        if (inputs.lights != nullptr)
        {
            for (const DeferredLightEntry& entry : inputs.lights->additional)
                RenderDeferredLight(targets, inputs, entry, device, quality);
            if (inputs.lights->hasMainLight)
                RenderDeferredLight(targets, inputs, inputs.lights->mainLight, device, quality);
        }
    }
    // A shadowed light leaves its keywords on while its map is in use, so they are cleared once
    // after the last light.
    context.ClearShadowKeywords();
    // Stencil, culling and blending are reset before the event below, so its callbacks do not
    // inherit the last light's states.
    device.SetStencilState(disabled, 0);
    device.SetRasterState(RasterState(device, kCullBack));
    RestoreColorWrites(device);
    FireDeferredCameraEvent(targets.camera, targets.context, kCameraEventAfterLighting);
    device.SetWireframe(wireframe);
}
