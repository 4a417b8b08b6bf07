// The Metal device's spine: creation, frames and their pacing, flushes, and the
// render-state setters whose values the draw resolves (see GfxDeviceMetalDraw.cpp).
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalBlitter.h"
#include "Runtime/GfxDevice/metal/MetalColorGamut.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Graphics/Shaders/BuiltinConstantBufferNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Creates the Metal device over the shell's MTLDevice, paces its frames and records render state
// for later draws. PresentFrame drives the cycle: it ends the pass, lets the shell present,
// submits the frame's command buffer and calls StartFrame, which moves on to the next frame number
// and display surfaces. A semaphore with four slots, taken in SubmitFrame and given back by the
// completion handler, bounds how far the CPU runs ahead. Many state setters just store a value and
// raise a dirty flag. The free functions reach the device through g_MetalDevice, which is null
// while there is none.
GfxDeviceMetal* g_MetalDevice = nullptr;

// Shaders' Metal programs are made on the device that exists; without one there are none.
GpuProgram* CreateStoredMetalProgram(int programType, const core::string& data, CreateGpuProgramOutput&)
{
    return g_MetalDevice ? CreateGpuProgramMetal(g_MetalDevice->GetMTLDevice(), programType, data) : nullptr;
}
} // namespace

GraphicsCapsMetal& GetGraphicsCapsMetal()
{
    static GraphicsCapsMetal caps;
    return caps;
}

MTLCommandBuffer* GetMetalCommandBufferForPresent()
{
    return g_MetalDevice ? g_MetalDevice->GetCommandContext().GetCommandBuffer() : nullptr;
}

bool BlitToMetalDrawable(MTLTexture& source, const MTLRef<MTLTexture>& drawable)
{
    if (!g_MetalDevice || !drawable)
        return false;
    MetalBlitter& blitter = g_MetalDevice->GetPresentBlitter();
    blitter.PrepareTarget(g_MetalDevice->GetMTLDevice(), drawable);
    // The reference is built from an empty one and the source's address, so it does not own the
    // texture; the caller keeps the source alive.
    blitter.Blit(g_MetalDevice->GetCommandContext(), MTLRef<MTLTexture>(MTLRef<MTLTexture>(), &source), 0, 0, 0, 0,
                 true);
    return true;
}

// Texture formats the device samples; others are decompressed on upload.
static bool MetalSupportsTextureFormat(int format)
{
    if ((format >= 1 && format <= 9) || (format >= 13 && format <= 22) || (format >= 30 && format <= 33) ||
        (format >= 41 && format <= 47))
        return true;
    // Formats 48 to 59 depend on the device family, which is read at each call. The query can
    // therefore be registered before the capabilities are filled in.
    return format >= 48 && format <= 59 && GetGraphicsCapsMetal().family2;
}

