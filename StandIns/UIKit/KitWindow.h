#pragma once
// The application's window on a desktop display (SDL2): its events become the kit's events and its
// refresh timer paces the display link. Absent when no display can be opened.
#include <cstdint>
#include <memory>
#include <vector>

#include "StandIns/UIKit/InputScript.h"

class KitWindow
{
public:
    virtual ~KitWindow() {}
    // The window's events since the last call, as the events an input script would give at now.
    virtual void PollEvents(double now, std::vector<ScriptEvent>& events) = 0;
    // Waits until the given refresh is due on the wall clock; the window paces the display link.
    virtual void WaitForRefresh(int64_t refresh) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The window's text input (typed text arrives as text events only while it is on).
    virtual void SetTextInputActive(bool active) = 0;
    // The window system's own window object (an SDL_Window).
    virtual void* NativeHandle() const = 0;
};

// Null (with the reason printed) when no display is there or no window can be made.
std::unique_ptr<KitWindow> OpenKitWindow(int32_t width, int32_t height, const char* title);

// Whether the environment names a display at all (X11 or Wayland).
bool HasDesktopDisplay();
