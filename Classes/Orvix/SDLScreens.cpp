// Displays are matched by their index and name: SDL renumbers them when one goes away, so a changed
// name at an index counts as one display leaving and another arriving.
#include "Classes/Orvix/SDLScreens.h"

#include <SDL.h>
// The X11 member of the window-manager facts would bring Xlib's macros into whatever is compiled after
// this file; its two fields are read from the start of the union instead (SDL 2's fixed layout:
// the Display pointer, then the Window id).
#undef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

#include <string>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// The platform names EGL gives the window systems SDL runs on.
constexpr uint32_t kScreensEGLPlatformX11 = 0x31D5;
constexpr uint32_t kScreensEGLPlatformWayland = 0x31D8;

// Set only when the fill below starts the subsystem itself. It stays false when video was already
// running, so the stop at the end leaves another owner's subsystem alone.
bool s_StartedVideo = false;

// A failed query is not an error here: a display without a name gets an empty one, and sizes SDL
// cannot give keep the values a new DisplayScreen starts with. The scale then falls back to 1.
// With bounds 1920 wide and a desktop mode 3840 wide it is 3840 / 1920 = 2.
DisplayScreen ScreenForDisplay(int index)
{
    DisplayScreen screen;
    screen.platformIndex = index;
    const char* name = SDL_GetDisplayName(index);
    screen.name = name != nullptr ? name : "";
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) == 0)
    {
        screen.boundsWidth = bounds.w;
        screen.boundsHeight = bounds.h;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index, &mode) == 0)
    {
        screen.preferredModeWidth = screen.currentModeWidth = mode.w;
        screen.preferredModeHeight = screen.currentModeHeight = mode.h;
    }
    // Pixels per point: the desktop mode against the bounds (above 1 on scaled displays).
    screen.scale = screen.boundsWidth > 0.0 && screen.preferredModeWidth > 0.0
                       ? screen.preferredModeWidth / screen.boundsWidth
                       : 1.0;
    return screen;
}

// Wayland's EGL window wrapper lives in a library the player need not load without Wayland.
struct WaylandEGLEntries
{
    void* (*create)(void* surface, int width, int height) = nullptr;
    void (*destroy)(void* window) = nullptr;
    void (*resize)(void* window, int width, int height, int dx, int dy) = nullptr;
};
// The library is looked up once, on the first call, and the outcome is kept, failure included. It
// is not closed again, so the function pointers stay valid. When the library or a symbol is
// missing the entry is null, which is why callers test an entry before using it.
const WaylandEGLEntries& WaylandEGL()
{
    static WaylandEGLEntries s_Entries = []
    {
        WaylandEGLEntries entries;
        if (void* library = dlopen("libwayland-egl.so.1", RTLD_NOW | RTLD_LOCAL))
        {
            entries.create = reinterpret_cast<void* (*)(void*, int, int)>(dlsym(library, "wl_egl_window_create"));
            entries.destroy = reinterpret_cast<void (*)(void*)>(dlsym(library, "wl_egl_window_destroy"));
            entries.resize =
                reinterpret_cast<void (*)(void*, int, int, int, int)>(dlsym(library, "wl_egl_window_resize"));
        }
        return entries;
    }();
    return s_Entries;
}

// A missing name compares as an empty one, just as ScreenForDisplay stores it. Otherwise a
// nameless display would look changed at each poll and be disconnected and added again.
bool SameDisplay(const DisplayScreen* screen, int index)
{
    const char* name = SDL_GetDisplayName(index);
    return screen->platformIndex == index && screen->name == (name != nullptr ? name : "");
}
} // namespace

bool FillScreenListFromSDL(ScreenList& list, bool startVideo)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        if (!startVideo || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        s_StartedVideo = true;
    }
    // SDL gives a negative number on failure. The loop then adds nothing and the function returns
    // false, as it does with no displays.
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
        list.Add(ScreenForDisplay(i));
    return count > 0;
}

