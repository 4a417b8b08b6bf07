// Every step runs with the surface's context current and leaves the framebuffer, renderbuffer and
// texture bindings (and the scissor test) as it found them, so the device's cached GL state stays true.
#include "Classes/Orvix/DisplaySurfaceGLES.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <cstdlib>

#include "Classes/Orvix/CVTextureCache.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"

namespace
{
enum : GLenum
{
    // Used for the multisampled storage and for the format told to the device's wrappers. The
    // offscreen texture is allocated as GL_RGBA with unsigned bytes, which is also 8 bits a
    // channel, so a multisample resolve from one to the other has matching formats, as OpenGL ES 3
    // demands.
    kSurfaceColorFormat = 0x8058, // GL_RGBA8
};

typedef void(GL_APIENTRYP DiscardFramebufferProc)(GLenum target, GLsizei count, const GLenum* attachments);
typedef void(GL_APIENTRYP RenderbufferStorageMultisampleProc)(GLenum target, GLsizei samples, GLenum format,
                                                               GLsizei width, GLsizei height);
typedef void(GL_APIENTRYP ResolveMultisampleProc)();

// Entry points the OpenGL ES 2 paths call. With API 3 the steps use the core
// glInvalidateFramebuffer, glRenderbufferStorageMultisample and glBlitFramebuffer instead, so
// nothing there depends on these being found.
struct ExtensionEntriesGLES
{
    DiscardFramebufferProc discard = nullptr;
    RenderbufferStorageMultisampleProc storageMultisampleAPPLE = nullptr;
    ResolveMultisampleProc resolveAPPLE = nullptr;
};

// The lookup runs once, on the first call, and its result is kept for the whole process; a later
// context does not cause a new one.
const ExtensionEntriesGLES& ExtensionEntries()
{
    static const ExtensionEntriesGLES entries = [] {
        ExtensionEntriesGLES e;
        e.discard = reinterpret_cast<DiscardFramebufferProc>(eglGetProcAddress("glDiscardFramebufferEXT"));
        e.storageMultisampleAPPLE = reinterpret_cast<RenderbufferStorageMultisampleProc>(
            eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
        e.resolveAPPLE =
            reinterpret_cast<ResolveMultisampleProc>(eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
        return e;
    }();
    return entries;
}

// The cast is unchecked: the record must have come from CreateRecord of this kind, since other
// kinds share only the leading fields.
OrvixDisplaySurfaceGLES& AsGLES(OrvixDisplaySurfaceBase* surface) { return *static_cast<OrvixDisplaySurfaceGLES*>(surface); }

// Answers for whichever context is current at the call, so InitRendering, which passes this on as
// its extension test, needs a current OpenGL ES context.
bool HasExtensionOfCurrentContext(const char* name)
{
    // glGetString gives null when no context is current; that counts as the extension being
    // absent.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    const size_t length = strlen(name);
    // A hit counts only as a whole word of the space-separated list. Looking for "GL_A_b" in
    // "GL_A_bc GL_A_b", the first hit is followed by 'c' and is passed over; the search goes on
    // behind it and accepts the second, which has a space before it and the end of the string
    // after it.
    for (const char* at = strstr(extensions, name); at != nullptr; at = strstr(at + length, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// The surface's context current with the bindings the steps touch saved, both restored at the end.
class ScopedSurfaceGL
{
public:
    // A null context leaves the scope inactive: no GL call is made here or in the destructor, and
    // the steps return early on Active(). The context is switched first because the bindings read
    // below belong to the context that is current.
    ScopedSurfaceGL(EAGLContext* context, bool es3) : m_ES3(es3), m_Previous(EAGLContext::GetCurrentContext())
    {
        m_Switched = context != nullptr && context != m_Previous;
        if (m_Switched)
            EAGLContext::SetCurrentContext(context);
        m_Active = context != nullptr;
        if (!m_Active)
            return;
        glGetIntegerv(m_ES3 ? GL_DRAW_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &m_Draw);
        if (m_ES3)
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_Read);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_Renderbuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
        m_Scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    // The bindings are put back while the surface's context is still current, and only then does
    // the previous context return; in the other order they would be written into the wrong
    // context.
    ~ScopedSurfaceGL()
    {
        if (m_Active)
        {
            // A binding whose object the step deleted falls back to 0: binding the stale name would
            // make a new, empty object under it.
            if (m_ES3)
            {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glIsFramebuffer(GLuint(m_Draw)) ? GLuint(m_Draw) : 0);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, glIsFramebuffer(GLuint(m_Read)) ? GLuint(m_Read) : 0);
            }
            else
                glBindFramebuffer(GL_FRAMEBUFFER, glIsFramebuffer(GLuint(m_Draw)) ? GLuint(m_Draw) : 0);
            glBindRenderbuffer(GL_RENDERBUFFER, glIsRenderbuffer(GLuint(m_Renderbuffer)) ? GLuint(m_Renderbuffer) : 0);
            glBindTexture(GL_TEXTURE_2D, glIsTexture(GLuint(m_Texture)) ? GLuint(m_Texture) : 0);
            if (m_Scissor)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        if (m_Switched)
            EAGLContext::SetCurrentContext(m_Previous);
    }
    bool Active() const { return m_Active; }
    ScopedSurfaceGL(const ScopedSurfaceGL&) = delete;
    ScopedSurfaceGL& operator=(const ScopedSurfaceGL&) = delete;

private:
    bool m_ES3;
    // May be null when nothing was current; the destructor then hands that null back.
    EAGLContext* m_Previous;
    // m_Switched is true only if the constructor changed the current context, so a scope opened
    // inside another on the same context restores bindings but does not switch.
    bool m_Switched = false, m_Active = false;
    // m_Read is filled and restored only with OpenGL ES 3, where reading and drawing have separate
    // bindings.
    GLint m_Draw = 0, m_Read = 0, m_Renderbuffer = 0, m_Texture = 0;
    GLboolean m_Scissor = GL_FALSE;
};

// Target 0 = draw, 1 = read; OpenGL ES 2 has one framebuffer binding for both.
void BindFramebufferGLES(bool es3, int target, GLuint framebuffer)
{
    glBindFramebuffer(es3 ? (target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER) : GL_FRAMEBUFFER, framebuffer);
}

// Zeroing the name matters as much as the deletion: the steps test these names against 0 to learn
// which buffers exist, and a second destroy then does nothing.
void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0)
        glDeleteFramebuffers(1, &name);
    name = 0;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (name != 0)
        glDeleteRenderbuffers(1, &name);
    name = 0;
}

// After a present the device's pending targets are the system surfaces the copy drew into: the back
// buffer takes their place before any of them goes (the device would warn about a destroyed active
// target on every rebuild).
void ReleaseDeviceTargets(GfxDevice& device)
{
    // A device of another type fails the cast and is left as it is.
    if (GfxDeviceGLES* gles = dynamic_cast<GfxDeviceGLES*>(&device))
        gles->Framebuffers().ActivateBackBuffer(true);
}

// Describes the buffers the frame is rendered into. Sample counts of 0 and 1 both become 1, while
// 4 stays 4.
ShellSurfaceDesc TargetDesc(const OrvixDisplaySurfaceGLES& s)
{
    ShellSurfaceDesc desc;
    desc.width = int32_t(s.targetW);
    desc.height = int32_t(s.targetH);
    desc.samples = s.msaaSamples > 1 ? s.msaaSamples : 1;
    return desc;
}

// The system buffer is never multisampled, so the description's default sample count is left
// untouched.
ShellSurfaceDesc SystemDesc(const OrvixDisplaySurfaceGLES& s)
{
    ShellSurfaceDesc desc;
    desc.width = int32_t(s.systemW);
    desc.height = int32_t(s.systemH);
    return desc;
}
} // namespace

DisplaySurfaceKindGLES::DisplaySurfaceKindGLES(const Services& services) : m_Services(services) {}

// Has to run before the steps: they choose between core and extension calls by m_API and
// m_Features. Another API value is reported and leaves both fields unchanged.
void DisplaySurfaceKindGLES::InitRendering(int32_t api)
{
    if (api != 2 && api != 3)
    {
        AssertString("api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    m_API = api;
    m_Features = GLESFeaturesFor(api, &HasExtensionOfCurrentContext);
    // Name and entry point are both required because eglGetProcAddress may return a non-null
    // pointer even for a function the context does not support. Multisampling needs the storage
    // call and the resolve call together, as one is of no use without the other.
    if (api == 2)
    {
        // The entry points must exist too: an extension named without them does nothing here.
        const ExtensionEntriesGLES& entries = ExtensionEntries();
        m_Features.discard = m_Features.discard && entries.discard != nullptr;
        m_Features.multisampling = m_Features.multisampling && entries.storageMultisampleAPPLE != nullptr &&
                                   entries.resolveAPPLE != nullptr;
    }
}

// The installed service decides alone when there is one, even if it returns null. Otherwise the
// backend device is preferred to the general one, since MakeDeviceBackBuffer and
// ReleaseDeviceTargets work only on a GfxDeviceGLES.
GfxDevice* DisplaySurfaceKindGLES::Device() const
{
    if (m_Services.device != nullptr)
        return m_Services.device();
    return GetBackendGfxDevicePointer() != nullptr ? GetBackendGfxDevicePointer() : GetGfxDevicePointer();
}

OrvixDisplaySurfaceBase* DisplaySurfaceKindGLES::CreateRecord()
{
    // calloc runs no constructors and DestroyRecord pairs it with free, so the record has to stay
    // plain data for which all zero bits is a valid start.
    OrvixDisplaySurfaceGLES* s = static_cast<OrvixDisplaySurfaceGLES*>(calloc(1, sizeof(OrvixDisplaySurfaceGLES)));
    EAGLContext* main = m_Services.mainContext != nullptr ? m_Services.mainContext() : nullptr;
    if (main == nullptr)
    {
        // The record is still returned, with context and layer null. Steps that open a
        // ScopedSurfaceGL then find it inactive and return.
        ErrorString("OpenGL ES display surface: there is no main context to share objects with");
        return s;
    }
    s->layer = new EAGLLayer(main->GetWidth(), main->GetHeight());
    s->layer->keepsLastFrame = m_KeepsFrames;
    // The new context takes its API and size from the main one and is created with it as the share
    // partner, so textures and renderbuffers made in one can be used in the other. Framebuffer
    // objects are not shared between contexts.
    s->context = EAGLContext::Create(main->GetAPI(), main, main->GetWidth(), main->GetHeight());
    return s;
}

// This frees the record and what it owns directly, but no GL buffers by name; the destroy steps
// for those need the context and so come before this.
void DisplaySurfaceKindGLES::DestroyRecord(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    // A context that the service says it keeps outlives the surface; any other is owned by the
    // record.
    if (m_Services.keepsContext == nullptr || !m_Services.keepsContext(s.context))
        delete s.context;
    // The layer's window surface goes before the window it was made on.
    delete s.layer;
    delete s.window;
    free(surface);
}

// Setting the same window again changes nothing. A new one first detaches the layer from the old
// platform window and only then frees its description, so the layer never points at a window that
// is gone. Null stops after the detaching.
void DisplaySurfaceKindGLES::SetWindow(OrvixDisplaySurfaceBase* surface, void* window)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    if (s.layer == nullptr || (s.window != nullptr && s.window->sdlWindow == window))
        return;
    s.layer->SetPlatformWindow(nullptr);
    delete s.window;
    s.window = nullptr;
    if (window == nullptr || !EAGLContext::IsOnWindowSystem())
        return;
    SDLWindowForEGL* described = new SDLWindowForEGL();
    // The description is handed to the record only if it could be filled in and its display is the
    // one the contexts run on; an EGL surface cannot be used across displays. On failure the
    // surface goes on without a window.
    if (!DescribeSDLWindowForEGL(window, *described) ||
        !EAGLContext::SharesWindowSystem(described->platform, described->nativeDisplay))
    {
        ErrorString("OpenGL ES display surface: the display's window is not on the contexts' window system; its "
                    "frames are kept in memory only");
        delete described;
        return;
    }
    s.window = described;
    s.layer->SetPlatformWindow(described->platformWindow);
}

// systemFB alone is not enough to test: when the frame goes straight to the window, the system
// framebuffer is number 0.
bool DisplaySurfaceKindGLES::HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const
{
    const OrvixDisplaySurfaceGLES& s = *static_cast<const OrvixDisplaySurfaceGLES*>(surface);
    return s.systemFB != 0 || DrawsIntoWindow(s);
}

// Tells the present state, as held by the context, while CanDrawIntoWindow tells what the settings
// would allow. CreateOffscreenTarget compares the two.
bool DisplaySurfaceKindGLES::DrawsIntoWindow(const OrvixDisplaySurfaceGLES& s)
{
    return s.context != nullptr && s.layer != nullptr && s.context->GetWindowLayer() == s.layer;
}

bool DisplaySurfaceKindGLES::CanDrawIntoWindow(const OrvixDisplaySurfaceGLES& s) const
{
    // Only the device draws in its own context, and only a frame with nothing to resolve or copy at
    // present can be rendered where it is shown.
    const GLESSurfacePlan plan = PlanSurfaceGLES(s, m_Features);
    return s.layer != nullptr && s.layer->GetPlatformWindow() != nullptr && m_Services.keepsContext != nullptr &&
           m_Services.keepsContext(s.context) && !plan.offscreenTarget && !plan.multisampled;
}

// The framebuffer the frame is drawn into: the multisampled one if it exists, else the offscreen
// one, else the system one. With both msaaFB and targetFB set, drawing goes to msaaFB and targetFB
// receives the resolve. A result of 0 is the window's own framebuffer.
uint32_t DisplaySurfaceKindGLES::RenderFramebuffer(const OrvixDisplaySurfaceGLES& s)
{
    return s.msaaFB != 0 ? s.msaaFB : (s.targetFB != 0 ? s.targetFB : s.systemFB);
}

// Comes before the offscreen step on a new record, because it sets colorFormat, which the
// multisampled storage there is made with.
void DisplaySurfaceKindGLES::CreateSystemBuffer(OrvixDisplaySurfaceBase* surface)
{
    DestroySystemBuffer(surface);
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    s.layer->opaque = true;
    s.layer->retainedBacking = false;
    s.layer->SetDrawableSize(int(s.systemW), int(s.systemH));
    s.colorFormat = kSurfaceColorFormat;
    // The window's own framebuffer 0 is the system framebuffer: the frame is rendered where it is
    // shown, and the present copies nothing. It has depth and stencil only where the surface has.
    s.layer->windowDepthAndStencil = PlanSurfaceGLES(s, m_Features).depthBuffer;
    // On success systemFB and systemColorRB both stay 0, and later steps recognise this case
    // through DrawsIntoWindow. If the context declines, the renderbuffer path below is taken
    // instead.
    if (CanDrawIntoWindow(s) && s.context->DrawIntoWindow(s.layer))
        return;
    glGenRenderbuffers(1, &s.systemColorRB);
    glBindRenderbuffer(GL_RENDERBUFFER, s.systemColorRB);
    // The storage comes from the layer, at the drawable size set above, so this is the
    // renderbuffer Present can show; glRenderbufferStorage would give it memory unrelated to the
    // layer.
    s.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, s.layer);
    glGenFramebuffers(1, &s.systemFB);
    BindFramebufferGLES(m_API == 3, 0, s.systemFB);
    glFramebufferRenderbuffer(m_API == 3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              s.systemColorRB);
}

void DisplaySurfaceKindGLES::DestroySystemBuffer(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    BindFramebufferGLES(m_API == 3, 0, 0);
    // Ends direct drawing into the window, so that DrawsIntoWindow no longer holds and
    // CreateSystemBuffer can decide afresh.
    s.context->DrawIntoWindow(nullptr);
    if (s.systemColorRB != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, s.systemColorRB);
        // The layer's storage is detached before the renderbuffer is deleted, while its name is
        // still valid.
        s.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        DeleteRenderbuffer(s.systemColorRB);
    }
    // Without an offscreen or multisampled framebuffer the depth buffer hung on the system framebuffer.
    if (s.targetFB == 0 && s.msaaFB == 0)
        DeleteRenderbuffer(s.depthRB);
    DeleteFramebuffer(s.systemFB);
}

// The old target goes first, so both targetFB and msaaFB are 0 here. The depth step has to follow,
// since the depth buffer must be attached to whichever framebuffer results.
void DisplaySurfaceKindGLES::CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface)
{
    DestroyOffscreenTarget(surface);
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    // A target or multisampled buffer now needed (or no longer) decides whether the window's
    // framebuffer 0 can be the system framebuffer.
    if (s.context != nullptr && HasSystemBuffer(&s) && DrawsIntoWindow(s) != CanDrawIntoWindow(s))
        CreateSystemBuffer(surface);
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    const bool es3 = m_API == 3;
    const GLESSurfacePlan plan = PlanSurfaceGLES(s, m_Features);
    if (plan.offscreenTarget)
    {
        if (plan.useTextureCache)
        {
            CVTexture* texture = NewSurfaceTargetCVTexture(s);
            s.targetColorRT = texture != nullptr ? GetGLTextureFromCVTextureCache(texture) : 0;
        }
        // Noted before glGenTextures, because afterwards the name is non-zero in both cases. A
        // texture from the cache already has its pixel buffer as storage and must not be given new
        // storage below.
        const bool fromCache = s.targetColorRT != 0;
        if (!fromCache)
            glGenTextures(1, &s.targetColorRT);
        glBindTexture(GL_TEXTURE_2D, s.targetColorRT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter expects mipmaps; with only level 0 the texture would be
        // incomplete and sample as black. Clamping is likewise required by OpenGL ES 2 for sizes
        // that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!fromCache)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(s.targetW), GLsizei(s.targetH), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &s.targetFB);
        BindFramebufferGLES(es3, 0, s.targetFB);
        glFramebufferTexture2D(es3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               s.targetColorRT, 0);
    }
    // Independent of the offscreen target: both may exist, and then this one is rendered into and
    // the texture takes the resolve.
    if (plan.multisampled)
    {
        glGenRenderbuffers(1, &s.msaaColorRB);
        glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColorRB);
        glGenFramebuffers(1, &s.msaaFB);
        BindFramebufferGLES(es3, 0, s.msaaFB);
        if (es3)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.msaaSamples, s.colorFormat, GLsizei(s.targetW),
                                             GLsizei(s.targetH));
        else
            ExtensionEntries().storageMultisampleAPPLE(GL_RENDERBUFFER, s.msaaSamples, s.colorFormat,
                                                       GLsizei(s.targetW), GLsizei(s.targetH));
        glFramebufferRenderbuffer(es3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  s.msaaColorRB);
    }
}

