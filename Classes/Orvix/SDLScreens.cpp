// Displays are matched by their index and name: SDL renumbers them when one goes away, so a changed
// name at an index counts as one display leaving and another arriving.
#include "Classes/Orvix/SDLScreens.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"

namespace
{
bool s_StartedVideo = false;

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
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
        list.Add(ScreenForDisplay(i));
    return count > 0;
}

void PollSDLScreenChanges(ScreenList& list, DisplayManager& manager)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    const int count = SDL_GetNumVideoDisplays();
    // Screens of the window system that no longer match their display leave first.
    std::vector<DisplayScreen*> gone;
    for (DisplayScreen* screen : list.Screens())
        if (screen->platformIndex >= 0 && (screen->platformIndex >= count || !SameDisplay(screen, screen->platformIndex)))
            gone.push_back(screen);
    for (DisplayScreen* screen : gone)
    {
        manager.ScreenDidDisconnect(screen);
        list.Remove(screen);
    }
    for (int i = 0; i < count; ++i)
    {
        bool known = false;
        for (const DisplayScreen* screen : list.Screens())
            known = known || SameDisplay(screen, i);
        if (!known)
            manager.ScreenDidConnect(list.Add(ScreenForDisplay(i)));
    }
}

void InstallSDLDisplayWindows()
{
    DisplayManagerServices& services = GetDisplayManagerServices();
    services.createWindow = [](DisplayScreen* screen, bool show) -> void* {
        if (screen == nullptr || screen->platformIndex < 0)
            return nullptr;
        const int index = screen->platformIndex;
        const Uint32 flags = SDL_WINDOW_BORDERLESS | (show ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        return SDL_CreateWindow("Orvix Player", SDL_WINDOWPOS_UNDEFINED_DISPLAY(index),
                                SDL_WINDOWPOS_UNDEFINED_DISPLAY(index), static_cast<int>(screen->boundsWidth),
                                static_cast<int>(screen->boundsHeight), flags);
    };
    services.showWindow = [](void* window, DisplayScreen*, bool show) {
        if (show)
            SDL_ShowWindow(static_cast<SDL_Window*>(window));
        else
            SDL_HideWindow(static_cast<SDL_Window*>(window));
    };
    services.destroyWindow = [](void* window) { SDL_DestroyWindow(static_cast<SDL_Window*>(window)); };
}

void StopSDLScreens()
{
    if (s_StartedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_StartedVideo = false;
}
