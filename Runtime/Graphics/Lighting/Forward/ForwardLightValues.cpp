// Light pass values and keywords of the forward and vertex-lit loops.
#include "Runtime/Graphics/Lighting/Forward/ForwardLightValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// Keyword indices of the light types. Loops clear them by running from the first to the last, so
// they must stay contiguous and in this order.
enum
{
    kSpotKeyword = 0,
    kDirectionalKeyword = 1,
    kDirectionalCookieKeyword = 2,
    kPointKeyword = 3,
    kPointCookieKeyword = 4,
};

Vector4f AsVector(const ColorRGBA& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBA RenderColor(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->m_FinalColor : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
}

Vector3f Forward(const ActiveLight& light)
{
    if (light.light == nullptr)
        return Vector3f(0.0f, 0.0f, 1.0f);
    const Matrix4x4f& m = light.light->m_LocalToWorld;
    return Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
}

// Null means "use the fallback": the flag alone isn't enough, as the texture ID may be 0 or the
// lookup may find nothing.
Texture* CookieOf(const ActiveLight& light)
{
    if (!light.hasCookie || light.cookie.m_TextureID == 0)
        return nullptr;
    return Texture::FindTextureByID(light.cookie.m_TextureID);
}

void SetLightTexture(PassContext& context, Texture* texture)
{
    static const int32_t s_Name = GetPropertyNameID("_LightTexture0");
    FastTexturePropertyName names(s_Name);
    if (names.name != -1)
        context.GetProperties().SetTexture(names, texture);
}

// The device's "_LightMatrix0"; a scratch matrix when the device lacks it.
Matrix4x4f& LightMatrixOf(GfxDevice& device)
{
    // Lets callers write the matrix without checking for it; what lands here is never sent to the
    // device. One per thread, so that concurrent passes don't write the same memory.
    thread_local Matrix4x4f s_Scratch;
    int index = -1;
    if (FindBuiltinMatrixParam("_LightMatrix0", &index) && index >= 0 && index < kBuiltinMatrixCount)
        return device.GetBuiltinState().matrices[index];
    return s_Scratch;
}

// The device slots of the built-in vectors "<prefix>0" to "<prefix>7", looked up once: the name
// tables are fixed, and every pass application writes them.
struct IndexedSlots
{
    int slot[8];
    explicit IndexedSlots(const char* prefix)
    {
        for (int i = 0; i < 8; ++i)
        {
            char name[64];
            std::snprintf(name, sizeof(name), "%s%d", prefix, i);
            // Reset before each lookup, so a name the device lacks, or one with an index outside
            // the vector array, ends as -1 and WriteIndexed skips it.
            slot[i] = -1;
            if (!FindBuiltinVectorParam(name, &slot[i]) || slot[i] < 0 || slot[i] >= kBuiltinVectorCount)
                slot[i] = -1;
        }
    }
};

enum IndexedVector
{
    kIndexedLightColor,
    kIndexedLightPosition,
    kIndexedSpotDirection,
    kIndexedLightAtten,
    kIndexedVectorCount,
};

const IndexedSlots& SlotsOf(IndexedVector vector)
{
    // Built on the first call and kept. The order must match IndexedVector, which indexes this
    // array.
    static const IndexedSlots s_Slots[kIndexedVectorCount] = {IndexedSlots("orvix_LightColor"),
                                                              IndexedSlots("orvix_LightPosition"),
                                                              IndexedSlots("orvix_SpotDirection"),
                                                              IndexedSlots("orvix_LightAtten")};
    return s_Slots[vector];
}

void WriteIndexed(GfxDevice& device, IndexedVector vector, int index, const Vector4f& value)
{
    // An index outside 0 to 7 or a missing slot drops the write silently.
    const int slot = index >= 0 && index < 8 ? SlotsOf(vector).slot[index] : -1;
    if (slot >= 0)
        device.GetBuiltinState().vectors[slot] = value;
}
} // namespace

