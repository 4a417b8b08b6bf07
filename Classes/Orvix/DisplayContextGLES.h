#pragma once
// The OpenGL ES display installed for the graphics device: the surface kind of APIs 2 and 3, the
// texture cache kind, and the context hooks through which the device takes its context (the main
// display's, sharing the main context's objects) and hands finished frames to the displays. The main
// display's window (the shell's, handed to the display) decides the EGL display: its window system's,
// else the surfaceless one.
#include <cstdint>
#include <vector>

#include "Classes/Orvix/CVTextureCacheGLES.h"
#include "Classes/Orvix/DisplaySurfaceGLES.h"

class EAGLContext;
struct DefaultFramebufferGLES;

// The installed display, owned by whoever starts the device (the player's run, a test): it owns the
// surface and texture cache kinds and installs them with the device's context hooks; its destruction
// removes them and frees the contexts. One at a time.
class DisplayGLES
{
public:
    // keepFrames: every display's layer keeps its presented frames for read-back (a screenshot, tests),
    // at the cost of reading each frame back; without it nothing is kept.
    explicit DisplayGLES(bool keepFrames = true);
    ~DisplayGLES();
    DisplayGLES(const DisplayGLES&) = delete;
    DisplayGLES& operator=(const DisplayGLES&) = delete;

private:
    DisplaySurfaceKindGLES m_Kind;
    CVTextureCacheKindGLES m_CacheKind;
};

// The rendering API selection's probe: whether a context of that API (2: ES 2, 3: ES 3) can be made
// here. The context made to answer is kept (none current) and becomes the device's main context, so
// a run on OpenGL ES pays for its first context once; a device start on a window system, the
// display's release or DiscardProbedContextGLES frees it when no device takes it up.
bool ProbeMainContextGLES(int32_t api);
void DiscardProbedContextGLES();
// The kept probe's context; null when there is none.
EAGLContext* GetProbedContextGLES();

// The device's initialisation: the window system, the main context (the probe's when it has one), the main display's
// surface record (its layer given the window), and its context made current. False when no context can be made here.
bool CreateMasterContextGLES(int api);
bool MakeContextCurrentGLES();
void ReleaseContextGLES();
bool IsContextValidGLES();
// Nothing to reload: false into the out value, true.
bool HandleInvalidContextGLES(bool& mustReload);
// Every display resolves and presents.
void PresentContextGLES();
// The device's shutdown: its default-framebuffer record released, the blitter and contexts freed.
void DestroyContextGLES();
// The device's default-framebuffer record, initialised again for framebuffer 0 (sRGB when the colour
// space is linear and sRGB writes are supported); null when the device is not the OpenGL ES one.
DefaultFramebufferGLES* GetDefaultFramebufferGLES();
EAGLContext* GetMainContextGLES();
// Whether the contexts live on the main display's window system, its layer showing frames in the window.
bool DisplayHasWindowGLES();
EAGLContext* GetCurrentContextGLES();

// The main display's last presented frame (RGBA rows, bottom row first); false before the first.
bool GetMainDisplayFrameGLES(std::vector<uint8_t>& rgba, int& width, int& height);
