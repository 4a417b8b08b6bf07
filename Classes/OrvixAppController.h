#pragma once
// The application delegate: turns the kit's lifecycle events into the engine entry points in a fixed
// order. The engine starts at the first activation, a game paused before the application resigned
// stays paused, and a quit ends in the quit handler or the process's exit with status 0. Its
// rendering side drives one frame per display-link tick.
#include <cstdint>
#include <functional>
#include <string>

#include "StandIns/UIKit/KitEvents.h"

class KitApplication;

class OrvixAppController : public KitApplicationDelegate
{
public:
    // The bundle folder's text is kept, not copied: it outlives the controller, whose own copy would
    // be freed only after the core (and its allocators) had shut down, and so never.
    OrvixAppController(KitApplication& application, const char* bundleFolder);
    ~OrvixAppController() override;

    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    void TouchEvent(const KitTouch& changed, const uintptr_t* all, size_t allCount) override;
    void Acceleration(float x, float y, float z) override;
    void Text(const std::string& text) override;
    void KeyReturn() override;
    void KeyEscape() override;
    void Paste(const std::string& text) override;
    void KeyState(int32_t code, bool down) override;
    void Capture(const std::string& fileName, int32_t superSize) override;
    void WindowResized(int32_t width, int32_t height) override;

    // Rendering side.
    void CreateDisplayLink();
    void DestroyDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    void CallbackFramerateChange(int32_t framesPerSecond);
    bool ShouldPresent() const { return !m_SkipPresent && !m_DidResignActive; }
    bool PumpsInputInTick() const { return m_PumpsInputInTick; }

    // Run instead of the process exit after a quit request.
    std::function<void()> quitHandler;

    bool IsEngineReady() const { return m_EngineReady; }
    bool DidResignActiveState() const { return m_DidResignActive; }
    bool HasSnapshot() const { return m_SnapshotShown; }
    bool LaunchFailed() const { return m_LaunchFailed; }

    // The controller of the running application (the kit's delegate); null otherwise.
    static OrvixAppController* Current();

private:
    void StartOrvix();
    void ShowGameUI();
    void CheckOrientationRequest();
    // The engine part of a frame: input, then the player loop.
    void OrvixRepaint();
    void SelectRenderingAPIOnce();
    void QuitWithExit();
    void UpdateInputAndSplash();
    bool Ignored() const;

    KitApplication& m_Application;
    const char* m_BundleFolder;
    bool m_EngineReady = false;
    bool m_WasPausedOnResign = false;
    bool m_SkipPresent = false;
    bool m_DidResignActive = false;
    bool m_StartScheduled = false;
    bool m_SnapshotShown = false;
    bool m_LaunchFailed = false;
    bool m_PumpsInputInTick = false;
    bool m_InputResetAfterSplash = false;
};