static void InitializeMetalCaps(MTLDevice& device)
{
    SetCompressedFormatSupportQuery(&MetalSupportsTextureFormat);
    PrintConsole("Initializing Metal device caps: %s\n", device.name().c_str());
    GraphicsCapsMetal& metal = GetGraphicsCapsMetal();
    // Starts from a fresh record, since the sample counts below are only ever added to the mask
    // and bits of an earlier device would stay set.
    metal = GraphicsCapsMetal();
    metal.family2 = device.supportsFeatureSet(1);
    metal.family3 = device.supportsFeatureSet(4);
    metal.family3v2 = device.supportsFeatureSet(7);
    metal.hasStoreAndMultisampleResolve = metal.family3v2;
    metal.hasNativeDepthResolve = metal.family3;
    metal.hasWideColorFormats = metal.family3v2;
    // Bit n stands for n samples: a device with 1, 2 and 4 samples gets 0x16. The mask is 64 bits
    // wide because bit 32 is used too.
    for (int n = 1; n <= 32; ++n)
        if (device.supportsTextureSampleCount(size_t(n)))
            metal.sampleCountMask |= uint64_t(1) << n;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = device.name().c_str();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.versionString = caps.driverVersionString;
    caps.usesReverseZ = true;
    // The sizes the devices of this backend's feature set allow.
    caps.maxTextureSize = 16384;
    caps.maxCubeMapSize = 16384;
    caps.maxRenderTextureSize = 16384;
    // Render textures: every format with a colour pixel format of its own, the wide-colour two only
    // where the family has them, and depth and shadow maps (depth textures).
    for (int format = 0; format < kRenderTextureSupportCount; ++format)
    {
        const bool wide = format == 26 || format == 27;
        const bool depth = format == 1 || format == 3;
        // Depth formats 1 and 3 pass without a colour pixel format. Formats 26 and 27 need both a
        // pixel format and the wide-colour capability.
        caps.supportsRenderTextureFormat[format] =
            (depth || GetMetalRenderSurfacePixelFormat(format, false) != 0) && (!wide || metal.hasWideColorFormats);
    }
    caps.hasNativeRenderPass = true;
    caps.shaderCaps = 0xCFF7; // with compute (0x4000) and random write (0x8000)
    caps.glesLevel = 0;
    // Every Metal device reads and writes sRGB surfaces.
    caps.hasLinearRendering = true;
    // Pipelines blend each colour attachment on its own, with min and max among the operations;
    // logic and advanced operations have no Metal blend operation.
    caps.hasSeparateRenderTargetBlend = true;
    caps.hasBlendMinMax = true;
    caps.hasBlendLogicOps = false;
    caps.hasAdvancedBlendEquations = false;
    // The platform's GPUs are tile-based.
    caps.clearColorUnderSkybox = true;
}

GfxDevice* CreateGfxDeviceMetal()
{
    MetalShellHooks& shell = GetMetalShellHooks();
    // The shell's set-up hook runs before the shell is asked for its device. Either hook may be
    // unset; without a device the result is null.
    if (shell.initRendering)
        shell.initRendering();
    MTLDevice* device = shell.getMetalDevice ? shell.getMetalDevice() : nullptr;
    if (!device)
        return nullptr;
    // The capabilities are filled in before the device is constructed, so they are already valid
    // for whatever its constructor sets up.
    InitializeMetalCaps(*device);
    return EngineNew<GfxDeviceMetal>(kMemGfxDevice, *device);
}

template <typename Device, typename Description>
const Device* GfxDeviceMetal::StateObjects<Device, Description>::Get(const Description& description)
{
    // Descriptions are matched by their raw bytes, padding included. Equal bytes give the same
    // object, which is why the setters can compare pointers to detect a change; the objects are
    // held by unique_ptr, so those pointers stay valid as the map grows.
    const std::string key(reinterpret_cast<const char*>(&description), sizeof(Description));
    std::unique_ptr<Device>& slot = objects[key];
    if (!slot)
        slot = std::make_unique<Device>(Device{description});
    return slot.get();
}

