// Creation, Init, frame and context lifecycle of the GLES device, and its
// hand-over to native plug-ins and the application shell.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/formats/ImageCopyConvert.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormatConversion.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
const char* const kPluginErrorText = "OPENGL NATIVE PLUG-IN ERROR";
const char* const kDeviceSourceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";

// What the back-buffer blitter needs of this device's texture records.
bool ReadTextureRecordGLES(const void* record, GLuint& name, GLenum& target)
{
    const TextureGLES* texture = static_cast<const TextureGLES*>(record);
    name = texture->name;
    target = texture->target;
    return true;
}

// OpenGL ES has no native device object to hand over.
void SendDeviceEvent(int rendererCode, int eventType)
{
    // Plug-ins are reached by two routes: callbacks that take only the event type, then the
    // general notification, which gets a null device.
    ForEachPluginDeviceEventCallback([eventType](GfxPluginDeviceEventCallback callback) { callback(eventType); });
    NotifyPluginsOfDeviceEvent(nullptr, rendererCode, eventType);
}
} // namespace

// For the 3x renderer a selected API from 2 to 5 maps to the level one below it: 3 becomes level
// 2, displayed as OpenGL ES 3.0. Other selections take the highest ES level. An unknown renderer
// yields kGLContextLevelNone.
int GLContextLevelForRenderer(int renderer, int selectedAPI)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
        return kGLContextLevelES20;
    case kGfxRendererOpenGLESAny:
        return kGLContextLevelGL45;
    case kGfxRendererOpenGLES3x:
        return selectedAPI >= 2 && selectedAPI <= 5 ? selectedAPI - 1 : kGLContextLevelES31AEP;
    default:
        return kGLContextLevelNone;
    }
}

// Both tables are indexed by the level, so their order must follow the level constants, and a new
// level needs an entry in each. Levels out of range show the plain name.
const char* GLContextLevelDisplayName(int level, bool forceClamped)
{
    static const char* const kNames[] = {
        " <OpenGL>",     " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>",
        " <OpenGL 3.2>", " <OpenGL 3.3>",    " <OpenGL 4.0>",    " <OpenGL 4.1>",    " <OpenGL 4.2>",
        " <OpenGL 4.3>", " <OpenGL 4.4>",    " <OpenGL 4.5>"};
    static const char* const kClampedNames[] = {" <OpenGL>",
                                                " <OpenGL ES 2.0 (no extensions)>",
                                                " <OpenGL ES 3.0 (no extensions)>",
                                                " <OpenGL ES 3.1 (no extensions)>",
                                                " <OpenGL ES 3.1 AEP (no extensions)>",
                                                " <OpenGL 3.2 (no extensions)>",
                                                " <OpenGL 3.3 (no extensions)>",
                                                " <OpenGL 4.0 (no extensions)>",
                                                " <OpenGL 4.1 (no extensions)>",
                                                " <OpenGL 4.2 (no extensions)>",
                                                " <OpenGL 4.3 (no extensions)>",
                                                " <OpenGL 4.4 (no extensions)>",
                                                " <OpenGL 4.5 (no extensions)>"};
    if (level < kGLContextLevelNone || level > kGLContextLevelGL45)
        level = kGLContextLevelNone;
    return forceClamped ? kClampedNames[level] : kNames[level];
}

GfxDevice* CreateGfxDeviceGLES(int renderer)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    // The hook is optional; without it the selection is 0, which lies outside the range that picks
    // a specific ES 3.x level.
    const int api = hooks.getSelectedRenderingAPI ? hooks.getSelectedRenderingAPI() : 0;
    const int level = GLContextLevelForRenderer(renderer, api);
    GfxDeviceGLES* device = EngineNew<GfxDeviceGLES>(kMemGfxDevice);
    if (device == nullptr)
        return nullptr;
    if (!device->Init(level))
    {
        // A failed Init still leaves a context table and registered global pointers behind; the
        // destructor takes care of both.
        DeleteGfxDeviceObject(device);
        return nullptr;
    }
    return device;
}

GfxDeviceGLES::GfxDeviceGLES() = default;

// Tests the loaded pointers before any of them is called. Code that needs another function
// unconditionally during start-up should have it listed here.
bool GfxDeviceGLES::CoreEntryPointsPresent() const
{
    const GLFunctionTable& gl = m_GL.gl;
    return gl.glGetString && gl.glGetIntegerv && gl.glGetError && gl.glEnable && gl.glDisable && gl.glClear &&
           gl.glViewport && gl.glScissor && gl.glDrawArrays && gl.glDrawElements && gl.glBindTexture &&
           gl.glActiveTexture && gl.glBindBuffer && gl.glBindFramebuffer && gl.glUseProgram && gl.glFlush &&
           gl.glFinish;
}

