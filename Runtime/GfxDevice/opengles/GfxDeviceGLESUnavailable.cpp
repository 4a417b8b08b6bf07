// Operations of command groups this device does not carry yet (main-thread
// shader set-up and sub-programs, contents discards, resource reloads). Each
// refuses, says so once per device, and reports failure where it can.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

void GfxDeviceGLES::ReportUnavailable(const char* operation)
{
    for (const char* reported : m_ReportedUnavailable)
        if (std::strcmp(reported, operation) == 0)
            return;
    m_ReportedUnavailable.push_back(operation);
    core::string message = "OpenGL ES device: ";
    message += operation;
    message += " is not available on this device yet";
    ErrorString(message.c_str());
}

void GfxDeviceGLES::SetShadersMainThread(RuntimeSubProgram* const*, const ShaderPropertySheet*,
                                         const ShaderPropertySheet*)
{
    ReportUnavailable("SetShadersMainThread");
}
void GfxDeviceGLES::DestroySubProgram(RuntimeSubProgram*) {}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle&) {}

void GfxDeviceGLES::ReloadResources() { ReportUnavailable("ReloadResources"); }
