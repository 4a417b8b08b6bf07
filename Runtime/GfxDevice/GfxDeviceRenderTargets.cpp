// Render surfaces, SetRenderTargets with its checks, render passes and their
// emulation through plain render targets.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Slot names by position in a subpass's input list, not by attachment index: a subpass with inputs
// {2, 0} binds attachment 2 to the first name and attachment 0 to the second. If
// kMaxInputAttachments grows, add names here too, since missing initialisers would be null
// pointers.
const char* const kInputAttachmentNames[kMaxInputAttachments] = {
    "_OrvixFBInput0", "_OrvixFBInput1", "_OrvixFBInput2", "_OrvixFBInput3",
    "_OrvixFBInput4", "_OrvixFBInput5", "_OrvixFBInput6", "_OrvixFBInput7"};

constexpr int kTextureDimension2D = 2;

// Takes whole numbers only, at most five, so a format must use %d and nothing else. Formats that
// need fewer simply ignore the trailing zeros, and text beyond 255 characters is cut off.
void LogRenderError(const char* format, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0)
{
    char message[256];
    std::snprintf(message, sizeof(message), format, a, b, c, d, e);
    ErrorString(message);
}

// The sign is tested first because a negative index cast to size_t would become a huge number.
bool IsValidAttachmentIndex(const RenderPassSetup& pass, int index)
{
    return index >= 0 && size_t(index) < pass.attachments.size();
}

// Indices a pass refers to must name attachments, and no subpass may use more
// colour or input attachments than a render-target set-up can hold.
bool CheckRenderPassIndices(const RenderPassSetup& pass)
{
    // -1 is the one negative value allowed here and means that the pass has no depth attachment.
    if (pass.depthAttachmentIndex != -1 && !IsValidAttachmentIndex(pass, pass.depthAttachmentIndex))
    {
        LogRenderError("BeginRenderPass: Depth attachment index %d out of range", pass.depthAttachmentIndex);
        return false;
    }
    for (size_t s = 0; s < pass.subPasses.size(); ++s)
    {
        const RenderPassSubPass& sub = pass.subPasses[s];
        if (sub.colors.size() > kMaxColorRenderTargets)
        {
            LogRenderError("BeginRenderPass: Too many color attachments (%d) in subpass %d, at most %d",
                           int(sub.colors.size()), int(s), kMaxColorRenderTargets);
            return false;
        }
        if (sub.inputs.size() > kMaxInputAttachments)
        {
            LogRenderError("BeginRenderPass: Too many input attachments (%d) in subpass %d, at most %d",
                           int(sub.inputs.size()), int(s), kMaxInputAttachments);
            return false;
        }
        // Colours and inputs obey the same rule, so one loop walks both lists. Later code indexes
        // the attachments with these values without checking them again.
        for (const dynamic_array<int>* list : {&sub.colors, &sub.inputs})
            for (int index : *list)
                if (!IsValidAttachmentIndex(pass, index))
                {
                    LogRenderError("BeginRenderPass: Attachment index %d out of range in subpass %d", index,
                                   int(s));
                    return false;
                }
    }
    return true;
}

// Element-wise copy that first empties the destination, so source and destination must not be the
// same array.
template <typename T> void CopyArray(dynamic_array<T>& destination, const dynamic_array<T>& source)
{
    destination.clear();
    for (const T& value : source)
        destination.push_back(value);
}
} // namespace