void SetLightKeyword(const ActiveLight& light, PassContext& context)
{
    // All five are cleared first, because the context may still hold the keyword of the light set
    // before; two at once would select the wrong variant.
    for (int keyword = kSpotKeyword; keyword <= kPointCookieKeyword; ++keyword)
        context.keywords.Disable(keyword);
    const bool cookie = light.hasCookie != 0;
    switch (light.type)
    {
    // A spot light uses the same keyword with or without a cookie, since SetLightColorAndTexture
    // gives it a default cookie texture.
    case kLightSpot:
        context.keywords.Enable(kSpotKeyword);
        break;
    case kLightDirectional:
        context.keywords.Enable(cookie ? kDirectionalCookieKeyword : kDirectionalKeyword);
        break;
    case kLightPoint:
        context.keywords.Enable(cookie ? kPointCookieKeyword : kPointKeyword);
        break;
    default:
        break;
    }
}

void ComputeLightMatrix(const ActiveLight& light, Matrix4x4f& matrix)
{
    // Without a source light there is no transform, and the matrix keeps its former content.
    if (light.light == nullptr)
        return;
    const Matrix4x4f& worldToLight = light.light->m_WorldToLocal;
    const float range = light.range;
    Matrix4x4f scale;
    switch (light.type)
    {
    case kLightPoint:
        // Dividing by the range puts the edge of the light at length 1: with range 10, a point 5
        // units away lands at 0.5.
        scale.SetScale(Vector3f(1.0f / range, 1.0f / range, 1.0f / range));
        matrix = scale * worldToLight;
        break;
    case kLightDirectional:
    {
        if (!light.hasCookie)
            return;
        const float size = light.light->m_CookieSize;
        // With a cookie size of 10, light-space x from -5 to 5 scales to -0.5 to 0.5, and the
        // translation moves it to 0 to 1. The product applies right to left, so the scale must
        // stand to the right of the translation. Depth is flattened to 0.
        scale.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        matrix = translate * scale * worldToLight;
        break;
    }
    case kLightSpot:
    {
        scale.SetScale(Vector3f(1.0f / range, 1.0f / range, 1.0f / range));
        Matrix4x4f projection = Matrix4x4f::identity;
        // The bottom row makes w proportional to depth along the light's axis instead of 1.
        // Dividing x and y by w then gives the same cookie position along a ray from the light: at
        // range 10, depth 5 and cotangent 2, z is 0.5 and w is 0.5 * 2 / 2 = 0.5.
        projection.Get(3, 2) = 2.0f / light.light->m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        matrix = projection * scale * worldToLight;
        break;
    }
    default:
        break;
    }
}

void SetLightColorAndTexture(GfxDevice& device, const ActiveLight& light, PassContext& context,
                             const ForwardLightTextures& textures, float fade)
{
    // The fade is multiplied into the colour, alpha included, so the shader needs no separate
    // value for it.
    WriteBuiltinVector(device, "_LightColor0", AsVector(RenderColor(light) * fade));
    device.GetBuiltinState().builtinsDirty = 1;
    Texture* cookie = CookieOf(light);
    switch (light.type)
    {
    case kLightSpot:
        SetLightTexture(context, cookie != nullptr ? cookie : textures.defaultSpotCookie);
        break;
    case kLightDirectional:
        // A directional light without a cookie leaves the texture property alone; its keyword is
        // the one without a cookie.
        if (cookie != nullptr)
            SetLightTexture(context, cookie);
        break;
    // Without a cookie a point light binds the attenuation texture in the same property.
    case kLightPoint:
        SetLightTexture(context, cookie != nullptr ? cookie : textures.attenuation);
        break;
    default:
        break;
    }
}

void SetupForwardAddLight(GfxDevice& device, const ActiveLight& light, PassContext& context,
                          const ForwardLightTextures& textures, float fade)
{
    if (light.type == kLightDirectional)
    {
        // The w component tells the two kinds apart: 0 marks a direction towards the light, 1 a
        // world position.
        const Vector3f forward = Forward(light);
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    }
    else
        WriteBuiltinVector(device, "_WorldSpaceLightPos0",
                           Vector4f(light.position.x, light.position.y, light.position.z, 1.0f));
    ComputeLightMatrix(light, LightMatrixOf(device));
    SetLightKeyword(light, context);
    SetLightColorAndTexture(device, light, context, textures, fade);
}