// The order matters: a context must be current before entry points are loaded, these must be
// checked before GL is called, and the wrapper must be ready before state objects are built on it.
// Each failure is logged and returns false with m_Initialized still unset.
bool GfxDeviceGLES::Init(int level)
{
    GetGraphicsCapsGLES().level = level;
    ShellCreateMasterContext(level == kGLContextLevelES20 ? 2 : 3);
    SetCurrentDeviceStateGLES(&m_DeviceState);
    // The renderer is derived from the level, not from the one requested, so a 3x request that
    // ends at the ES 2.0 level reports itself as ES 2.0.
    if (level == kGLContextLevelES20)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (level >= kGLContextLevelES30 && level <= kGLContextLevelES31AEP)
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (level >= kGLContextLevelGL32 && level <= kGLContextLevelGL45)
        m_Renderer = kGfxRendererOpenGLESAny;
    m_Contexts = new ContextTableGLES();

    // A device made without a working context would draw into nothing while
    // claiming success; refuse it so that start-up can report the failure.
    if (QueryCurrentGLContext() == kNoContext)
    {
        ErrorString("OpenGL ES device: no current GL context, the device cannot be created");
        return false;
    }
    m_GL.LoadEntryPoints(level);
    if (!CoreEntryPointsPresent())
    {
        ErrorString("OpenGL ES device: the GL driver lacks core entry points, the device cannot be created");
        return false;
    }
    // GL returns null here when the context does not work, even if the function pointers were
    // found.
    if (m_GL.gl.glGetString(GL_VERSION) == nullptr)
    {
        ErrorString("OpenGL ES device: the GL driver reports no GL_VERSION, the device cannot be created");
        return false;
    }
    m_GL.Init(level);
    m_Level = level;
    // From here on the destructor releases GL objects; before this point there are none for it to
    // release.
    m_Initialized = true;

    // Makes the master context's record the active one, so the framebuffer code has a back buffer
    // to work with before the remaining state is set up.
    SetDefaultFramebuffer(reinterpret_cast<void*>(ContextTableGLES::kMasterKey));

    m_GL.InsertDebugMarker("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    // The handle is printed as the int the log format has always taken.
    PrintConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
                 IsESLevel(level) ? " ES " : " ", caps.majorVersion, caps.minorVersion,
                 GLContextLevelDisplayName(level, CommandLineHasArgument("force-clamped")),
                 int(m_GL.GetCurrentContext()));

    m_DeviceState.Init(m_GL);
    InitStereoGLES();
    InvalidateState();
    InstallGlslProgramFactoryGLES(true);
    SetGLTextureRecordReader(&ReadTextureRecordGLES);
    // Uploads of formats the driver cannot sample are converted by the blitter.
    SetImageCopyConvertFunc(&CopyConvertImageWithBlitter);

    m_State.userDepthBias = 0.0f;
    m_State.userSlopeDepthBias = 0.0f;
    m_State.userInvertWinding = 0;
    m_State.stateDirty = 1;

    // Sent last, so that plug-ins reacting to event 0 find a finished device. The destructor sends
    // the matching event 1.
    SendDeviceEvent(m_Renderer, 0);
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialized)
    {
        // Deleting GL objects acts on the current context, so the master context has to be current
        // for the releases that follow.
        ShellMakeMasterContextCurrent();
        // Plug-ins hear of the shutdown while the device's resources still exist, so they can
        // release their own first.
        SendDeviceEvent(m_Renderer, 1);
        InstallGlslProgramFactoryGLES(false);
        SetGLTextureRecordReader(nullptr);
        ReleaseBaseResources();
        DeleteDynamicVBO();
        m_DeviceState.ConstantBuffers().Clear();
        m_DeviceState.DestroySamplers();
        m_Compute.Reset(); // its pool buffers go back before the pool goes
        // The pooled GL buffers belong to this device's context: a later device
        // must not be handed names that mean nothing in its own.
        BufferManagerGLES::Destroy();
    }
    m_VertexDeclarations.Clear();
    delete m_Contexts;
    m_Contexts = nullptr;
    if (m_Initialized)
        ShellReleaseBackBufferBlitter();
    // The global pointers are cleared only if they still refer to this device; another device may
    // have registered itself in the meantime.
    if (GetCurrentDeviceStateGLES() == &m_DeviceState)
        SetCurrentDeviceStateGLES(nullptr);
    if (GetCurrentGLWrapper() == &m_GL)
        SetCurrentGLWrapper(nullptr);
}