// The zero fill leaves mip level, depth slice and the load and store actions at 0; only the face
// needs another value, since 0 would be a real cubemap face and -1 stands for none. A null colour
// is accepted by SetRenderTargets as the back buffer.
RenderTargetSetup MakeSingleTargetSetup(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

// Bits 0-19 hold the layer, 20-27 the mip level and 28-31 the face. For example layer 3, mip 2,
// face -1 gives 0xF0200003. Values too wide for their field are cut without notice: layers must
// fit -524288 to 524287, mips 0 to 255 and faces -8 to 7.
uint32_t PackRenderPassTarget(int depthLayer, int mipLevel, int cubeFace)
{
    return (uint32_t(depthLayer) & 0xFFFFFu) | ((uint32_t(mipLevel) & 0xFFu) << 20) | (uint32_t(cubeFace) << 28);
}

void UnpackRenderPassTarget(uint32_t packed, int& depthLayer, int& mipLevel, int& cubeFace)
{
    // Shifting the layer to the top of the word and back as a signed number restores its sign: a
    // packed layer of 0xFFFFF comes back as -1. The face below gets the same from its signed
    // shift, while the mip level is unsigned and is only masked.
    depthLayer = int32_t(packed << 12) >> 12;
    mipLevel = int((packed >> 20) & 0xFFu);
    cubeFace = int32_t(packed) >> 28;
}

// The stencil value is kept as raw bits in the second clear colour slot, so it is copied and not
// converted. Whoever fills the slot must store the integer's bits: a float 1.0 there would read
// back as 0x3F800000, not 1.
uint32_t RenderPassAttachment::ClearStencil() const
{
    uint32_t stencil;
    std::memcpy(&stencil, &clearColor[1], sizeof(stencil));
    return stencil;
}

// Turns a rectangle measured from the bottom edge into one measured from the top. With a target
// height of 100, y 10 and height 30 become y 60 and height 30. A part above the target is cut off:
// y 80 and height 40 become y 0 and height 20. A part below the bottom edge is not cut.
void FlipRectToTopLeft(RectInt& rect, int targetHeight)
{
    const int oldY = rect.y;
    // The new y is computed before the height, because the height is the distance from it to the
    // flipped old lower edge; that is how the clamp at 0 also shortens the rectangle.
    rect.y = std::max(0, targetHeight - rect.y - rect.height);
    rect.height = std::max(0, targetHeight - oldY - rect.y);
}

// Every field starts at zero except the sample count and the colour flag. The backend may append
// its own data after the common head, so surfaces must come from here and not from a plain new.
RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool color)
{
    // Never smaller than the common head, whatever the backend reports.
    const size_t size = std::max(RenderSurfaceStructMemorySize(color), sizeof(RenderSurfaceBase));
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(ENGINE_MALLOC_ALIGNED(kMemGfxDevice, size, 16));
    std::memset(static_cast<void*>(surface), 0, size);
    surface->samples = 1;
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    ENGINE_FREE(kMemGfxDevice, surface);
}

// The size follows the source's kind, so the destination must have been allocated for the same
// kind, colour or depth. Everything is overwritten, including the texture ID and the back buffer
// flag, so callers set their own values after the copy.
void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (!destination || !source)
        return;
    const size_t size = std::max(RenderSurfaceStructMemorySize(source->colorSurface != 0), sizeof(RenderSurfaceBase));
    std::memcpy(static_cast<void*>(destination), source, size);
}

namespace
{
RenderSurfaceHandle CreateSurface(GfxDevice& device, bool color, TextureID texture, int width, int height,
                                  int samples, int depth, int dimension, int format, uint32_t createFlags)
{
    RenderSurfaceBase* surface = device.AllocRenderSurface(color);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    // A memoryless surface has no contents to load or keep between uses, so both actions are
    // dropped. This happens before the platform call, so the backend already sees them.
    if ((createFlags & kSurfaceCreateMemoryless) && GetGraphicsCaps().hasMemorylessRenderTargets)
    {
        surface->loadAction = kLoadActionDontCare;
        surface->storeAction = kStoreActionDontCare;
    }
    const bool created = color ? device.CreateColorRenderSurfacePlatform(surface, format)
                               : device.CreateDepthRenderSurfacePlatform(surface, format);
    // A failed creation still returns a surface, marked in its flags. Callers must test the flag
    // and not the pointer, and must still destroy the surface to free its memory.
    if (!created)
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}
} // namespace

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int dimension, int format, uint32_t createFlags)
{
    return CreateSurface(*this, true, texture, width, height, samples, depth, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int dimension, int depthFormat,
                                                        uint32_t createFlags)
{
    return CreateSurface(*this, false, texture, width, height, samples, depth, dimension, depthFormat, createFlags);
}

// Back buffer surfaces are left alone, and their handle stays set. For others the handle is nulled
// at the end, so a second call with the same handle does nothing; other copies of the handle are
// left dangling.
void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (!handle || handle->backBuffer)
        return;
    // No render job may still use the surface.
    if (IsGfxDevicePresent())
        GetGfxDevice().SyncAsyncJobs();
    // The backend lets go of its part first, as it needs the record that the next line frees.
    DestroyRenderSurfacePlatform(handle);
    DeallocRenderSurface(handle);
    handle = nullptr;
}