void DisplaySurfaceKindGLES::DestroyOffscreenTarget(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    // A texture that came through the cache is not deleted by name; it goes with the cache objects
    // released below.
    if (s.targetColorRT != 0 && s.cvTextureCache == nullptr)
        glDeleteTextures(1, &s.targetColorRT);
    s.targetColorRT = 0;
    BindFramebufferGLES(m_API == 3, 0, 0);
    BindFramebufferGLES(m_API == 3, 1, 0);
    ReleaseCVTexture(static_cast<CVTexture*>(s.cvTextureCacheTexture));
    ReleasePixelBuffer(static_cast<CVPixelBuffer*>(s.cvPixelBuffer));
    ReleaseCVTextureCache(static_cast<CVTextureCache*>(s.cvTextureCache));
    s.cvTextureCacheTexture = s.cvPixelBuffer = s.cvTextureCache = nullptr;
    DeleteFramebuffer(s.targetFB);
    DeleteRenderbuffer(s.msaaColorRB);
    DeleteFramebuffer(s.msaaFB);
}

// Follows the system and offscreen steps, because RenderFramebuffer picks the attachment point
// from what they made. The old buffer is removed before the disable test, so turning depth off
// also drops an existing one.
void DisplaySurfaceKindGLES::CreateDepthBuffer(OrvixDisplaySurfaceBase* surface)
{
    DestroyDepthBuffer(surface);
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    if (s.disableDepthAndStencil != 0)
        return;
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    const bool es3 = m_API == 3;
    const GLESSurfacePlan plan = PlanSurfaceGLES(s, m_Features);
    s.depthFormat = plan.depthFormat;
    // The window's framebuffer 0 brings its own depth and stencil.
    if (DrawsIntoWindow(s))
        return;
    glGenRenderbuffers(1, &s.depthRB);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depthRB);
    // The samples must equal those of the colour buffer, or the framebuffer would be incomplete.
    if (!m_Features.multisampling || s.msaaSamples <= 1)
        glRenderbufferStorage(GL_RENDERBUFFER, s.depthFormat, GLsizei(s.targetW), GLsizei(s.targetH));
    else if (es3)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.msaaSamples, s.depthFormat, GLsizei(s.targetW),
                                         GLsizei(s.targetH));
    else
        ExtensionEntries().storageMultisampleAPPLE(GL_RENDERBUFFER, s.msaaSamples, s.depthFormat, GLsizei(s.targetW),
                                                   GLsizei(s.targetH));
    BindFramebufferGLES(es3, 0, RenderFramebuffer(s));
    const GLenum target = es3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
    // The same renderbuffer serves both attachment points when the format packs depth and stencil
    // together.
    if (plan.stencilAttachment)
        glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
}

