// The light pre-pass path's lights: each light's values, shadows, stencil test and shape drawn into
// the light buffer, and the lighting material.
#include "Runtime/Graphics/Camera/RenderLoops/LegacyDeferredLighting.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightList.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/PrePassTargets.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// The lighting material, kept in step with the graphics settings; held by instance ID, so that a
// material destroyed meanwhile is made again, and forgotten at clean-up.
int32_t s_LightingMaterialID = 0;

// Builds both state blocks from their defaults and changes just the fields given here, then sets
// them on the device. RenderPrePassLight calls it after SetPass, so these values are the ones in
// force when the shape is drawn.
void SetPrePassRasterAndDepth(GfxDevice& device, int32_t cull, bool depthWrite, uint8_t depthFunc)
{
    GfxRasterState raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = depthWrite ? 1 : 0;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

// The shared record's type wins over the copy in the active light; the copy counts only when there
// is no record. The helpers here ask this function, so they agree on the shape, the cookie and the
// shadow handling of a light.
int32_t TypeOfActiveLight(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_Type : light.type;
}

// The quads' transform, set before their pass is applied (the pass takes the matrices with it):
// an orthographic view of the unit square. Undone by PopTransformState.
void PushLightQuadTransform(GfxDevice& device)
{
    // Pushed first, because the three matrix writes below would otherwise overwrite the camera's
    // transforms. A caller must pair it with one PopTransformState, also when the draw in between
    // is skipped.
    PushTransformState();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

// Anything but a point or spot light has no volume mesh here and is a quad whatever forceQuad
// says. A point light gives false with forceQuad off and true with it on.
bool IsDrawnAsQuad(const ActiveLight& light, bool forceQuad)
{
    const int32_t type = TypeOfActiveLight(light);
    return (type != kLightSpot && type != kLightPoint) || forceQuad;
}

// Directional lights and forced ones as quads; point lights as a sphere, spot lights as a pyramid.
// False when nothing could be drawn (no light record or no mesh).
bool DrawPrePassLightShape(GfxDevice& device, const Camera& camera, const ActiveLight& light, bool forceQuad,
                           int channels)
{
    // This has to agree with the caller's own IsDrawnAsQuad test, which decides whether the quad
    // transform was pushed. The mark draw passes forceQuad false and is made for point and spot
    // lights alone, so it never takes this branch.
    if (IsDrawnAsQuad(light, forceQuad))
    {
        // The depth lies a thousandth beyond the near distance, so that the quad is not cut off by
        // the near plane: a near distance of 0.3 gives 0.3003.
        DrawQuadPerEye(device, camera, light.screenRects[0], camera.GetProjectionNear() * 1.001f);
        return true;
    }
    const SharedLightData* data = light.light;
    if (data == nullptr)
        return false;
    // Called for its effect before either mesh is looked up; its result is not used.
    GetLightVolumeMeshes();
    Matrix4x4f matrix;
    Mesh* mesh;
    if (TypeOfActiveLight(light) == kLightPoint)
    {
        // The light's height on screen picks the mesh: above 0.25 the rounder icosphere, at 0.25
        // or less the icosahedron with its fewer triangles.
        mesh =
            GetLightVolumeMesh(light.screenRects[0].height > 0.25f ? kLightVolumeIcosphere : kLightVolumeIcosahedron);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(light.range, light.range, light.range));
        Matrix4x4f translate;
        translate.SetTranslate(light.position);
        // Scale is applied first and the move second, so the range does not stretch the position.
        // A sphere needs no rotation, which is why the light's own matrix is not used here.
        matrix = translate * scale;
    }
    else
    {
        mesh = GetLightVolumeMesh(kLightVolumePyramid);
        // The cotangent is kept at or above a small minimum because it divides the range below,
        // and a zero would give an infinite scale.
        const float cot = std::max(data->m_SpotCotangent, kDeferredMinDivisor);
        Matrix4x4f scale;
        // Across the axis the pyramid grows by range / cot, along it by the range. With range 10
        // and cotangent 2 the scale is (5, 5, 10); with cotangent 1 it is (10, 10, 10).
        scale.SetScale(Vector3f(light.range / cot, light.range / cot, light.range));
        // The light's matrix supplies both rotation and position, so the pyramid follows the
        // spot's aim.
        matrix = data->m_LocalToWorld * scale;
    }
    if (mesh == nullptr)
        return false;
    // The channels come from the pass or mark state applied just before; callers check that they
    // are not negative before they get here.
    DrawMeshNow(uint32_t(channels), *mesh, 0, matrix, 0);
    return true;
}

// The light's cookie, else the spot lights' default one.
void SetPrePassLightCookie(PrePassContext& prepass, const ActiveLight& light)
{
    const int nameID = GetPropertyNameID("_LightTexture0");
    if (nameID == -1)
        return;
    // Both the flag and a nonzero texture ID are needed; a light with the flag but ID 0 is handled
    // as one without a cookie.
    if (light.hasCookie != 0 && light.cookie.m_TextureID != 0)
        prepass.passContext->GetProperties().SetTextureByID(nameID, light.cookie.m_TextureID, 2, 0);
    else if (TypeOfActiveLight(light) == kLightSpot && prepass.lightTextures.defaultSpotCookie != nullptr)
        SetPrePassTexture(*prepass.passContext, nameID, prepass.lightTextures.defaultSpotCookie);
}

// Lightmapping mode of a light's record: 0 realtime, 1 mixed, 2 baked.
int LightmappingMode(const ActiveLight& light)
{
    // Out-of-range values are pulled to the nearest mode, so -1 becomes 0 and 7 becomes 2. The
    // mode selects the pass count and the stencil test, which are defined for these three.
    return std::clamp(light.bakeType, 0, 2);
}

bool PrePassUsesCascades()
{
    const GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return false;
    // The tier is clamped because it indexes m_TierSettings directly; a value below 0 reads the
    // first tier and one past the end reads the last.
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return settings->m_TierSettings[tier].useCascadedShadowMaps;
}
} // namespace