// Departures are handled before arrivals. Take A at index 0 and B at 1, with A unplugged: B moves
// to index 0 and the count is 1. A's screen no longer matches the name at 0 and B's index 1 is
// past the end, so both leave; the second loop then adds B as a new screen at 0.
void PollSDLScreenChanges(ScreenList& list, DisplayManager& manager)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    const int count = SDL_GetNumVideoDisplays();
    // Screens of the window system that no longer match their display leave first.
    std::vector<DisplayScreen*> gone;
    // Leaving screens are collected first because removing them here would change the list while
    // it is being walked. Screens with a negative index do not belong to the window system and are
    // passed over.
    for (DisplayScreen* screen : list.Screens())
        if (screen->platformIndex >= 0 &&
            (screen->platformIndex >= count || !SameDisplay(screen, screen->platformIndex)))
            gone.push_back(screen);
    for (DisplayScreen* screen : gone)
    {
        // The manager is told while the list still holds the screen; after the removal the pointer
        // may no longer be good.
        manager.ScreenDidDisconnect(screen);
        list.Remove(screen);
    }
    for (int i = 0; i < count; ++i)
    {
        bool known = false;
        for (const DisplayScreen* screen : list.Screens())
            known = known || SameDisplay(screen, i);
        // The manager gets the pointer the list returns, not the temporary, so both refer to the
        // same screen.
        if (!known)
            manager.ScreenDidConnect(list.Add(ScreenForDisplay(i)));
    }
}

void InstallSDLDisplayWindows()
{
    DisplayManagerServices& services = GetDisplayManagerServices();
    services.createWindow = [](DisplayScreen* screen, bool show) -> void*
    {
        // A negative index names no SDL display, so no window can be placed for such a screen.
        if (screen == nullptr || screen->platformIndex < 0)
            return nullptr;
        const int index = screen->platformIndex;
        const Uint32 flags = SDL_WINDOW_BORDERLESS | (show ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        // The position macro carries the display's index, which puts the window on that display
        // rather than the primary one. The size comes from the bounds, not the desktop mode, since
        // SDL measures windows in the same units as bounds. The result is null when SDL cannot
        // make the window.
        return SDL_CreateWindow("Orvix Player", SDL_WINDOWPOS_UNDEFINED_DISPLAY(index),
                                SDL_WINDOWPOS_UNDEFINED_DISPLAY(index), static_cast<int>(screen->boundsWidth),
                                static_cast<int>(screen->boundsHeight), flags);
    };
    services.showWindow = [](void* window, DisplayScreen*, bool show)
    {
        if (show)
            SDL_ShowWindow(static_cast<SDL_Window*>(window));
        else
            SDL_HideWindow(static_cast<SDL_Window*>(window));
    };
    services.destroyWindow = [](void* window) { SDL_DestroyWindow(static_cast<SDL_Window*>(window)); };
}

// Only the Wayland EGL window belongs to this struct. The SDL window is borrowed and is left to
// whoever made it.
SDLWindowForEGL::~SDLWindowForEGL()
{
    if (waylandWindow != nullptr && WaylandEGL().destroy != nullptr)
        WaylandEGL().destroy(waylandWindow);
}

namespace
{
// The window manager's facts of an SDL window; false (said why) when SDL has none.
bool SDLWindowFacts(void* sdlWindow, SDL_SysWMinfo& info)
{
    // SDL reads the version from the struct to learn which layout the caller was compiled with, so
    // it must be filled in before the query.
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info))
    {
        ErrorString("Display: the window system of the window cannot be asked for its native window");
        return false;
    }
    return true;
}