void DisplaySurfaceKindGLES::DestroyDepthBuffer(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (scope.Active())
        DeleteRenderbuffer(s.depthRB);
}

// Wraps the GL buffers for the device, so it runs after the steps that create them and again
// whenever their names change.
void DisplaySurfaceKindGLES::CreateEngineSurfaces(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    GfxDevice* device = Device();
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (!scope.Active())
        return;
    if (device == nullptr)
    {
        ErrorString("OpenGL ES display surface: no graphics device to wrap the display's buffers for");
        return;
    }
    ReleaseDeviceTargets(*device);
    if (DrawsIntoWindow(s))
    {
        // The device's own back buffer, framebuffer 0, is the window: no buffers of ours to wrap.
        for (RenderSurfaceBase** buffer : {&s.renderColorBuffer, &s.systemColorBuffer, &s.renderDepthBuffer,
                                           &s.systemDepthBuffer, &s.resolvedColorBuffer})
        {
            DestroyExternalSurface(*device, *buffer);
            *buffer = nullptr;
        }
        MakeDeviceBackBuffer(s);
        return;
    }
    const ShellSurfaceDesc target = TargetDesc(s);
    // With samples and a target, the frame renders to msaaColorRB, resolves to targetColorRT and
    // is copied to systemColorRB. With a target alone it renders into the texture. With neither it
    // renders into systemColorRB and the separate system and resolved wrappers stay null.
    const bool intoTexture = s.msaaFB == 0 && s.targetFB != 0;
    const GLuint colorTexture = intoTexture ? s.targetColorRT : 0;
    const GLuint colorRenderbuffer = s.msaaFB != 0 ? s.msaaColorRB : (intoTexture ? 0 : s.systemColorRB);
    s.renderColorBuffer =
        CreateExternalSurfaceGLES(*device, s.renderColorBuffer, true, colorTexture, colorRenderbuffer, s.colorFormat, target);
    if (s.depthRB != 0)
        s.renderDepthBuffer =
            CreateExternalSurfaceGLES(*device, s.renderDepthBuffer, false, 0, s.depthRB, s.depthFormat, target);
    else
        s.renderDepthBuffer = CreateDummySurface(*device, s.renderDepthBuffer, false, target);

    DestroyExternalSurface(*device, s.systemColorBuffer);
    DestroyExternalSurface(*device, s.systemDepthBuffer);
    DestroyExternalSurface(*device, s.resolvedColorBuffer);
    s.systemColorBuffer = s.systemDepthBuffer = s.resolvedColorBuffer = nullptr;
    // Only a frame rendered elsewhere needs the system buffer as a second surface to copy into.
    if (s.msaaFB != 0 || s.targetFB != 0)
    {
        const ShellSurfaceDesc system = SystemDesc(s);
        s.systemColorBuffer =
            CreateExternalSurfaceGLES(*device, nullptr, true, 0, s.systemColorRB, s.colorFormat, system);
        s.systemDepthBuffer = CreateDummySurface(*device, nullptr, false, system);
        if (s.msaaFB != 0 && s.targetFB != 0)
            s.resolvedColorBuffer =
                CreateExternalSurfaceGLES(*device, nullptr, true, s.targetColorRT, 0, s.colorFormat, target);
    }
    MakeDeviceBackBuffer(s);
}

