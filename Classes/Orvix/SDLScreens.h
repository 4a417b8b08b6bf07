#pragma once
// The window system's displays as screens (SDL2, whose headers stay in this library): the list is
// filled main display first, display changes are found by polling once a frame, a secondary screen's
// window is a borderless one covering that display, and a window is described for EGL.
#include <cstdint>

#include "Classes/Orvix/DisplayScreen.h"

class DisplayManager;

// Adds one screen per display, the primary first. startVideo: start the video subsystem when the
// application kit has not (tests with SDL's dummy driver). False, with the list untouched, when no
// video subsystem runs.
bool FillScreenListFromSDL(ScreenList& list, bool startVideo);
// Displays that appeared are registered with the manager, ones that went away are disconnected
// and removed from the list.
void PollSDLScreenChanges(ScreenList& list, DisplayManager& manager);
// The manager's window hooks over SDL windows.
void InstallSDLDisplayWindows();

// What EGL needs of an SDL window: its window system's EGL platform and native display, and the window
// as eglCreatePlatformWindowSurface takes it (X11: a pointer to the Window id kept here; Wayland: a
// wl_egl_window made here at the window's size). Fixed in memory while in use.
struct SDLWindowForEGL
{
    SDLWindowForEGL() = default;
    SDLWindowForEGL(const SDLWindowForEGL&) = delete;
    SDLWindowForEGL& operator=(const SDLWindowForEGL&) = delete;
    ~SDLWindowForEGL();

    uint32_t platform = 0;
    void* nativeDisplay = nullptr;
    void* platformWindow = nullptr;
    unsigned long x11Window = 0;
    void* waylandWindow = nullptr;
    void* sdlWindow = nullptr;
    int waylandWidth = 0, waylandHeight = 0;
};
// The EGL platform and native display of an SDL window's window system; false (said why) when it is
// neither X11 nor Wayland.
bool SDLWindowSystemForEGL(void* sdlWindow, uint32_t& platform, void*& nativeDisplay);
// Fills `out` for an SDL_Window; false (said why) when its window system is neither X11 nor Wayland or
// the window cannot be described.
bool DescribeSDLWindowForEGL(void* sdlWindow, SDLWindowForEGL& out);
// A Wayland EGL window keeps the size it was made with: it is given the SDL window's size in pixels
// when that changed (an X11 window's surface follows by itself). True when it was resized.
bool FollowSDLWindowSize(SDLWindowForEGL& window);

// Ends the video subsystem this file started.
void StopSDLScreens();
