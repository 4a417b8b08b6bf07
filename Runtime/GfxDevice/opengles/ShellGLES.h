#pragma once
// The application shell's side of the GLES device (master context, present,
// blitter release). Until a windowed shell installs its own, a headless shell
// over the EAGL stand-in answers.
#include <cstdint>

struct ShellGLESHooks
{
    // api: 2 for an ES 2 context, 3 for ES 3. The device ignores the result.
    bool (*createMasterContext)(int api) = nullptr;
    void (*makeMasterContextCurrent)() = nullptr;
    void (*releaseBackBufferBlitter)() = nullptr;
    void (*present)() = nullptr;
};

// Null members fall back to the headless shell.
void SetShellGLESHooks(const ShellGLESHooks& hooks);
void ResetShellGLESHooks();

bool ShellCreateMasterContext(int api);
void ShellMakeMasterContextCurrent();
void ShellReleaseBackBufferBlitter();
void ShellPresentGLES();