// Makes the device's back buffer stand for this surface. The framebuffer registered for the back
// buffer's colour and depth is the one over the render buffers if they exist, else framebuffer 0,
// and the back buffer size follows the same choice: target, window or context size.
void DisplaySurfaceKindGLES::MakeDeviceBackBuffer(OrvixDisplaySurfaceGLES& s)
{
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(Device());
    if (device == nullptr || s.context != EAGLContext::GetCurrentContext())
        return; // only the display whose context the device draws in
    FramebufferManagerGLES& framebuffers = device->Framebuffers();
    RenderTargetSetup backBuffer = {};
    backBuffer.color[0] = &framebuffers.GetBackBufferColor();
    backBuffer.depth = &framebuffers.GetBackBufferDepth();
    backBuffer.colorCount = 1;
    backBuffer.cubemapFace = -1;
    backBuffer.depthSlice = -1;
    GLContextObject framebuffer = {0, device->GetGLWrapper().GetCurrentContext()};
    if (s.renderColorBuffer != nullptr)
    {
        // The device's own framebuffer over the render buffers: it deletes it when they go.
        RenderTargetSetup render = backBuffer;
        render.color[0] = s.renderColorBuffer;
        render.depth = s.renderDepthBuffer;
        framebuffer = framebuffers.FindOrCreateFramebuffer(render);
        framebuffers.SetBackBufferSize(int(s.targetW), int(s.targetH));
    }
    else if (DrawsIntoWindow(s))
        framebuffers.SetBackBufferSize(int(s.systemW), int(s.systemH));
    else if (s.context != nullptr)
        framebuffers.SetBackBufferSize(s.context->GetWidth(), s.context->GetHeight());
    framebuffers.RegisterFramebuffer(backBuffer, framebuffer);
    framebuffers.Invalidate();
}

