// The screen capture module's registration: the managed request call, the Metal capture step of the
// player loop, the OpenGL ES present's questions through the shell surface services, and the module
// instance made at start-up and destroyed (after the last write) at shut-down.
#include "Modules/ScreenCapture/ScreenCaptureModule.h"

#include "Modules/ScreenCapture/ScreenCapture.h"
#include "Runtime/Core/Files/StaleTemporaryFiles.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
void ScreenCapture_CaptureScreenshot(ScriptingStringArg fileName, int32_t superSize)
{
    RequestScreenshot(fileName.ToUTF8(), superSize);
}

void RegisterCalls()
{
    RegisterInternalCall("OrvixEngine.ScreenCapture::CaptureScreenshot",
                         reinterpret_cast<const void*>(&ScreenCapture_CaptureScreenshot));
}

bool IsPending()
{
    ICaptureScreenshot* capture = GetICaptureScreenshot();
    return capture != nullptr && capture->IsCapturePending();
}

void CaptureNow()
{
    if (ICaptureScreenshot* capture = GetICaptureScreenshot())
        capture->CaptureNow();
}

void StartModule()
{
    // Captures killed while being written left their temporaries in the folder they are written to.
    RemoveStaleTemporaryFiles(GetDataFolderProvider().GetDocumentsFolder(), core::string(),
                              TemporaryNaming::kProcessCountTime);
    CreateScreenCaptureModule();
    ShellSurfaceServices services = GetShellSurfaceServices();
    services.isScreenshotPending = &IsPending;
    services.captureScreenshotNow = &CaptureNow;
    SetShellSurfaceServices(services);
}

void StopModule()
{
    ShellSurfaceServices services = GetShellSurfaceServices();
    services.isScreenshotPending = nullptr;
    services.captureScreenshotNow = nullptr;
    SetShellSurfaceServices(services);
    DestroyScreenCaptureModule();
}
} // namespace

void RegisterScreenCaptureInternalCall()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterCalls))
        registrations.Register(&RegisterCalls);
}

void RegisterScreenCaptureModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepScreenCaptureUpdate, &PlayerLoopScreenCapture);
    registrar.AddRegistrationStep(&RegisterScreenCaptureInternalCall);
    registrar.AddStartupStep(&StartModule);
    registrar.AddShutdownStep(&StopModule);
}
