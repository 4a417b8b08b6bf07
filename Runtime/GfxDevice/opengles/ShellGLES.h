#pragma once
// The application shell's side of the GLES device (master context, present,
// blitter release). Until a windowed shell installs its own, a headless shell
// over the EAGL stand-in answers.
#include "Runtime/Core/Modules/HookCatalog.h"
#include <cstdint>

struct ShellGLESHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/opengles/ShellGLESHooks.def"
#undef ENGINE_HOOK
};

// Null members fall back to the headless shell.
void SetShellGLESHooks(const ShellGLESHooks& hooks);
void ResetShellGLESHooks();

bool ShellCreateMasterContext(int api);
void ShellMakeMasterContextCurrent();
void ShellReleaseBackBufferBlitter();
void ShellPresentGLES();