// Drops the ID alone and destroys nothing. The next GetPrePassLightingMaterial then passes an
// empty slot and stores whatever material it gets back.
void ForgetPrePassLightingMaterial()
{
    s_LightingMaterialID = 0;
}

Material* GetPrePassLightingMaterial()
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    // The ID is resolved on every call instead of keeping a pointer, so a destroyed material shows
    // up as null here and not as a dangling pointer.
    Material* slot =
        s_LightingMaterialID != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(s_LightingMaterialID)) : nullptr;
    Material* material = GetBuiltinShaderMaterial(settings->m_LegacyDeferred, slot, 2);
    // Stored each time, since the call above may hand back a different material from the one in
    // the slot. A null result resets the ID to 0.
    s_LightingMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Adds one light to the light buffer in a fixed order: buffer, light values, shadow map, optional
// stencil mark, then the lighting passes, and last the release of the textures it took. The buffer
// is passed by reference, so the first light makes it and later lights add to the same one.
void RenderPrePassLight(PrePassContext& prepass, PrePassLightEntry& entry, Material& material,
                        RenderTexture* cameraTarget, RenderTexture*& lightBuffer, bool forwardShadows)
{
    RenderLoopContext& context = *prepass.context;
    Camera& camera = *context.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassContext& passContext = *prepass.passContext;
    const ActiveLight& light = *entry.light;
    const bool hdr = prepass.hdr;

    if (lightBuffer == nullptr)
    {
        lightBuffer = GetDeferredFrameTexture(kPrePassLightBufferBuiltin, -1, -1, 0,
                                              hdr ? device.GetDefaultHDRRenderTextureFormat()
                                                  : device.GetDefaultRenderTextureFormat(),
                                              0, "Light Buffer");
        if (lightBuffer != nullptr)
        {
            ActivatePrePassTarget(lightBuffer, cameraTarget, 0);
            // The clear value stands for no light and depends on the buffer's kind: 0 with HDR, 1
            // without. It has to match the material pass chosen further down by the same flag.
            const float clear = hdr ? 0.0f : 1.0f;
            ClearRenderTarget(kClearTargetColor, ColorRGBA(clear, clear, clear, clear), 0, passContext, 1.0f);
        }
    }
    // Repeated for each light, because the previous light may have left another target active.
    ActivatePrePassTarget(lightBuffer, cameraTarget, 0);

    SetLightKeyword(light, passContext);
    GfxDeviceState& builtins = device.GetBuiltinState();
    int worldToLight = -1;
    // The matrix is written straight into the device's built-in state. Without a shared record, or
    // when the parameter has no valid index, the slot is left as it was.
    if (light.light != nullptr && FindBuiltinMatrixParam("orvix_WorldToLight", &worldToLight) && worldToLight >= 0)
        ComputeDeferredWorldToLight(*light.light, builtins.matrices[worldToLight]);
    SetPrePassLightCookie(prepass, light);

    const int32_t type = TypeOfActiveLight(light);
    const SharedLightData* data = light.light;
    const bool asQuad = IsDeferredLightQuad(light);
    SetPrePassVector(passContext, GetPropertyNameID("_LightAsQuad"), Vector4f(asQuad ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));
    // Area lights carry their own range in the shared record; other types use the active light's.
    const float range = type == kLightArea && data != nullptr ? data->m_AreaRange : light.range;
    // The fourth component is the inverse squared range, so a shader can scale a squared distance
    // without a division: range 10 gives 0.01. A range of 0 gives 0 instead of dividing by zero.
    SetPrePassVector(
        passContext, GetPropertyNameID("_LightPos"),
        Vector4f(light.position.x, light.position.y, light.position.z, range != 0.0f ? 1.0f / (range * range) : 0.0f));
    Vector3f direction(0.0f, 0.0f, 1.0f);
    // Elements 8 to 10 are the matrix's third column, the light's forward axis in world space. A
    // light without a record points along +Z.
    if (data != nullptr)
        direction = Vector3f(data->m_LocalToWorld[8], data->m_LocalToWorld[9], data->m_LocalToWorld[10]);
    SetPrePassVector(passContext, GetPropertyNameID("_LightDir"),
                     Vector4f(direction.x, direction.y, direction.z, 0.0f));
    // A light without a shared record is drawn with black.
    const ColorRGBA color = data != nullptr ? data->m_FinalColor : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    SetPrePassVector(passContext, GetPropertyNameID("_LightColor"), Vector4f(color.r, color.g, color.b, color.a));
    if (prepass.lightTextures.attenuation != nullptr)
        SetPrePassTexture(passContext, GetPropertyNameID("_LightTextureB0"), prepass.lightTextures.attenuation);

    // Shadows.
    const PrePassQualityShadows quality = GetPrePassQualityShadows();
    const float strength = data != nullptr ? data->m_Shadows.m_Strength : 1.0f;
    bool shadowed = false;
    bool renderedNow = false;
    // Shadows need the quality setting and a source: culling data to render a map from, or a map
    // that was already rendered. Otherwise the keywords left by the previous light are cleared in
    // the else branch.
    if (quality.shadows != 0 && (entry.cullingData != nullptr || entry.cached != nullptr))
    {
        // Quality value 1 turns any nonzero shadow type into 1, so a light of type 2 is handled as
        // type 1. At other nonzero qualities the light's own type is kept, and a light without a
        // record gets 0.
        const int shadowType = quality.shadows == 1 && data != nullptr && data->m_Shadows.m_Type != 0
                                   ? 1
                                   : (data != nullptr ? data->m_Shadows.m_Type : 0);
        // Set before the map is known to exist, so each failure below has to clear these keywords
        // again; otherwise the passes would sample a shadow map that was not bound.
        passContext.SetShadowKeywords(type, shadowType, quality.shadowProjection, type == kLightDirectional ? 1 : 0, 0);
        device.SetViewMatrix(context.m_WorldToCamera);
        device.SetStencilState(PrePassStencilOff(device), 0);
        const ForwardShadowHooks& hooks = GetForwardShadowHooks();
        if (entry.cached != nullptr)
        {
            // A cached map is used with the values it was rendered with. As renderedNow stays
            // false, the code below neither adds it to the cache again nor marks it for release.
            entry.values = *entry.cached;
            entry.shadowMap = entry.cached->shadowMap;
        }
        else if (hooks.renderShadowMap != nullptr)
        {
            entry.shadowMap = hooks.renderShadowMap(context, light, entry.cullingData, entry.values);
            renderedNow = entry.shadowMap != nullptr;
        }
        if (entry.shadowMap == nullptr)
            passContext.ClearShadowKeywords();
        else
        {
            shadowed = true;
            // Written before the screen-space map is made, so that its hook already finds the
            // strength. A strength of 0.8 gives 0.2, the light left in full shadow. The pass loop
            // writes this vector again with the fade values.
            WriteBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, 0.0f, 0.0f, 0.0f));
            int worldToShadow = -1;
            if (FindBuiltinMatrixParam("orvix_WorldToShadow0", &worldToShadow) && worldToShadow >= 0)
                builtins.matrices[worldToShadow] = entry.values.worldToShadow[0];
            // Here the fourth component is the plain inverse range, not the squared one of
            // _LightPos: range 4 gives 0.25 here and 0.0625 there.
            if (type == kLightPoint)
                WriteBuiltinVector(device, "_LightPositionRange",
                                   Vector4f(light.position.x, light.position.y, light.position.z,
                                            light.range != 0.0f ? 1.0f / light.range : 0.0f));
            RenderTexture* texture = entry.shadowMap;
            // A directional map is first resolved to a screen-space texture when it was rendered
            // just now or when the camera is stereo. A cached one without stereo is bound
            // directly.
            if (type == kLightDirectional && (entry.cached == nullptr || camera.IsStereoEnabled()))
            {
                RenderTexture* screen =
                    hooks.renderScreenSpaceShadowMap != nullptr
                        ? hooks.renderScreenSpaceShadowMap(context, light, entry, quality.shadowProjection, passContext)
                        : nullptr;
                // Without a screen-space result the light is drawn unshadowed. The shadow map
                // itself stays in the entry, so the keep-or-release step below still deals with
                // it.
                if (screen == nullptr)
                {
                    passContext.ClearShadowKeywords();
                    shadowed = false;
                }
                else
                {
                    texture = screen;
                    entry.screenSpaceShadows = screen;
                }
            }
            if (shadowed)
            {
                Vector4f offsets[4];
                // Taken from the texture that is really sampled, which is the screen-space one
                // where it replaced the shadow map, because the offsets depend on its size in
                // texels.
                GetShadowTexelOffsets(texture->GetDataWidth(), texture->GetDataHeight(), offsets);
                const char* names[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
                for (int i = 0; i < 4; ++i)
                    WriteBuiltinVector(device, names[i], offsets[i]);
                SetPrePassTexture(passContext, GetPropertyNameID("_ShadowMapTexture"), texture);
            }
            if (renderedNow)
            {
                // A new map is worth keeping when something draws with it again: the other eye in
                // stereo, or forward shadows. For forward shadows a directional map is kept only
                // if the tier uses cascades, while point and spot maps are kept either way.
                const bool keep = camera.IsStereoEnabled() ||
                                  (forwardShadows && (PrePassUsesCascades() || type != kLightDirectional));
                // The record is a copy of the values plus the map pointer, which the reuse branch
                // above reads back as one unit.
                CachedShadowMap record = entry.values;
                record.shadowMap = entry.shadowMap;
                // Ownership is settled here: if Add succeeds the map stays with the cache, and in
                // the other cases this entry releases it after its passes. Add runs only when the
                // map is to be kept and a cache exists.
                if (!keep || context.m_ShadowMapCache == nullptr ||
                    !context.m_ShadowMapCache->Add(record, data != nullptr ? data->m_LightInstanceID : 0))
                    entry.releaseMap = true;
            }
        }
        // Rendering shadow maps changes the target and the matrices, so the light buffer and the
        // camera's view and projection are set again before the light is drawn.
        ActivatePrePassTarget(lightBuffer, cameraTarget, 0);
        const CameraRenderState state = camera.GetRenderState();
        device.SetViewMatrix(state.worldToCamera);
        device.SetProjectionMatrix(state.projection);
    }
    else
        passContext.ClearShadowKeywords();

    // Passes.
    const int mode = LightmappingMode(light);
    const int passCount = GetDeferredLightPassCount(mode);
    const uint32_t excluded = GetLightStencilExclusionBits(light.cullingMask, prepass.layers);
    const bool pointOrSpot = type == kLightPoint || type == kLightSpot;
    // With the camera's near plane inside the volume its front faces may be clipped away, so the
    // passes below draw the back faces instead.
    const bool insideVolume = pointOrSpot && light.intersectsNear != 0 && light.intersectsFar == 0;
    // Marking needs the volume clear of both the near and the far plane, as a cut volume would
    // leave gaps in the mark. Only mode 0 uses it.
    const bool volumeMark = pointOrSpot && mode == 0 && light.intersectsNear == 0 && light.intersectsFar == 0;
    const Vector4f fade = prepass.lightmapFade;
    const bool quad = IsDrawnAsQuad(light, asQuad);
    // The passes test the mark only where it was drawn: without the stencil-write shader or the
    // light's mesh they light the whole shape as any other light.
    bool marked = false;
    if (volumeMark)
    {
        const int channels = SetVolumeStencilMarkState(device, passContext, excluded, 0xC0u);
        if (channels >= 0)
            marked = DrawPrePassLightShape(device, camera, light, false, channels);
        // Done whether or not the mark was drawn, so the passes below can write color again.
        RestoreColorWrites(device);
    }
    for (int pass = 0; pass < passCount; ++pass)
    {
        const bool first = pass == 0;
        // Mode 0 and the first pass of the other modes use the shadow fade and a zeroed lightmap
        // fade. A later pass of mode 1 or 2 swaps them: full lightmap fade, and no z and w in the
        // shadow data.
        if (first || mode == 0)
        {
            WriteBuiltinVector(device, "orvix_LightmapFade", Vector4f(fade.x, fade.y, 0.0f, 0.0f));
            WriteBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, fade.y, fade.z, fade.w));
        }
        else
        {
            WriteBuiltinVector(device, "orvix_LightmapFade", fade);
            WriteBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, fade.y, 0.0f, 0.0f));
        }
        if (quad)
            PushLightQuadTransform(device);
        // Pass 1 serves the HDR buffer and pass 0 the other. The raster, depth and stencil states
        // are set after this call, so that applying the pass cannot replace them.
        const int channels = material.SetPass(hdr ? 1 : 0, passContext);
        // Inside the volume, back faces with a greater test light the surfaces in front of the
        // volume's far side. Otherwise front faces with a less-or-equal test light those behind
        // its near side.
        if (insideVolume)
            SetPrePassRasterAndDepth(device, kPrePassCullFront, false, kPrePassCompareGreater);
        else
            SetPrePassRasterAndDepth(device, kPrePassCullBack, false, kPrePassCompareLessEqual);
        // Mode 2 reads the no-lightmap bit too: its first pass lights the objects without a
        // lightmap, its second the others, so every pixel is lit once.
        DeferredLightStencil stencil = GetDeferredLightPassStencil(mode, pass, excluded, marked);
        if (mode == 2)
            stencil.state.readMask |= kPrePassStencilNoLightmap;
        device.SetStencilState(device.CreateStencilState(stencil.state), stencil.reference);
        // A negative value means that the pass could not be set, and the draw is skipped. The
        // transform is still popped below, which keeps the push and pop paired.
        if (channels >= 0)
            DrawPrePassLightShape(device, camera, light, asQuad, channels);
        if (quad)
            PopTransformState();
    }
    // Released only now because every pass may sample it. The pointer is cleared so that the entry
    // does not release it twice.
    if (entry.screenSpaceShadows != nullptr)
    {
        GetTemporaryRenderTexturePool().Release(entry.screenSpaceShadows);
        entry.screenSpaceShadows = nullptr;
    }
    // True only for a map that this entry still owns; one handed to the cache must stay alive for
    // its later users.
    if (entry.releaseMap && entry.shadowMap != nullptr)
    {
        GetTemporaryRenderTexturePool().Release(entry.shadowMap);
        entry.shadowMap = nullptr;
        entry.releaseMap = false;
    }
}