// Makes a second surface record with the description of the source but under another texture ID.
// The caller owns the result and must destroy it separately.
RenderSurfaceBase* AliasRenderSurface(GfxDevice& device, TextureID newID, const RenderSurfaceBase* source)
{
    if (!source)
        return nullptr;
    RenderSurfaceBase* surface = device.AllocRenderSurface(source->colorSurface != 0);
    device.CopyRenderSurfaceDesc(surface, source);
    // Must follow the copy, which would otherwise put the source's ID back. The backend is then
    // given the old ID as well, so that it can link the two.
    surface->textureID = newID;
    device.AliasRenderSurfacePlatform(surface, source->textureID);
    return surface;
}

// Either pointer may be null when that part is not wanted; with both null the call only counts. A
// colours array must have room for the returned count.
int GfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth)
{
    const int count = GetActiveRenderTargetCount();
    for (int i = 0; i < count && colors; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    if (depth)
        *depth = GetActiveRenderDepthSurface();
    return count;
}

// A null active colour surface stands for the back buffer.
int GfxDevice::GetCurrentTargetWidth()
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    if (!color)
        color = m_BackBufferColor;
    // Zero when neither an active colour surface nor a back buffer record exists.
    return color ? color->width : 0;
}

int GfxDevice::GetCurrentTargetHeight()
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    if (!color)
        color = m_BackBufferColor;
    return color ? color->height : 0;
}

bool GfxDevice::IsRenderingToBackBuffer()
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return !color || color->backBuffer != 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface() { return m_BackBufferColor; }
RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface() { return m_BackBufferDepth; }

