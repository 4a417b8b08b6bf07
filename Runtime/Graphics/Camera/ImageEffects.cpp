// Blits over the blit quad under an orthographic full-target projection, the image-effect chain
// with its temporaries, and the scene loop's image-effect steps.
#include "Runtime/Graphics/Camera/ImageEffects.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// GetBlitMaterial uses one index for this table and for the material cache, so both arrays, its
// bounds check and the fill in ForgetBlitMaterials must keep the same length. BlitTexture asks for
// entries 0 and 2.
const char* const kBlitShaderNames[4] = {"Hidden/BlitCopy", "Hidden/VR/BlitTexArraySlice", "Hidden/BlitCopyDepth",
                                         "Hidden/ConvertTexture"};
// Hidden and never saved.
const uint32_t kBlitMaterialHideFlags = 61;
Material* s_BlitMaterials[4] = {};

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManager();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// A temporary for one filter's output, shaped like the texture it follows (or the camera's pixels).
RenderTexture* GetChainTemporary(const RenderTexture* like, bool hdr, bool keepFlags)
{
    // The descriptor starts as a copy of the followed texture's, so size and remaining settings
    // carry over; multisampling and the depth buffer are then dropped because a filter's output is
    // just a colour image.
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTextureDesc desc;
    if (like != nullptr)
        desc = like->GetDesc();
    else
        desc.width = desc.height = 0;
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    // With keepFlags the followed texture's own colour format and flags stay, which the in-place
    // case of RunImageFilterChain needs so that its result can be copied back unchanged in format.
    // Otherwise the format follows the chain's current HDR state.
    if (!keepFlags || like == nullptr)
    {
        desc.colorFormat = GetCameraColorFormat(hdr, false, 1);
        if (TextureHookActiveColorSpace() == 1)
            desc.flags |= RenderTextureDesc::kFlagSRGB;
    }
    RenderTexture* texture = pool.GetTemporaryFromDescriptor(desc);
    if (texture != nullptr)
    {
        // BlitTextureWithMaterial flips its quad when the source's texel height is negative, so a
        // temporary starts with a positive one before a filter reads from it.
        texture->SetTexelHeightPositive(true);
        texture->SetName("ImageEffects Temp");
        texture->DiscardContents(true, true);
        texture->Create();
    }
    return texture;
}

// The chain's source belongs to the caller and must not go to the pool; a null texture is ignored
// as well.
void ReleaseUnlessSource(RenderTexture* texture, RenderTexture* chainSource)
{
    if (texture != nullptr && texture != chainSource)
        GetTemporaryRenderTexturePool().Release(texture);
}
} // namespace

Material* GetBlitMaterial(int index)
{
    if (index < 0 || index >= 4)
        return nullptr;
    // Materials are made on first use and then reused. A failed shader lookup leaves the slot
    // null.
    if (s_BlitMaterials[index] != nullptr)
        return s_BlitMaterials[index];
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitShaderNames[index]) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to blit. Shader is not yet initialized!");
        return nullptr;
    }
    s_BlitMaterials[index] = Material::CreateMaterial(shader, kBlitMaterialHideFlags);
    return s_BlitMaterials[index];
}

void ForgetBlitMaterials()
{
    std::fill(s_BlitMaterials, s_BlitMaterials + 4, nullptr);
}

namespace
{
// Around every material blit: a destination holding both eyes (stereo usage 2) is drawn single-pass,
// instanced when it has layers, with the keywords of that mode in place of the device's; the device's
// mode, stereo state and eye come back when the scope closes.
class StereoBlitScope
{
public:
    StereoBlitScope(GfxDevice& device, PassContext& context, const RenderTexture* destination)
        : m_Device(device), m_Context(context)
    {
        // The device's mode is read before the early return below, since the destructor compares
        // against it even when the destination is not stereo.
        GfxDeviceState state;
        device.SaveState(state);
        m_SavedMode = state.singlePassStereo;
        if (destination == nullptr || destination->GetDesc().stereoUsage != 2)
            return;
        m_SavedEye = device.GetStereoActiveEye();
        device.SaveStereoConstants();
        m_Mode = destination->GetDesc().volumeDepth <= 1 ? 1 : 2;
        // The old keyword goes off before the new one goes on, so when both modes are equal the
        // keyword still ends up on. For example, saved mode 2 and a destination with one layer
        // turn keyword 2 off and keyword 1 on.
        SetModeKeyword(m_SavedMode, false);
        SetModeKeyword(m_Mode, true);
        device.SetSinglePassStereo(m_Mode);
    }
    ~StereoBlitScope()
    {
        // m_Mode stays 0 when the constructor returned early, and then there are no constants, eye
        // or keywords to put back.
        if (m_Mode != 0)
        {
            m_Device.RestoreStereoConstants();
            m_Device.SetStereoActiveEye(m_SavedEye);
            SetModeKeyword(m_Mode, false);
            SetModeKeyword(m_SavedMode, true);
        }
        if (m_SavedMode != m_Mode)
            m_Device.SetSinglePassStereo(m_SavedMode);
    }
    StereoBlitScope(const StereoBlitScope&) = delete;
    StereoBlitScope& operator=(const StereoBlitScope&) = delete;