// Binds the normals and depth that the lights read, draws the lights one after another and leaves
// neutral state behind. Without a material it does nothing, so no event fires and lightBuffer
// stays as the caller passed it.
void RenderPrePassLighting(PrePassContext& prepass, dynamic_array<PrePassLightEntry>& lights,
                           RenderTexture* cameraTarget, RenderTexture* depthTexture, RenderTexture* normals,
                           RenderTexture*& lightBuffer, bool forwardShadows)
{
    RenderLoopContext& context = *prepass.context;
    GfxDevice& device = GetGfxDevice();
    PassContext& passContext = *prepass.passContext;
    Material* material = GetPrePassLightingMaterial();
    if (material != nullptr)
    {
        for (const char* name : {"_CameraNormalsTexture", "_LastCameraNormalsTexture"})
            SetPrePassTexture(passContext, GetPropertyNameID(name), normals);
        // Only where the device can sample what it rendered as depth (render-texture format 1).
        if (depthTexture != nullptr && GetGraphicsCaps().supportsRenderTextureFormat[1] != 0)
            for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
                SetPrePassTexture(passContext, GetPropertyNameID(name), depthTexture);

        // Light shapes must be filled to cover their pixels, so wireframe is turned off for them
        // and the caller's setting is put back at the end.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(false);
        PushTransformState();
        device.SetWorldMatrix(Matrix4x4f::identity);
        FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventBeforeLighting);
        for (PrePassLightEntry& entry : lights)
            RenderPrePassLight(prepass, entry, *material, cameraTarget, lightBuffer, forwardShadows);
        // The last light's keywords, fade and stencil test would otherwise carry over into
        // whatever is drawn next.
        passContext.ClearShadowKeywords();
        const Vector4f& fade = prepass.lightmapFade;
        WriteBuiltinVector(device, "orvix_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        device.SetStencilState(PrePassStencilOff(device), 0);
        PopTransformState();
        device.SetWireframe(wireframe);
    }
    // Without a lighting material the final pass reads the built-in fallback texture instead.
    if (material != nullptr && lightBuffer == nullptr)
    {
        const bool hdr = prepass.hdr;
        // Reached when no light created a buffer, for example with an empty list. A small texture
        // cleared to the no-light value stands in for it, so the final pass reads darkness instead
        // of an unset texture.
        lightBuffer = GetDeferredFrameTexture(kPrePassLightBufferBuiltin, kPrePassFakeLightBufferSize,
                                              kPrePassFakeLightBufferSize, 0, device.GetDefaultRenderTextureFormat(), 0,
                                              "Fake Light Buffer");
        if (lightBuffer != nullptr)
        {
            RenderTexture::ActivateAsTarget(lightBuffer);
            const float clear = hdr ? 0.0f : 1.0f;
            ClearRenderTarget(kClearTargetColor, ColorRGBA(clear, clear, clear, clear), 0, passContext, 1.0f);
        }
    }
    if (material != nullptr)
        FireDeferredCameraEvent(context.m_Camera, &context, kPrePassEventAfterLighting);
}
