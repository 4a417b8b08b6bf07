#pragma once
// Native plug-ins that draw with the graphics API hook into the shell through a render delegate: it
// hears when the main display's surface is ready, before and after that surface is rebuilt, each
// frame once the frame is resolved, and the application's lifecycle events. A delegate says which
// of its methods it answers; callers only call those.
#include <cstdint>
#include <vector>

#include "Classes/Orvix/DisplaySurface.h"

enum RenderPluginMethod : uint32_t
{
    kDidFinishLaunching = 1u << 0,
    kDidBecomeActive = 1u << 1,
    kWillResignActive = 1u << 2,
    kDidEnterBackground = 1u << 3,
    kWillEnterForeground = 1u << 4,
    kWillTerminate = 1u << 5,
    kMainDisplayInited = 1u << 6,
    kOnBeforeMainDisplaySurfaceRecreate = 1u << 7,
    kOnAfterMainDisplaySurfaceRecreate = 1u << 8,
    kOnFrameResolved = 1u << 9,
};
const uint32_t kLifeCycleMethods =
    kDidFinishLaunching | kDidBecomeActive | kWillResignActive | kDidEnterBackground | kWillEnterForeground |
    kWillTerminate;

class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() {}
    // The methods this object answers (RenderPluginMethod bits).
    virtual uint32_t RespondsTo() const = 0;
    virtual void DidFinishLaunching() {}
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}
};

// Observes the application notification of every lifecycle method the listener answers.
void RegisterLifeCycleListener(LifeCycleListener* listener);
void UnregisterLifeCycleListener(LifeCycleListener* listener);
// The application delegate posts its lifecycle events (one RenderPluginMethod lifecycle bit).
void PostApplicationLifeCycleEvent(uint32_t method);
void ResetLifeCycleListeners();

class RenderPluginDelegate : public LifeCycleListener
{
public:
    ~RenderPluginDelegate() override;
    uint32_t RespondsTo() const override { return kMainDisplayInited; }
    // Keeps the surface (not owned) and registers for the lifecycle events it answers.
    virtual void MainDisplayInited(OrvixDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
    OrvixDisplaySurfaceBase* MainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    OrvixDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
};

// Fans every call out to its delegates, in order, to each one that answers it. It does not answer
// the launch event, so its delegates never hear of it through the array.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    std::vector<RenderPluginDelegate*> delegateArray;

    uint32_t RespondsTo() const override;
    void MainDisplayInited(OrvixDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;

private:
    template <typename Call>
    void Forward(uint32_t method, Call call);
};