GfxDeviceMetal::GfxDeviceMetal(MTLDevice& device)
    : m_Device(device), m_Context(*this), m_PresentBlitter(std::make_unique<MetalBlitter>()),
      m_CopyBlitter(std::make_unique<MetalBlitter>())
{
    std::memset(static_cast<void*>(&m_Targets), 0, sizeof(m_Targets));
    m_Targets.cubemapFace = -1;
    m_Renderer = kGfxRendererMetal;
    m_MaxBufferedFrames = 4;
    // The semaphore is created with a count of 0, so these signals open its four slots. A fifth
    // frame submitted while four are unfinished waits in SubmitFrame.
    for (int i = 0; i < m_MaxBufferedFrames; ++i)
        m_FrameSemaphore->Signal(1);
    InvalidateState();
    ResetFrameStats();
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributeBuffer = m_Device.newBufferWithBytes(ones, sizeof(ones), 0);
    // The pool's page size is 0x400000 bytes, 4 MiB. The constant allocator made next and the
    // dynamic vertex buffers cut their chunks from this pool, so it has to outlive them.
    m_SharedPool = std::make_unique<MetalScratchBuffer>(m_Device, m_DeferredPages, 0, 0x400000u, 16u, 4u);
    m_Constants = std::make_unique<MetalConstantAllocator>(*m_SharedPool);
    m_VertexDeclarations = std::make_unique<VertexDeclarationCacheMetal>();
    // A command buffer never shares a constant chunk with the next one.
    m_Context.SetBeforeCommit([](void* user) { static_cast<GfxDeviceMetal*>(user)->m_Constants->Drop(); }, this);
    // Programs name these buffers; the device fills them itself.
    const StereoShaderPropertyNames& names = GetStereoShaderPropertyNames();
    SetBuiltinBufferNameIDs(names.stereoGlobals.index, names.stereoEyeIndex.index, names.drawCallInfo.index);
    // Published only once the members above exist, since program creation and the present
    // functions use the device through this pointer. Plug-ins are told last, when the device can
    // be used.
    g_MetalDevice = this;
    SetMetalGpuProgramConstructor(&CreateStoredMetalProgram);
    NotifyPluginsOfDeviceEvent(&m_Device, kGfxRendererMetal, 0);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Plug-ins hear of the shutdown first, with a null device, while everything they may have used
    // still exists.
    NotifyPluginsOfDeviceEvent(nullptr, kGfxRendererMetal, 1);
    // Open geometry jobs end while the buffers they write still exist.
    GfxDevice::EndGeometryJobFrame();
    // Buffers of this device go through its own DeleteBuffer while it still exists.
    ReleaseBaseResources();
    // Nothing may still be recording into this device's command buffer.
    m_Context.EndRenderEncoder();
    // Metal requires open encoders to be ended before their command buffer is committed.
    m_Context.EndAuxEncoder();
    // This commit has to come before m_Constants is reset, because the before-commit callback
    // calls Drop on it. It does not wait, so completion handlers may still run after the device is
    // gone; they hold their own reference to the semaphore.
    if (m_Context.GetCommandBuffer())
        m_Context.Commit(kMetalCommitNoWait);
    // If another device has been published since, its pointer and program constructor are left
    // alone.
    if (g_MetalDevice == this)
    {
        g_MetalDevice = nullptr;
        SetMetalGpuProgramConstructor(nullptr);
    }
    for (TextureID id : m_Textures)
        UnregisterMetalTexture(id);
    DeleteDynamicVBO(); // its chunks are cut from the shared pool
    // The constant allocator goes before the pool its blocks lie in. The deferred pages are
    // released last, since a pool hands its busy pages to them.
    m_Constants.reset();
    m_SharedPool.reset();
    m_DeferredPages.Release(true);
}