    // Single-pass stereo draws each eye on its own; instancing draws both at once.
    int DrawsPerPass() const { return m_Mode == 1 ? 2 : 1; }

private:
    // Mode 0 means no stereo and has no keyword, so it and values outside the table are ignored;
    // callers can pass the saved mode without testing it.
    void SetModeKeyword(int mode, bool on)
    {
        static const char* const kModeKeywords[4] = {nullptr, "ORVIX_SINGLE_PASS_STEREO", "STEREO_INSTANCING_ON",
                                                     "STEREO_MULTIVIEW_ON"};
        if (mode < 1 || mode > 3)
            return;
        m_Context.keywords.Set(GetOrAddShaderKeyword(kModeKeywords[mode]), on);
    }

    GfxDevice& m_Device;
    PassContext& m_Context;
    int m_SavedMode = 0;
    int m_SavedEye = 0;
    int m_Mode = 0;
};
} // namespace

void BlitTexture(Texture* source, RenderTexture* destination, bool keepViewport)
{
    if (source == nullptr && destination != nullptr)
    {
        if (!destination->Create() || !IsGfxDevicePresent())
            return;
        // Without a current camera the copy covers the whole destination.
        RectInt rect(0, 0, destination->GetDataWidth(), destination->GetDataHeight());
        if (Camera* camera = CurrentCamera())
            rect = camera->GetRoundedPixelRect();
        destination->CopyFromActive(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // A texture cannot be read and drawn into by the same blit. This also ends the case where both
    // are null, so the source is not null from here on.
    if (static_cast<Texture*>(destination) == source)
        return;
    const RenderTexture* sourceTarget = dynamic_cast<const RenderTexture*>(source);
    // The cast gives null for a texture that is not a render texture, which then takes the plain
    // copy material 0; a render texture with a depth format takes material 2.
    Material* material = GetBlitMaterial(sourceTarget != nullptr && sourceTarget->HasDepthFormat() ? 2 : 0);
    if (material == nullptr)
        return;
    BlitTextureWithMaterial(source, destination, *material, -1,
                            keepViewport ? kBlitSetTarget | kBlitKeepViewport : kBlitSetTarget);
}

int BlitTextureWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass, uint32_t flags,
                            int cubeFace)
{
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr || !IsGfxDevicePresent())
        return 0;
    FastPropertyName mainTex;
    mainTex.index = GetPropertyNameID("_MainTex");
    // A material that declares _MainTex receives the source even if the caller did not ask for it;
    // the flag alone forces the assignment for one that does not.
    if ((flags & kBlitSetMainTexture) == 0 && material.HasProperty(mainTex))
        flags |= kBlitSetMainTexture;
    const int passCount = material.GetPassCount();
    int firstPass = 0;
    // The range is inclusive. With three passes, -1 gives 0 to 2 and pass 1 gives 1 to 1; a
    // material without passes gives 0 to -1, so the loop draws nothing and the result is 0.
    int lastPass = passCount - 1;
    if (pass != -1)
    {
        if (pass < 0 || pass >= passCount)
        {
            char text[256];
            snprintf(text, sizeof(text), "Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)",
                     pass, material.GetName(), passCount);
            ErrorString(text);
            return 0;
        }
        firstPass = lastPass = pass;
    }
    GfxDevice& device = GetGfxDevice();
    RenderTexture* active = GetRenderTextureFromSurface(0);
    const bool activeMultisampled = active != nullptr && active->GetDesc().antiAliasing > 1;
    // Even without kBlitSetTarget the destination is activated when the current colour target is
    // multisampled or a render pass is open, so a caller that set its own target must still pass
    // the matching destination.
    if ((flags & kBlitSetTarget) != 0 || activeMultisampled || device.IsInsideRenderPass())
    {
        RenderTexture* target = destination != nullptr && destination->Create() ? destination : nullptr;
        uint32_t activation = (flags & kBlitKeepViewport) != 0 ? 1u : 0u;
        if (activeMultisampled)
            activation |= 2u;
        RenderTexture::ActivateAsTarget(target, 0, cubeFace, 0, activation);
    }
    if ((flags & kBlitSetMainTexture) != 0)
    {
        // Scale 1 and offset 0 replace whatever the material held, so the quad samples the entire
        // source. The material keeps these values after the blit.
        material.SetTexture(mainTex, source);
        material.SetTextureScaleAndOffset(mainTex, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
    // A null source leaves the texel size at 0, which means no flip.
    float texelX = 0.0f;
    float texelY = 0.0f;
    if (source != nullptr)
        source->GetTexelSize(texelX, texelY);
    const bool flip = texelY < 0.0f;

    // The scope opens after the target is activated and closes at the return, once the transforms
    // have been popped.
    StereoBlitScope stereo(device, *context, destination);
    // LoadOrthoFullTarget overwrites the current transforms, so they are pushed first and popped
    // after the last quad.
    PushTransformState();
    LoadOrthoFullTarget();
    int drawn = 0;
    bool filled = true;
    // Two passes in single-pass stereo give up to four quads, and in the other modes up to two.
    // The break below leaves just the inner loop, so the filled test here is what ends the outer
    // one.
    for (int eye = 0; eye < stereo.DrawsPerPass() && filled; ++eye)
        for (int p = firstPass; p <= lastPass; ++p)
        {
            // A pass that cannot be set is skipped without being counted, and the later passes
            // still run.
            if (material.SetPass(p, *context) < 0)
                continue;
            DynamicVBOChunkHandle chunk;
            if (!FillBlitQuad(device, flip, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk))
            {
                filled = false;
                break;
            }
            DrawBlitQuad(device, chunk, 4);
            ++drawn;
        }
    PopTransformState();
    return drawn;
}

namespace
{
bool SameImageFilter(const ImageFilterEntry& a, const ImageFilterEntry& b)
{
    // The opaque byte is left out on purpose of the match: an entry re-added with that byte
    // changed is found in its old list and moves to the other.
    return a.behaviour == b.behaviour && a.render == b.render;
}

void EraseImageFilter(dynamic_array<ImageFilterEntry>& list, const ImageFilterEntry& entry)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&entry](const ImageFilterEntry& other) { return SameImageFilter(other, entry); }),
               list.end());
}

