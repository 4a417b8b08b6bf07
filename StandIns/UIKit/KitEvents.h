#pragma once
// What the application kit tells the application: lifecycle events to its delegate, touches to the
// main view, sensor samples, text, the window's keys and clipboard, and its size. Touch locations
// are in the view's points from the top left.
#include <cstdint>
#include <string>

enum class KitTouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

struct KitTouch
{
    // Identifies the finger while it is down; the kit may reuse it for a later finger.
    uintptr_t object = 0;
    KitTouchPhase phase = KitTouchPhase::Began;
    float x = 0.0f, y = 0.0f;
    float previousX = 0.0f, previousY = 0.0f;
    double timestamp = 0.0;
};

class KitApplicationDelegate
{
public:
    virtual ~KitApplicationDelegate() {}
    // False ends the run with status 1 (the delegate printed why).
    virtual bool DidFinishLaunching() = 0;
    virtual void DidBecomeActive() = 0;
    virtual void WillResignActive() = 0;
    virtual void DidEnterBackground() = 0;
    virtual void WillEnterForeground() = 0;
    virtual void DidReceiveMemoryWarning() = 0;
    virtual void WillTerminate() = 0;
    // One changed touch; all lists every finger the kit knows of after this event.
    virtual void TouchEvent(const KitTouch& changed, const uintptr_t* all, size_t allCount) = 0;
    virtual void Acceleration(float x, float y, float z) = 0;
    virtual void Text(const std::string& text) = 0;
    // The window's keys, clipboard and size; a headless screen never sends them.
    virtual void KeyReturn() {}
    virtual void KeyEscape() {}
    virtual void Paste(const std::string&) {}
    virtual void WindowResized(int32_t, int32_t) {}
    // A key pressed or released, by the engine's key code (a script's key-down and key-up lines,
    // and the window's keys the game reads).
    virtual void KeyState(int32_t, bool) {}
    // A script's screenshot request for this frame: the file name and the super size.
    virtual void Capture(const std::string&, int32_t) {}
};