void DisplaySurfaceKindGLES::DestroyEngineSurfaces(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    GfxDevice* device = Device();
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (device == nullptr || !scope.Active())
        return;
    ReleaseDeviceTargets(*device);
    // The device's back buffer goes back to the context's own framebuffer before the framebuffer over
    // the render buffers is deleted with them.
    RenderSurfaceBase* renderColor = s.renderColorBuffer;
    // Null for the length of one call: MakeDeviceBackBuffer then takes its branch for framebuffer
    // 0. The pointer is put back right after, so that the loop below still destroys the surface.
    s.renderColorBuffer = nullptr;
    MakeDeviceBackBuffer(s);
    s.renderColorBuffer = renderColor;
    for (RenderSurfaceBase** buffer :
         {&s.renderColorBuffer, &s.systemColorBuffer, &s.renderDepthBuffer, &s.systemDepthBuffer, &s.resolvedColorBuffer})
    {
        DestroyExternalSurface(*device, *buffer);
        *buffer = nullptr;
    }
}

// Carries a finished frame to the system buffer in up to two stages: samples into the target, then
// the target into the system buffer. When the frame is drawn into the window, neither stage runs.
void DisplaySurfaceKindGLES::Resolve(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    const bool es3 = m_API == 3;
    {
        // This scope closes before frameResolved and the copy below, so the device draws with the
        // bindings its cached state expects.
        ScopedSurfaceGL scope(s.context, es3);
        if (!scope.Active())
            return;
        if (m_Features.multisampling && s.msaaSamples > 1 && s.msaaFB != 0)
        {
            BindFramebufferGLES(es3, 1, s.msaaFB);
            BindFramebufferGLES(es3, 0, s.targetFB != 0 ? s.targetFB : s.systemFB);
            const GLenum depthStencil[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            if (es3)
            {
                // Only colour is resolved, so depth and stencil are given up before the blit and
                // need not be written back to memory.
                glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
                // The scissor test would clip the blit; the scope turns it on again if it was on.
                glDisable(GL_SCISSOR_TEST);
                glBlitFramebuffer(0, 0, GLint(s.targetW), GLint(s.targetH), 0, 0, GLint(s.targetW), GLint(s.targetH),
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            else
            {
                if (m_Features.discard)
                    ExtensionEntries().discard(GL_FRAMEBUFFER, 2, depthStencil);
                ExtensionEntries().resolveAPPLE();
            }
            ++s.resolveCount;
        }
        if (s.allowScreenshot != 0 && IsScreenshotPending())
        {
            // Read after the resolve, because a multisampled framebuffer cannot be read directly,
            // and before the copy, so with a target the picture has the target's size and not the
            // system buffer's.
            BindFramebufferGLES(es3, 1, s.targetFB != 0 ? s.targetFB : s.systemFB);
            CaptureScreenshotNow();
        }
    }
    if (m_Services.frameResolved != nullptr)
        m_Services.frameResolved();
    if (s.targetColorRT != 0)
    {
        GfxDevice* device = Device();
        if (s.systemColorBuffer == nullptr || s.systemDepthBuffer == nullptr)
            AssertString("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        else if (device != nullptr)
        {
            // The source must be single-sampled: resolvedColorBuffer is set only when samples were
            // resolved into the texture, and otherwise renderColorBuffer wraps that texture
            // itself.
            BlitToBackBuffer(*device, s.resolvedColorBuffer != nullptr ? s.resolvedColorBuffer : s.renderColorBuffer,
                             s.systemColorBuffer, s.systemDepthBuffer);
            ++s.copyCount;
        }
    }
    if (m_Features.discard)
        DiscardAfterPresent(s);
}

// Called at the end of Resolve, so the system colour has yet to be shown and must be left out. The
// rendered and offscreen contents are undefined afterwards, and the next frame cannot build on
// them.
void DisplaySurfaceKindGLES::DiscardAfterPresent(OrvixDisplaySurfaceGLES& s)
{
    const bool es3 = m_API == 3;
    ScopedSurfaceGL scope(s.context, es3);
    if (!scope.Active())
        return;
    const GLenum all[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    auto discard = [&](int target, GLsizei count, const GLenum* attachments) {
        if (es3)
            glInvalidateFramebuffer(target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, count, attachments);
        else
            ExtensionEntries().discard(GL_FRAMEBUFFER, count, attachments);
    };
    if (s.msaaFB != 0)
    {
        BindFramebufferGLES(es3, 1, s.msaaFB);
        discard(1, 3, all);
    }
    if (s.targetFB != 0)
    {
        BindFramebufferGLES(es3, 0, s.targetFB);
        discard(0, 3, all);
    }
    BindFramebufferGLES(es3, 0, s.systemFB);
    if (DrawsIntoWindow(s))
    {
        // Framebuffer 0 names its buffers, not attachments; its colour is shown after this.
        const GLenum depthStencil[2] = {GL_DEPTH, GL_STENCIL};
        discard(0, 2, depthStencil);
    }
    else
        discard(0, 2, all + 1);
}

// Expects Resolve to have filled the system buffer. Without a context, or with neither a system
// renderbuffer nor a window drawn into, there is nothing to show and the call returns.
void DisplaySurfaceKindGLES::Present(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceGLES& s = AsGLES(surface);
    if (s.context == nullptr || (s.systemColorRB == 0 && !DrawsIntoWindow(s)))
        return;
    ScopedSurfaceGL scope(s.context, m_API == 3);
    if (s.window != nullptr)
        FollowSDLWindowSize(*s.window);
    if (DrawsIntoWindow(s))
    {
        s.context->PresentWindow();
        return;
    }
    // The context is told only the binding point, so the system colour renderbuffer has to be
    // bound there first.
    glBindRenderbuffer(GL_RENDERBUFFER, s.systemColorRB);
    s.context->PresentRenderbuffer(GL_RENDERBUFFER);
}