// An entry without a behaviour or game object gets -1 and so sorts ahead of entries that have a
// component index.
int32_t ImageFilterComponentIndex(const ImageFilterEntry& entry)
{
    const GameObject* gameObject = entry.behaviour != nullptr ? entry.behaviour->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(entry.behaviour) : -1;
}
} // namespace

void AddImageFilter(ImageFilterLists& lists, const ImageFilterEntry& entry)
{
    // Removal comes first because it can shorten the list that the position is then computed from.
    RemoveImageFilter(lists, entry);
    dynamic_array<ImageFilterEntry>& list = entry.opaque != 0 ? lists.m_OpaqueFilters : lists.m_FinalFilters;
    const int32_t index = ImageFilterComponentIndex(entry);
    size_t position = list.size();
    // The walk goes back from the end past larger indices. With 0, 2 and 5 in the list, a new 3
    // lands between 2 and 5, and a new 2 lands after the existing 2.
    while (position > 0 && ImageFilterComponentIndex(list[position - 1]) > index)
        --position;
    list.insert(list.begin() + position, entry);
}

void RemoveImageFilter(ImageFilterLists& lists, const ImageFilterEntry& entry)
{
    EraseImageFilter(lists.m_OpaqueFilters, entry);
    EraseImageFilter(lists.m_FinalFilters, entry);
}

// The leading :: reaches the free function, since an unqualified name would find this member
// first.
void Camera::AddImageFilter(const ImageFilterEntry& entry)
{
    ::AddImageFilter(GetImageFilterLists(), entry);
}

void Camera::RemoveImageFilter(const ImageFilterEntry& entry)
{
    ::RemoveImageFilter(GetImageFilterLists(), entry);
}

