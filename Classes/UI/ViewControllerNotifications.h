#pragma once
// The eight notifications the view controllers post after their lifecycle and rotation calls, and
// the listeners that follow them (each method optional: the default does nothing).
#include <cstdint>

class OrvixViewControllerBase;

enum ViewControllerNotification : int32_t
{
    kViewWillLayoutSubviews,
    kViewDidLayoutSubviews,
    kViewWillDisappear,
    kViewDidDisappear,
    kViewWillAppear,
    kViewDidAppear,
    kInterfaceWillChangeOrientation,
    kInterfaceDidChangeOrientation,
    kViewControllerNotificationCount,
};

// "kOrvixViewWillLayoutSubviews" and the others, by notification.
const char* ViewControllerNotificationName(ViewControllerNotification notification);

class OrvixViewControllerListener
{
public:
    virtual ~OrvixViewControllerListener() {}
    virtual void ViewWillLayoutSubviews(OrvixViewControllerBase*) {}
    virtual void ViewDidLayoutSubviews(OrvixViewControllerBase*) {}
    virtual void ViewWillDisappear(OrvixViewControllerBase*) {}
    virtual void ViewDidDisappear(OrvixViewControllerBase*) {}
    virtual void ViewWillAppear(OrvixViewControllerBase*) {}
    virtual void ViewDidAppear(OrvixViewControllerBase*) {}
    virtual void InterfaceWillChangeOrientation(OrvixViewControllerBase*) {}
    virtual void InterfaceDidChangeOrientation(OrvixViewControllerBase*) {}
};

void RegisterViewControllerListener(OrvixViewControllerListener* listener);
void UnregisterViewControllerListener(OrvixViewControllerListener* listener);
// Delivers to every registered listener, in registration order, with the given controller as object.
void PostViewControllerNotification(ViewControllerNotification notification, OrvixViewControllerBase* object);
// Tests: no listeners.
void ResetViewControllerListeners();
