#pragma once
// The shell's parts around the engine (screens and displays, the keyboard, the root view controller,
// the launch screen, motion sensors, game controllers, the asset catalog, the media main queue) as
// the app controller drives them: made at launch, stepped every tick and frame, told of the
// window's keys, text and size, and undone at termination. Until InstallShellParts none of this
// runs, so the app controller works alone over a bare kit (its tests).
#include <cstdint>
#include <string>

class KitApplication;
class RenderPluginDelegate;

// The per-tick and per-frame steps, in the order they run; null entries are skipped.
struct ShellTickSteps
{
    // Every display-link tick, drawn or not: displays that came or went, a keyboard show that
    // waited for the tick.
    void (*pollScreens)() = nullptr;
    void (*showDeferredKeyboard)() = nullptr;
    // Every engine frame, before the frame's touches: motion readings, then the media work posted
    // to the main thread.
    void (*updateMotionSensors)() = nullptr;
    void (*drainMediaQueue)() = nullptr;
    // Every touch update, after the touches' simulated mouse.
    void (*updateGameControllers)() = nullptr;
};
ShellTickSteps& GetShellTickSteps();
void RunShellTickSteps();
void RunShellFrameSteps();
void RunShellAfterTouchSteps();

// The player installs the parts (and the steps above with the real functions) once the core runs;
// uninstalling undoes what launch made and resets the steps.
void InstallShellParts();
void UninstallShellParts();
bool AreShellPartsInstalled();

// The application's render delegate (a native plug-in's), told of every resolved frame on Metal
// displays; null: none. Not owned. Kept by the installed parts: set after install, forgotten at uninstall.
void SetShellRenderDelegate(RenderPluginDelegate* delegate);

// Launch, after the screen state is reported (and the rendering API selected: Metal installs its
// displays before the first one is made, so they are Metal displays before the device exists): screens, the main
// display over the kit's window or the virtual screen, the keyboard, the root view controller, the launch screen and
// the activity indicator, the asset catalog and the motion sensors' orientation.
void LaunchShellParts(KitApplication& application, const std::string& bundleFolder, int32_t interfaceOrientation);
// The game's first frame replaces the launch screen and the indicator.
void ShellPartsShowGame();
void ShellPartsText(const std::string& text);
void ShellPartsKeyReturn();
void ShellPartsKeyEscape();
void ShellPartsPaste(const std::string& text);
void ShellPartsWindowResized(int32_t width, int32_t height);
// Lifecycle events reach the render plug-ins' listeners (a RenderPluginMethod bit).
void ShellPartsLifeCycleEvent(uint32_t method);
// Termination, before the engine's cleanup (the catalog leaves the file system while it exists):
// motion sensors stopped, catalog unmounted, displays, keyboard and screens released. The Metal
// displays' device goes with the displays only when no graphics device uses it any more; else the
// player releases it once the graphics device is gone (ShutdownMetalShellDisplays).
void TerminateShellParts();