// The X11 facts lead the union: the Display pointer, then the Window id.
struct ScreensX11Facts
{
    void* display;
    unsigned long window;
};
// The bytes are copied because the union has no X11 member once the driver macro is undefined. The
// assertion keeps the copy from reading past the union.
ScreensX11Facts X11Facts(const SDL_SysWMinfo& info)
{
    ScreensX11Facts x11;
    static_assert(sizeof(x11) <= sizeof(info.info), "the X11 facts lead the union");
    memcpy(&x11, &info.info, sizeof(x11));
    return x11;
}

void ReportNoEGLPlatform(const SDL_SysWMinfo& info)
{
    ErrorString(
        FormatString("Display: the window system (SDL kind %d) has no EGL platform here", int(info.subsystem)).c_str());
}
} // namespace

bool SDLWindowSystemForEGL(void* sdlWindow, uint32_t& platform, void*& nativeDisplay)
{
    SDL_SysWMinfo info;
    if (!SDLWindowFacts(sdlWindow, info))
        return false;
    switch (info.subsystem)
    {
    case SDL_SYSWM_X11:
        platform = kScreensEGLPlatformX11;
        nativeDisplay = X11Facts(info).display;
        return true;
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    // The union's Wayland member is declared only when SDL was built with Wayland, so this case
    // has to be compiled out with it.
    case SDL_SYSWM_WAYLAND:
        platform = kScreensEGLPlatformWayland;
        nativeDisplay = info.info.wl.display;
        return true;
#endif
    default:
        ReportNoEGLPlatform(info);
        return false;
    }
}

bool DescribeSDLWindowForEGL(void* sdlWindow, SDLWindowForEGL& out)
{
    SDL_SysWMinfo info;
    // The first call settles the platform and display and rejects other window systems; the second
    // fetches the facts again, for the window handle itself.
    if (!SDLWindowSystemForEGL(sdlWindow, out.platform, out.nativeDisplay) || !SDLWindowFacts(sdlWindow, info))
        return false;
    out.sdlWindow = sdlWindow;
    if (out.platform == kScreensEGLPlatformX11)
    {
        out.x11Window = X11Facts(info).window;
        // This points into `out` itself, so a moved or copied struct would leave it dangling. That
        // is why copying is deleted.
        out.platformWindow = &out.x11Window;
        return true;
    }
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    const WaylandEGLEntries& wayland = WaylandEGL();
    // The size is taken in pixels, as points would give too small a buffer on a scaled display. It
    // is also remembered, for FollowSDLWindowSize to compare against.
    SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(sdlWindow), &out.waylandWidth, &out.waylandHeight);
    out.waylandWindow = wayland.create != nullptr
                            ? wayland.create(info.info.wl.surface, out.waylandWidth, out.waylandHeight)
                            : nullptr;
    // Covers both a missing library and a failed creation. The platform, display and SDL window in
    // `out` are already filled by then, so only the return value tells whether it can be used.
    if (out.waylandWindow == nullptr)
    {
        ErrorString("Display: no EGL window can be made on the Wayland surface (libwayland-egl)");
        return false;
    }
    out.platformWindow = out.waylandWindow;
    return true;
#else
    ReportNoEGLPlatform(info);
    return false;
#endif
}

// X11 windows leave at the first test, since their waylandWindow is null.
bool FollowSDLWindowSize(SDLWindowForEGL& window)
{
    if (window.waylandWindow == nullptr || window.sdlWindow == nullptr || WaylandEGL().resize == nullptr)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window.sdlWindow), &width, &height);
    // An empty size is ignored and the last good one kept; an unchanged size needs no call.
    if (width <= 0 || height <= 0 || (width == window.waylandWidth && height == window.waylandHeight))
        return false;
    WaylandEGL().resize(window.waylandWindow, width, height, 0, 0);
    // Recorded after the resize, so the next call returns false until the window changes again.
    window.waylandWidth = width;
    window.waylandHeight = height;
    return true;
}

void StopSDLScreens()
{
    if (s_StartedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Cleared so that a second stop does nothing and a later fill can start video again.
    s_StartedVideo = false;
}