// Each filter reads the previous one's output. Entries A, B and C run as source to T1, T1 to T2
// and T2 to destination, with T1 released after B and T2 after C.
void RunImageFilterChain(RenderTexture* source, RenderTexture* destination, const ImageFilterEntry* entries, int count)
{
    if (GetGraphicsCaps().imageEffectSupportLevel <= 0 && count > 0)
        return;
    if (count <= 0)
    {
        if (source == destination)
            return;
        if (destination != nullptr)
            destination->DiscardContents(true, true);
        GfxDevice* device = IsGfxDevicePresent() ? &GetGfxDevice() : nullptr;
        // The viewport is saved before the activation and the blit below, both of which can change
        // it.
        const RectInt saved = device != nullptr ? device->GetViewport() : RectInt();
        bool keepViewport = false;
        CameraStackRenderingState* stack = GetCurrentCameraStack();
        Camera* camera = CurrentCamera();
        // For the stack's last camera the copy is confined to that camera's pixel rectangle: the
        // viewport is set here, and keepViewport stops the blit's own activation from resetting
        // it.
        if (destination != nullptr && stack != nullptr && stack->IsLastCamera() && camera != nullptr)
        {
            RenderTexture::ActivateAsTarget(destination);
            if (device != nullptr)
                device->SetViewport(camera->GetRoundedPixelRect());
            keepViewport = true;
        }
        BlitTexture(source, destination, keepViewport);
        if (device != nullptr)
            device->SetViewport(saved);
        return;
    }
    bool hdr = source != nullptr && IsHDRRenderTextureFormat(source->GetDesc().colorFormat);
    RenderTexture* current = source;
    for (int i = 0; i < count - 1; ++i)
    {
        // Once a filter outputs LDR, the later temporaries stay LDR too. If the second of four
        // filters does so, the first temporary is HDR and the other two are not.
        if (entries[i].transformsToLDR != 0)
            hdr = false;
        RenderTexture* temporary = GetChainTemporary(current, hdr, false);
        if (entries[i].render != nullptr)
            entries[i].render(entries[i].behaviour, current, temporary);
        // The input is released after the filter has run and its output was taken, so the pool
        // cannot hand out the same texture as both.
        ReleaseUnlessSource(current, source);
        current = temporary;
    }
    // The last filter may not read and write one texture. A single opaque filter on the working
    // texture hits this case; with two, the last one reads a temporary and can write straight to
    // the destination.
    const bool inPlace = destination == current;
    RenderTexture* target = inPlace ? GetChainTemporary(destination, hdr, true) : destination;
    if (target != nullptr)
    {
        target->DiscardContents(true, true);
        target->Create();
    }
    const ImageFilterEntry& last = entries[count - 1];
    if (last.render != nullptr)
        last.render(last.behaviour, current, target);
    if (!inPlace)
        ReleaseUnlessSource(current, source);
    if (inPlace && target != nullptr)
    {
        // The old pixels were the last filter's input and are no longer needed once its result
        // sits in the temporary.
        if (destination != nullptr)
            destination->DiscardContents(true, true);
        BlitTexture(target, destination, false);
        GetTemporaryRenderTexturePool().Release(target);
        ReleaseUnlessSource(current, source);
    }
}

RenderTexture* RunOpaqueImageFilters(ImageFilterLists& lists)
{
    CameraStackRenderingState* stack = GetCurrentCameraStack();
    if (stack == nullptr)
        return lists.m_Camera != nullptr ? lists.m_Camera->GetCurrentTargetTexture() : nullptr;
    // Source and destination are the same texture here, so an empty list costs nothing and an odd
    // single filter goes through the in-place path of the chain.
    RenderTexture* working = stack->GetTarget(true);
    RunImageFilterChain(working, working, lists.m_OpaqueFilters.data(), int(lists.m_OpaqueFilters.size()));
    return stack->GetTargetTexture();
}

RenderTexture* RunFinalImageFilters(ImageFilterLists& lists)
{
    CameraStackRenderingState* stack = GetCurrentCameraStack();
    if (stack == nullptr)
        return lists.m_Camera != nullptr ? lists.m_Camera->GetCurrentTargetTexture() : nullptr;
    RenderTexture* working = stack->GetTarget(true);
    RenderTexture* destination = stack->GetTarget(false);
    // An empty list still matters here: the chain then copies the working texture to the
    // destination, unless they are the same.
    RunImageFilterChain(working, destination, lists.m_FinalFilters.data(), int(lists.m_FinalFilters.size()));
    return stack->IsLastCamera() ? stack->GetFinalTargetTexture() : stack->GetTargetTexture();
}

void InstallImageEffectSteps()
{
    // The current steps are read first and two of them replaced, so steps installed by others
    // survive.
    SceneRenderLoopSteps steps = GetSceneRenderLoopSteps();
    steps.runOpaqueImageFilters = &RunOpaqueImageFilters;
    steps.runFinalImageFilters = &RunFinalImageFilters;
    SetSceneRenderLoopSteps(steps);
}
