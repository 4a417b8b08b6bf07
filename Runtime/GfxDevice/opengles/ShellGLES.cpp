// The headless shell: one master EAGL context with a small pbuffer, made on
// request and kept current on the device thread.
#include "Runtime/GfxDevice/opengles/ShellGLES.h"

#include "StandIns/EAGL/EAGLContext.h"

namespace
{
ShellGLESHooks s_Hooks;

#define ENGINE_HOOK_TABLE ShellGLESHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/opengles/ShellGLESHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
EAGLContext* s_MasterContext = nullptr;

bool HeadlessCreateMasterContext(int api)
{
    if (EAGLContext::GetCurrentContext() != nullptr)
        return true; // the embedding code made one already
    if (s_MasterContext == nullptr)
        s_MasterContext = EAGLContext::Create(
            api == 2 ? EAGLContext::kRenderingAPIOpenGLES2 : EAGLContext::kRenderingAPIOpenGLES3, nullptr, 64, 64);
    return s_MasterContext != nullptr && EAGLContext::SetCurrentContext(s_MasterContext);
}

void HeadlessMakeMasterContextCurrent()
{
    if (s_MasterContext != nullptr)
        EAGLContext::SetCurrentContext(s_MasterContext);
}

void HeadlessReleaseBackBufferBlitter()
{
    if (s_MasterContext == nullptr)
        return;
    if (EAGLContext::GetCurrentContext() == s_MasterContext)
        EAGLContext::SetCurrentContext(nullptr);
    delete s_MasterContext;
    s_MasterContext = nullptr;
}

// A pbuffer has nothing to show: presenting is complete once the GL work is queued.
void HeadlessPresent() {}
} // namespace

void SetShellGLESHooks(const ShellGLESHooks& hooks)
{
    s_Hooks = hooks;
}
void ResetShellGLESHooks()
{
    s_Hooks = ShellGLESHooks();
}

bool ShellCreateMasterContext(int api)
{
    return (s_Hooks.createMasterContext ? s_Hooks.createMasterContext : &HeadlessCreateMasterContext)(api);
}
void ShellMakeMasterContextCurrent()
{
    (s_Hooks.makeMasterContextCurrent ? s_Hooks.makeMasterContextCurrent : &HeadlessMakeMasterContextCurrent)();
}
void ShellReleaseBackBufferBlitter()
{
    (s_Hooks.releaseBackBufferBlitter ? s_Hooks.releaseBackBufferBlitter : &HeadlessReleaseBackBufferBlitter)();
}
void ShellPresentGLES()
{
    (s_Hooks.present ? s_Hooks.present : &HeadlessPresent)();
}
