// The GLES device's entry points for the application shell.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

// Screens what the shell asks for before a device is started: kinds outside the three OpenGL ES
// ones give null, and API support is tested by making a 16 by 16 context and discarding it.
GfxDevice* CreateGfxDeviceGLESForRenderer(int rendererKind)
{
    if (rendererKind != kGfxRendererOpenGLES20 && rendererKind != kGfxRendererOpenGLES3x &&
        rendererKind != kGfxRendererOpenGLESAny)
        return nullptr;
    return CreateGfxDeviceGLES(rendererKind);
}

bool CanCreateGLESContext(int32_t api)
{
    if (api != EAGLContext::kRenderingAPIOpenGLES2 && api != EAGLContext::kRenderingAPIOpenGLES3)
        return false;
    EAGLContext* previous = EAGLContext::GetCurrentContext();
    EAGLContext* probe = EAGLContext::Create(static_cast<EAGLContext::RenderingAPI>(api), nullptr, 16, 16);
    if (probe == nullptr)
        return false;
    delete probe;
    // Comes after the probe is deleted, so a successful test hands back the context that was
    // current on entry.
    EAGLContext::SetCurrentContext(previous);
    return true;
}