// The pointer serves purely as a key into the context table and is not dereferenced here. Passing
// the key of the record that is already active refreshes the current context but skips the switch
// work below.
void GfxDeviceGLES::SetDefaultFramebuffer(void* nativeFramebuffer)
{
    const GLContextHandle current = QueryCurrentGLContext();
    // The wrapper tags new framebuffers and vertex arrays with the context it believes current, so
    // it must be told before Acquire gets to use it.
    m_GL.SetCurrentContext(current);
    const uintptr_t key = reinterpret_cast<uintptr_t>(nativeFramebuffer);
    ContextRecordGLES* previous = m_Contexts->GetActive();
    m_GL.NoteStencilMayHaveChanged();
    ContextRecordGLES& record = m_Contexts->Acquire(key, m_GL, m_DeviceState);
    m_Contexts->SetActive(record);
    // Only the very first record takes its size from the current EAGL context; later ones are not
    // sized here.
    if (previous == nullptr)
    {
        if (EAGLContext* context = EAGLContext::GetCurrentContext())
            record.framebuffers->SetBackBufferSize(context->GetWidth(), context->GetHeight());
        record.framebuffers->ActivateBackBuffer(false);
    }
    if (previous != &record)
    {
        record.framebuffers->DeleteQueuedFramebuffers();
        // Init calls this function before m_DeviceState.Init, so the reset waits until a blend
        // state exists. Init performs its own InvalidateState later.
        if (m_DeviceState.GetBlend() != nullptr)
            InvalidateState();
    }
}

// The shell works on the surfaces with GL of its own between frames (resolving, discarding,
// resizing), so what the device knew of stencil contents does not outlive a frame.
void GfxDeviceGLES::BeginFrame()
{
    // Uses the stencil change count to drop earlier conclusions; EndFrame and PresentFrame do the
    // same.
    m_GL.NoteStencilMayHaveChanged();
    m_State.insideFrame = 1;
    m_State.stateDirty = 1;
    Framebuffers().ActivateBackBuffer(true);
    UpdatePendingTargetInfo();
}

void GfxDeviceGLES::EndFrame()
{
    m_State.insideFrame = 0;
    m_State.stateDirty = 1;
    m_GL.NoteStencilMayHaveChanged();
    // The frame's fence: buffer storage the GPU has finished reading goes back to the pool. Without it
    // every write into storage drawn from once would take fresh storage, frame after frame.
    BufferManagerGLES::Get().EndFrame();
}

void GfxDeviceGLES::PresentFrame()
{
    ShellPresentGLES();
    // Presenting runs the shell's GL code, so the note is made after it rather than before.
    m_GL.NoteStencilMayHaveChanged();
}
int GfxDeviceGLES::ShouldPresentAtEndOfFrame()
{
    return 1;
}
bool GfxDeviceGLES::IsValidState()
{
    return true;
}

bool GfxDeviceGLES::HandleInvalidState()
{
    // There is no lost device to recover here, since IsValidState is constantly true; setting the
    // state again is all that is done.
    InvalidateState();
    return true;
}

void GfxDeviceGLES::CheckPluginErrors(int line)
{
    // Checks before and after a plug-in log the same text, so the line argument, 368 or 373, tells
    // on which side an error turned up.
    m_GL.CheckErrors(kPluginErrorText, kDeviceSourceFile, line);
}

void GfxDeviceGLES::BeforePluginRender()
{
    m_GL.NoteStencilMayHaveChanged();
    // Pending framebuffer work is carried out first, because the plug-in issues GL directly and
    // would not trigger it.
    Framebuffers().ApplyPendingActions();
    CheckPluginErrors(368);
}

void GfxDeviceGLES::AfterPluginRender()
{
    CheckPluginErrors(373);
    m_GL.NoteStencilMayHaveChanged();
    // The plug-in may have changed bindings, programs or enables that the wrapper has cached.
    // Without this reset the setters would skip calls that have become necessary.
    InvalidateState();
}

void GfxDeviceGLES::Flush()
{
    m_GL.gl.glFlush();
}
void GfxDeviceGLES::FinishRendering()
{
    m_GL.gl.glFinish();
}
void GfxDeviceGLES::AcquireThreadOwnership()
{
    ShellMakeMasterContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (IsValidState())
        m_GL.gl.glFlush();
    EAGLContext::SetCurrentContext(nullptr);
}

int GfxDeviceGLES::GetDefaultHDRRenderTextureFormat()
{
    // The render usage bit of format 48 decides: with it the answer is 2, otherwise the ordinary
    // default format is used.
    const bool halfFloatRenders = (GetGraphicsCapsGLES().formatUsage[48] & kGraphicsFormatUsageRender) != 0;
    return halfFloatRenders ? 2 : GetDefaultRenderTextureFormat();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // An installed hook replaces the built-in implementation entirely, and its result is returned
    // unchecked, null included.
    if (DynamicVBO * (*create)(GfxDevice&) = GetGfxDeviceHooks().createDynamicVBO)
        return create(*this);
    return new DynamicVBOMemory();
}

// Answers from the device's own state.
int GfxDeviceGLES::GetNativeAPILevel()
{
    return m_Level;
}

// Accepts the call and ignores the argument; no device state depends on it.
void GfxDeviceGLES::SetInvertProjectionMatrix(bool) {}