// The device keeps its own records and copies the descriptions into them. A record is allocated
// once and then reused, so handles given out earlier stay valid and see the new size. A null
// argument leaves that half unchanged.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color)
    {
        if (!m_BackBufferColor)
            m_BackBufferColor = AllocRenderSurface(true);
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // Set after the copy, which brings in the source's flag; without it DestroyRenderSurface
        // could free the device's record.
        m_BackBufferColor->backBuffer = 1;
    }
    if (depth)
    {
        if (!m_BackBufferDepth)
            m_BackBufferDepth = AllocRenderSurface(false);
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

// All checks come before the first change, so a rejected set-up leaves the state and the active
// targets as they were.
void SetRenderTargets(GfxDevice& device, const RenderTargetSetup& setup)
{
    if (setup.colorCount < 0 || setup.colorCount > kMaxColorRenderTargets)
    {
        LogRenderError("SetRenderTargets: Color count %d out of range, at most %d", setup.colorCount,
                       kMaxColorRenderTargets);
        return;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        // Null is the back buffer's colour surface.
        if (setup.color[i] && !setup.color[i]->colorSurface)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth && setup.depth->colorSurface)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    // The built-in state is updated before the backend call, so an implementation that reads it
    // finds the face, mip level and slice of the new targets.
    GfxDeviceState& state = device.GetBuiltinState();
    state.cubeFace = setup.cubemapFace;
    state.mipLevel = setup.mipLevel;
    state.depthLayer = setup.depthSlice;
    state.stateDirty = 1;
    device.SetRenderTargetsImpl(setup);
}

// Validates the whole pass before the device is touched, so an error leaves no pass started. The
// order matters: null surfaces and bad indices are ruled out first, because the kind checks below
// dereference surfaces through those indices. Unlike in SetRenderTargets, null does not stand for
// the back buffer here; its surface must be passed.
void BeginRenderPass(GfxDevice& device, const RenderPassSetup& pass)
{
    if (pass.attachments.empty())
    {
        ErrorString("BeginRenderPass: No attachments specified");
        return;
    }
    if (pass.subPasses.empty())
    {
        ErrorString("BeginRenderPass: No subpasses specified");
        return;
    }
    int refWidth = 0, refHeight = 0, refSamples = 0;
    for (size_t i = 0; i < pass.attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = pass.attachments[i].surface;
        if (!surface)
        {
            ErrorString("BeginRenderPass: Attachment surface == NULL");
            return;
        }
        // The first attachment with a real size becomes the reference. Surfaces with a zero width
        // or height are not compared: sizes 0x0, 640x480, 640x480 pass, with the second as
        // reference.
        if (i == 0 || refWidth == 0 || refHeight == 0)
        {
            refWidth = surface->width;
            refHeight = surface->height;
            refSamples = surface->samples;
            continue;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != refWidth || surface->height != refHeight)
        {
            LogRenderError("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d",
                           refWidth, refHeight, surface->width, surface->height, int(i));
            return;
        }
        if (surface->samples != refSamples)
        {
            ErrorString("BeginRenderPass: Attachment AA sample counts must match");
            return;
        }
    }
    if (!CheckRenderPassIndices(pass))
        return;
    if (pass.depthAttachmentIndex != -1 && pass.attachments[pass.depthAttachmentIndex].surface->colorSurface)
    {
        ErrorString("BeginRenderPass: Cannot use color surface as depth attachment");
        return;
    }
    for (const RenderPassSubPass& sub : pass.subPasses)
        for (int index : sub.colors)
            if (!pass.attachments[index].surface->colorSurface)
            {
                ErrorString("BeginRenderPass: Cannot use depth surface as color attachment");
                return;
            }
    // The device must hold its copy of the pass first, since the emulated BeginRenderPassImpl ends
    // by setting up subpass 0 from that copy.
    device.StartRenderPass(pass);
    device.BeginRenderPassImpl(pass);
}

void NextSubPass(GfxDevice& device)
{
    if (!device.IsInsideRenderPass())
    {
        ErrorString("NextSubPass: Not inside a renderpass");
        return;
    }
    // Stays on the last subpass, so the pass state never points past its subpasses.
    if (!device.AdvanceSubPass())
    {
        ErrorString("NextSubPass: Already at the last subpass");
        return;
    }
    // Runs after the index has moved, because the emulation reads the current index to find the
    // subpass to set up.
    device.NextSubPassImpl();
}

void EndRenderPass(GfxDevice& device)
{
    if (!device.IsInsideRenderPass())
    {
        ErrorString("EndRenderPass: Not inside a renderpass");
        return;
    }
    // The backend ends the pass while its description is still recorded; only then is it dropped.
    device.EndRenderPassImpl();
    device.FinishRenderPass();
}

// Copies the lists, so the caller may free the set-up once the pass has begun. The surfaces are
// copied as pointers and must live until the pass ends. The argument must not be the device's own
// m_RenderPass, which is emptied first.
void GfxDevice::StartRenderPass(const RenderPassSetup& pass)
{
    m_RenderPass.subPasses.clear();
    for (const RenderPassSubPass& sub : pass.subPasses)
    {
        RenderPassSubPass& copy = *m_RenderPass.subPasses.emplace_back();
        CopyArray(copy.inputs, sub.inputs);
        CopyArray(copy.colors, sub.colors);
        copy.flags = sub.flags;
    }
    CopyArray(m_RenderPass.attachments, pass.attachments);
    m_RenderPass.depthAttachmentIndex = pass.depthAttachmentIndex;
    m_CurrentSubPass = 0;
}

bool GfxDevice::AdvanceSubPass()
{
    // With two subpasses, index 0 moves to 1; the next call sees 2 >= 2, returns false and leaves
    // the index at 1.
    if (size_t(m_CurrentSubPass + 1) >= m_RenderPass.subPasses.size())
        return false;
    ++m_CurrentSubPass;
    return true;
}

// Emulation for devices without native passes: the load and store actions of every subpass are
// worked out once here, then NextSubPassImpl applies them one subpass at a time.
void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& pass)
{
    const size_t attachmentCount = pass.attachments.size();
    dynamic_array<uint8_t> isInput(kMemTempAlloc);
    dynamic_array<uint8_t> cleared(kMemTempAlloc);
    isInput.resize_initialized(attachmentCount, 0);
    cleared.resize_initialized(attachmentCount, 0);
    // Inputs of all subpasses are gathered up front, because the store action of an early subpass
    // depends on what later ones read.
    for (const RenderPassSubPass& sub : pass.subPasses)
        for (int index : sub.inputs)
            isInput[index] = 1;

    // A clearing attachment is cleared by the first subpass that writes it and loaded
    // afterwards; one that a later subpass reads is always stored.
    auto actionsFor = [&](int attachment, int& load, int& store) {
        const RenderPassAttachment& a = pass.attachments[attachment];
        load = a.loadAction;
        if (load == kLoadActionClear)
        {
            if (cleared[attachment])
                load = kLoadActionLoad;
            else
                cleared[attachment] = 1;
        }
        store = isInput[attachment] ? int(kStoreActionStore) : a.storeAction;
    };

    // Subpasses are visited in running order, which the cleared marks rely on. If subpasses 0 and
    // 1 both write an attachment that asks for a clear, 0 gets the clear and 1 gets a load,
    // keeping what 0 drew.
    m_SubPassActions.clear();
    for (const RenderPassSubPass& sub : pass.subPasses)
    {
        SubPassActions& actions = *m_SubPassActions.emplace_back();
        for (int index : sub.colors)
        {
            int load, store;
            actionsFor(index, load, store);
            actions.colorLoad.push_back(load);
            actions.colorStore.push_back(store);
        }
        // The pass has one depth attachment shared by all its subpasses, so a depth clear lands on
        // subpass 0.
        if (pass.depthAttachmentIndex != -1)
            actionsFor(pass.depthAttachmentIndex, actions.depthLoad, actions.depthStore);
    }
    NextSubPassImpl();
}