void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block, PassContext& context,
                            const ForwardLightTextures& textures)
{
    // Four is the limit because each light takes one component of the x, y, z and attenuation
    // vectors.
    const int32_t vertexCount = std::min<int32_t>(block.vertexLightCount, 4);
    if (vertexCount > 0)
    {
        // The block stores its pixel lights first, so both the lights and their fades are read
        // from addLightCount on.
        const ActiveLight* const* lights = block.GetLights() + block.addLightCount;
        const float* occlusion = block.GetLightFades() + block.addLightCount;
        Vector4f x(0.0f, 0.0f, 0.0f, 0.0f), y(0.0f, 0.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f atten(1.0f, 1.0f, 1.0f, 1.0f);
        for (int32_t i = 0; i < 4; ++i)
        {
            Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
            if (i < vertexCount && lights[i] != nullptr)
            {
                const ActiveLight& light = *lights[i];
                x[i] = light.position.x;
                y[i] = light.position.y;
                z[i] = light.position.z;
                // The falloff factor is 25 over the squared range: 1 at range 5, 0.25 at range 10.
                atten[i] = 25.0f / (light.range * light.range);
                float factor = occlusion[i];
                // At a lastAddLightFade of 0.7 the first light is scaled by 0.3, the share the
                // pixel light gives up when the selection repeats it at the front. The last light
                // takes the fade of the vertex group instead; a single light that is both first
                // and last gets just one of the two factors.
                if (i == 0 && block.lastAddLightFade != 1.0f)
                    factor *= 1.0f - block.lastAddLightFade;
                else if (i == vertexCount - 1)
                    factor *= block.lastVertexLightFade;
                color = AsVector(RenderColor(light) * factor);
            }
            // Written for unused entries too, in black, so a colour from an earlier object doesn't
            // remain. Slots 4 to 7 are not touched here.
            WriteIndexed(device, kIndexedLightColor, int(i), color);
        }
        WriteBuiltinVector(device, "orvix_4LightPosX0", x);
        WriteBuiltinVector(device, "orvix_4LightPosY0", y);
        WriteBuiltinVector(device, "orvix_4LightPosZ0", z);
        WriteBuiltinVector(device, "orvix_4LightAtten0", atten);
        context.keywords.Enable(kVertexLightKeyword);
    }
    else
        context.keywords.Disable(kVertexLightKeyword);

    if (block.mainLight != nullptr)
    {
        const ActiveLight& light = *block.mainLight;
        const Vector3f forward = Forward(light);
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
        ComputeLightMatrix(light, LightMatrixOf(device));
        SetLightKeyword(light, context);
        SetLightColorAndTexture(device, light, context, textures, block.mainLightFade);
    }
    else
    {
        // Position and colour are zeroed, so the light of an earlier pass doesn't carry over to an
        // object without a main light.
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        WriteBuiltinVector(device, "_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
    // Needed for both branches: SetLightColorAndTexture marks the state as changed only when there
    // is a main light.
    device.GetBuiltinState().builtinsDirty = 1;
}

void SetVertexLightParams(GfxDevice& device, const ActiveLight* const* lights, const float* fades, int32_t count,
                          PassContext& context)
{
    count = std::clamp<int32_t>(count, 0, 8);
    // Positions and directions are written in view space, so the device's view matrix must be set
    // before this call.
    const Matrix4x4f& view = device.GetBuiltinState().matrices[kBuiltinMatView];
    bool anySpot = false;
    bool anyLocal = false;
    for (int32_t i = 0; i < 8; ++i)
    {
        // Values of an unused entry: black, facing +z, with no cone. All eight are written on each
        // call, so a shorter list clears what a longer one left.
        Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f position(0.0f, 0.0f, 1.0f, 0.0f);
        Vector4f spotDirection(0.0f, 0.0f, 1.0f, 0.0f);
        Vector4f atten(-1.0f, 1.0f, 0.0f, 0.0f);
        if (i < count && lights[i] != nullptr)
        {
            const ActiveLight& light = *lights[i];
            const float fade = fades != nullptr ? fades[i] : 1.0f;
            // Two fades apply: the light's own and the one for this object, which counts as 1 when
            // the caller passes no array.
            color = AsVector(RenderColor(light) * (light.fade * fade));
            const float sqrRange = light.range * light.range;
            atten = Vector4f(-1.0f, 1.0f, 25.0f / sqrRange, sqrRange);
            if (light.type == kLightDirectional)
            {
                const Vector3f d = view.MultiplyVector3(Forward(light));
                position = Vector4f(-d.x, -d.y, -d.z, 0.0f);
                // A directional light has no falloff with distance, so the range terms go back to
                // zero.
                atten = Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
            }
            else
            {
                const Vector3f p = view.MultiplyPoint3(light.position);
                position = Vector4f(p.x, p.y, p.z, 1.0f);
                anyLocal = true;
            }
            const float angle = light.light != nullptr ? light.light->m_SpotAngle : 0.0f;
            // A spot light with no angle keeps the no-cone values and counts as a local light
            // only.
            if (light.type == kLightSpot && angle > 0.0f)
            {
                const Vector3f d = view.MultiplyVector3(Forward(light));
                spotDirection = Vector4f(-d.x, -d.y, -d.z, 0.0f);
                const float radians = angle * 0.017453292f;
                // The outer cosine is taken at half the spot angle, the inner at a quarter. For 60
                // degrees these are cos 30 = 0.866 and cos 15 = 0.966, so y becomes 1 / 0.1, about
                // 10, which stretches the band between them to 0..1.
                const float outer = std::cos(radians * 0.5f);
                const float inner = std::cos(radians * 0.25f);
                atten.x = outer;
                // For a tiny angle both cosines can round to the same float; 1 is used then
                // instead of a division by zero.
                atten.y = inner != outer ? 1.0f / (inner - outer) : 1.0f;
                anySpot = true;
            }
        }
        WriteIndexed(device, kIndexedLightColor, int(i), color);
        WriteIndexed(device, kIndexedLightPosition, int(i), position);
        WriteIndexed(device, kIndexedSpotDirection, int(i), spotDirection);
        WriteIndexed(device, kIndexedLightAtten, int(i), atten);
    }
    // The count includes null entries, which the loop has written as black lights.
    WriteBuiltinVector(device, "orvix_VertexLightParams", Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    for (int keyword = kSpotKeyword; keyword <= kPointCookieKeyword; ++keyword)
        context.keywords.Disable(keyword);
    // One keyword serves the whole set: a single spot light selects the spot variant, else a
    // single local light the point one. With directional lights alone none is set.
    if (anySpot)
        context.keywords.Enable(kSpotKeyword);
    else if (anyLocal)
        context.keywords.Enable(kPointKeyword);
    device.GetBuiltinState().builtinsDirty = 1;
}

void SetupVertexLitLights(GfxDevice& device, const ForwardLightsBlock& block, PassContext& context)
{
    const int32_t count = std::min<int32_t>(block.GetLightCount(), 8);
    // The lists are read from their start without skipping pixel lights, since the selection
    // stores vertex-lit blocks with none.
    SetVertexLightParams(device, block.GetLights(), block.GetLightFades(), count, context);
}

RectInt ComputeLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool addViewportOrigin)
{
    // The light rectangle holds fractions of the viewport: an x of 0.25 in a width of 1920 becomes
    // 480.
    Rectf pixels(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
                 lightRect.height * viewport.height);
    if (addViewportOrigin)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    // Rounding comes last, after the origin is added, so a fractional origin is not rounded
    // separately.
    return RectRoundToInt(pixels);
}

void SetLightScissorRect(const Rectf lightRects[2], bool currentEye, const Rectf& viewport, bool addViewportOrigin,
                         int32_t targetWidth, bool stereo, GfxDevice& device)
{
    if (stereo)
    {
        RectInt rects[2] = {ComputeLightScissorRect(lightRects[0], viewport, addViewportOrigin),
                            ComputeLightScissorRect(lightRects[1], viewport, addViewportOrigin)};
        // The second eye lies in the right half of a shared target: for a width of 2000 its
        // rectangle moves by 1000. A width of zero or less is raised to 1, and the integer
        // division then gives no shift. In stereo currentEye has no effect.
        rects[1].x += std::max(targetWidth, 1) / 2;
        device.SetStereoScissorRects(rects);
        return;
    }
    // The clamp keeps the index inside the two rectangles whatever eye the device reports.
    const int eye = currentEye ? std::clamp(device.GetStereoActiveEye(), 0, 1) : 0;
    device.SetScissorRect(ComputeLightScissorRect(lightRects[eye], viewport, addViewportOrigin));
}

void SetScissorOrDisable(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