void GfxDeviceMetal::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    // A null pipeline and a stencil reference of -1 match nothing a draw or setter would ask for.
    // SetStencilState, for one, then goes through even when given the same state and a reference
    // of 0 as before.
    m_CurrentPipeline = nullptr;
    m_CurrentStencilRef = -1;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    // Compared before the base call and against the device's own copy. The base is called even
    // without a change, but only a real flip makes the raster and depth-stencil state be sent
    // again.
    const bool changed = invert != m_ProjectionFlipped;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (changed)
    {
        m_ProjectionFlipped = invert;
        m_RasterDirty = m_DepthStencilDirty = true;
    }
}

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return m_BlendStates.Get(state);
}
const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.Get(state);
}
const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.Get(state);
}
const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Get(state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    m_BlendState = state; // part of the pipeline key, no dirty flag
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value is compared along with the state: the same state with a new reference
    // still has to reach the encoder.
    if (state == m_StencilState && stencilRef == m_CurrentStencilRef)
        return;
    m_StencilState = state;
    m_CurrentStencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserInvertWinding(bool invert)
{
    if (invert == m_UserBackface)
        return;
    m_UserBackface = invert;
    // The user's inversion is also kept in the shared state record, which is marked dirty.
    // SetInvertWinding below touches only the device's own flag.
    m_State.userInvertWinding = invert ? 1 : 0;
    m_State.stateDirty = 1;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetForceCullMode(int mode)
{
    if (mode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = mode;
    m_State.stateDirty = 1;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertWinding(bool invert)
{
    if (invert == m_InvertFrontFace)
        return;
    m_InvertFrontFace = invert;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    // The fill mode is 0 or 1, so the converted bool can be compared with it directly.
    if (uint8_t(wire) == m_FillMode)
        return;
    m_FillMode = wire ? 1 : 0;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetUserDepthBias(float bias, float slopeBias)
{
    // There is no check for an unchanged value here: each call marks the raster state dirty.
    GfxDevice::SetUserDepthBias(bias, slopeBias);
    m_GlobalDepthBias = bias;
    m_GlobalSlopeBias = slopeBias;
    m_State.stateDirty = 1;
    m_RasterDirty = true;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    // The cast gives null for a program that is not a Metal one; then nothing is removed here and
    // the base alone deals with it.
    GpuProgramMetal* metal = dynamic_cast<GpuProgramMetal*>(program);
    if (metal)
        m_Pipelines.RemoveProgram(metal);
    // Bound slots and cached pipelines must drop the program before the base destroys it, or a
    // later draw could find a dangling pointer.
    for (GpuProgramMetal*& bound : m_Programs)
        if (bound && bound == metal)
            bound = nullptr;
    GfxDevice::DestroyGpuProgram(program);
}

// Programs come prepared through SetShadersThreadable: the main-thread path is
// refused, sub-programs own nothing here.
void GfxDeviceMetal::SetShadersMainThread(RuntimeSubProgram* const*, const ShaderPropertySheet*,
                                          const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// A renderer's own property block, handed over after its pass was applied.
void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!properties.IsEmpty())
        UpdateShaderParameters(properties);
}
void GfxDeviceMetal::DestroySubProgram(RuntimeSubProgram*) {}

void GfxDeviceMetal::BeginFrame()
{
    // Only marks that rendering is inside a frame. The command buffer and the frame number change
    // in StartFrame, which PresentFrame calls.
    m_State.insideFrame = 1;
    m_State.stateDirty = 1;
}

void GfxDeviceMetal::EndFrame()
{
    m_State.insideFrame = 0;
    m_State.stateDirty = 1;
}

void GfxDeviceMetal::StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The number moves on first, so that buffers stamped from here on, and the pool tick below,
    // belong to the new frame.
    AdvanceMetalCurrentFrame();
    m_Context.EnsureCommandBuffer();
    SetBackBufferColorDepthSurface(color, depth);
    // What the display surfaces already hold is loaded, not cleared, when a pass opens on them.
    // The surfaces may be null, as PresentFrame passes null for hooks that are not set.
    if (m_BackBufferColor)
        m_BackBufferColor->loadAction = kLoadActionLoad;
    if (m_BackBufferDepth)
        m_BackBufferDepth->loadAction = kLoadActionLoad;
    SetBackBufferTargets();
    m_SharedPool->FrameTick();
    m_Constants->Reset();
    m_DeferredPages.Release(false);
}

void GfxDeviceMetal::SubmitFrame()
{
    // Blocks while four submitted frames are unfinished on the GPU.
    m_FrameSemaphore->Wait();
    // The slot just taken is given back by the handler. Without a command buffer no handler will
    // run, so the else branch returns it at once; otherwise four such frames would make the next
    // wait block for good.
    if (MTLCommandBuffer* commandBuffer = m_Context.GetCommandBuffer())
    {
        std::shared_ptr<MetalFrameSemaphore> semaphore = m_FrameSemaphore;
        // Captured by value because the handler runs later: when frame 12 completes, the current
        // frame may already be 14, and 12 is what must be recorded.
        const uint32_t frame = GetMetalCurrentFrame();
        commandBuffer->addCompletedHandler(
            [semaphore, frame](MTLCommandBuffer&)
            {
                // Recorded before the signal, so a thread woken by the slot already sees this
                // frame as completed.
                SetMetalLastCompletedFrame(frame);
                semaphore->Signal(1);
            });
    }
    else
        m_FrameSemaphore->Signal(1);
    // The handler has to be added before this, as Metal takes no completion handlers once a buffer
    // is committed.
    m_Context.Commit(kMetalCommitNoWait);
}

void GfxDeviceMetal::PresentFrame()
{
    // No render encoder may be open when the shell blits and presents.
    EndRenderPass();
    MetalShellHooks& shell = GetMetalShellHooks();
    OrvixFrameStats stats;
    std::memset(&stats, 0, sizeof(stats));
    const GfxDeviceStats& frame = GetFrameStats();
    (void)frame;
    // Presenting comes before SubmitFrame because the shell records its blit and drawable into the
    // frame's command buffer, through GetMetalCommandBufferForPresent, and that buffer must still
    // be open.
    if (shell.present)
        shell.present(stats);
    if (shell.endFrameRendering)
        shell.endFrameRendering();
    SubmitFrame();
    // Runs before the display surfaces are fetched, so the shell can set up its next frame first.
    if (shell.startFrameRendering)
        shell.startFrameRendering();
    StartFrame(shell.getMainDisplayColorSurface ? shell.getMainDisplayColorSurface() : nullptr,
               shell.getMainDisplayDepthSurface ? shell.getMainDisplayDepthSurface() : nullptr);
}

void GfxDeviceMetal::Flush()
{
    // Sends what is recorded so far without ending the frame: the frame number stays the same and
    // no semaphore slot is taken.
    EndRenderPass();
    m_Context.Commit(kMetalCommitNoWait);
}

// Waits for the GPU: callers finish rendering to read results or release
// resources the GPU may still use, so returning early would hand them stale
// or in-use memory.
void GfxDeviceMetal::FinishRendering()
{
    EndRenderPass();
    m_Context.Commit(kMetalCommitWaitCompleted);
    // The commit used up the command buffer, so a new one is opened for whatever the caller
    // records next.
    m_Context.EnsureCommandBuffer();
}

int GfxDeviceMetal::GetDefaultRenderTextureFormat()
{
    // Format 27 is one of the two that InitializeMetalCaps reports only with wide-colour support;
    // other gamuts get format 0.
    return GetActiveColorGamut() == 3 ? 27 : 0;
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

void GfxDeviceMetal::MergePendingVertexDeclarations()
{
    m_VertexDeclarations->MergePending();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return new MetalDynamicVBO(*this, *m_SharedPool);
}

// Answers from the device's own state.
void GfxDeviceMetal::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
}

bool GfxDeviceMetal::GetSRGBWrite()
{
    return m_SRGBWrite;
}

bool GfxDeviceMetal::GetWireframe()
{
    return m_FillMode != 0;
}

RectInt GfxDeviceMetal::GetViewport()
{
    // This is the viewport as the user set it. The one applied to the active target is kept apart
    // and returned by GetActiveViewport.
    return m_UserViewport;
}

bool GfxDeviceMetal::IsScissorEnabled()
{
    return m_UserScissorEnabled;
}

RectInt GfxDeviceMetal::GetScissorRect()
{
    return m_UserScissor;
}

int GfxDeviceMetal::GetActiveRenderTargetCount()
{
    return m_Targets.colorCount;
}

size_t GfxDeviceMetal::RenderSurfaceStructMemorySize(bool)
{
    return sizeof(RenderSurfaceMetal);
}

void* GfxDeviceMetal::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    // Index and vertex buffers go through the same lookup.
    return GetNativeVertexBufferPointer(buffer);
}

bool GfxDeviceMetal::HasRandomWriteTargets()
{
    // The highest index is -1 when no target is set, since index 0 is a valid one.
    return m_HighestRandomWriteIndex != -1;
}

int GfxDeviceMetal::ShouldPresentAtEndOfFrame()
{
    return 1;
}

bool GfxDeviceMetal::IsValidState()
{
    return true;
}

void GfxDeviceMetal::ReloadResources() {}

void* GfxDeviceMetal::GetNativeDevicePointer()
{
    return &m_Device;
}

int GfxDeviceMetal::GetDefaultHDRRenderTextureFormat()
{
    return 2;
}

void GfxDeviceMetal::BeforePluginRender()
{
    InvalidateState();
}

void GfxDeviceMetal::AfterPluginRender()
{
    // A plug-in can change encoder state without the device noticing, so the cached state is
    // dropped and the next draw sends it again.
    InvalidateState();
}