// Also serves as the first step of a pass, called with index 0 from BeginRenderPassImpl. The index
// picks both the subpass and its prepared actions, so the two lists must stay equally long and in
// the same order.
void GfxDevice::NextSubPassImpl()
{
    if (m_CurrentSubPass < 0 || size_t(m_CurrentSubPass) >= m_SubPassActions.size())
        return;
    const RenderPassSubPass& sub = m_RenderPass.subPasses[m_CurrentSubPass];
    const SubPassActions& actions = m_SubPassActions[m_CurrentSubPass];

    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.colorCount = int(sub.colors.size());
    // Stays at no face when the subpass has no colours, as in a depth-only subpass.
    setup.cubemapFace = -1;
    ColorRGBA clearColor;
    bool clearColorNeeded = false;
    for (size_t i = 0; i < sub.colors.size(); ++i)
    {
        const RenderPassAttachment& a = m_RenderPass.attachments[sub.colors[i]];
        setup.color[i] = a.surface;
        setup.colorLoadAction[i] = uint8_t(actions.colorLoad[i]);
        setup.colorStoreAction[i] = uint8_t(actions.colorStore[i]);
        // The set-up holds a single slice, mip level and face, so the first colour attachment
        // decides them for all targets.
        if (i == 0)
            UnpackRenderPassTarget(a.target, setup.depthSlice, setup.mipLevel, setup.cubemapFace);
        if (actions.colorLoad[i] == kLoadActionClear)
        {
            clearColor = ColorRGBA(a.clearColor[0], a.clearColor[1], a.clearColor[2], a.clearColor[3]);
            clearColorNeeded = true;
        }
    }
    bool clearDepthNeeded = false;
    float clearDepth = 1.0f;
    uint32_t clearStencil = 0;
    if (m_RenderPass.depthAttachmentIndex != -1)
    {
        const RenderPassAttachment& depth = m_RenderPass.attachments[m_RenderPass.depthAttachmentIndex];
        setup.depth = depth.surface;
        setup.depthLoadAction = uint8_t(actions.depthLoad);
        setup.depthStoreAction = uint8_t(actions.depthStore);
        if (actions.depthLoad == kLoadActionClear)
        {
            clearDepthNeeded = true;
            clearDepth = depth.ClearDepth();
            clearStencil = depth.ClearStencil();
        }
        if (sub.flags)
            setup.flags |= 0x40;
    }
    // Targets are bound before the clear, since Clear acts on the targets that are active.
    SetRenderTargets(*this, setup);
    if (clearColorNeeded || clearDepthNeeded)
        Clear((clearColorNeeded ? kGfxClearColor : 0) | (clearDepthNeeded ? kGfxClearDepthStencil : 0), clearColor,
              clearDepth, clearStencil);

    // The hook may be unset or return null; the targets are then ready but no inputs are bound.
    GfxGlobalShaderProperties* (*globals)() = GetGfxDeviceHooks().getGlobalShaderProperties;
    GfxGlobalShaderProperties* properties = globals ? globals() : nullptr;
    if (!properties)
        return;
    for (size_t i = 0; i < sub.inputs.size() && i < kMaxInputAttachments; ++i)
    {
        const RenderSurfaceBase* surface = m_RenderPass.attachments[sub.inputs[i]].surface;
        properties->SetTextureByID(kInputAttachmentNames[i], surface->textureID, kTextureDimension2D);
    }
}

// Nothing to close: each subpass passed its store actions along with its targets. The last
// subpass's targets stay bound until the next SetRenderTargets.
void GfxDevice::EndRenderPassImpl() {}
