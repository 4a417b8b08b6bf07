// Listeners are kept in registration order; a listener may unregister itself while being notified.
#include "Classes/UI/ViewControllerNotifications.h"

#include <algorithm>
#include <vector>

namespace
{
// Keeps one process-wide list of listeners and delivers each view controller notification to them
// by calling the method that matches it. Registering and unregistering edit the list, while
// posting walks a copy of it. The list holds plain pointers and owns nothing, so a listener has to
// unregister before it is destroyed.
std::vector<OrvixViewControllerListener*>& Listeners()
{
    static std::vector<OrvixViewControllerListener*> listeners;
    return listeners;
}
} // namespace

const char* ViewControllerNotificationName(ViewControllerNotification notification)
{
    // Indexed by the enum value, so the order here must match the enum's order.
    static const char* const kNames[kViewControllerNotificationCount] = {
        "kOrvixViewWillLayoutSubviews",         "kOrvixViewDidLayoutSubviews", "kOrvixViewWillDisappear",
        "kOrvixViewDidDisappear",               "kOrvixViewWillAppear",        "kOrvixViewDidAppear",
        "kOrvixInterfaceWillChangeOrientation", "kOrvixInterfaceDidChangeOrientation"};
    // Out-of-range values, including the count itself, give an empty string and never index the
    // table.
    return notification >= 0 && notification < kViewControllerNotificationCount ? kNames[notification] : "";
}

void RegisterViewControllerListener(OrvixViewControllerListener* listener)
{
    std::vector<OrvixViewControllerListener*>& listeners = Listeners();
    // Null and duplicates are dropped, so a listener registered twice is called once per post.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UnregisterViewControllerListener(OrvixViewControllerListener* listener)
{
    std::vector<OrvixViewControllerListener*>& listeners = Listeners();
    // A pointer that is not in the list changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void PostViewControllerNotification(ViewControllerNotification notification, OrvixViewControllerBase* object)
{
    // A copy: a listener may unregister during delivery.
    const std::vector<OrvixViewControllerListener*> listeners = Listeners();
    // The copy is fixed for this post: a listener removed by an earlier one is still called and
    // must stay alive until then, and one added now waits for the next post.
    for (OrvixViewControllerListener* listener : listeners)
    {
        switch (notification)
        {
        case kViewWillLayoutSubviews: listener->ViewWillLayoutSubviews(object); break;
        case kViewDidLayoutSubviews: listener->ViewDidLayoutSubviews(object); break;
        case kViewWillDisappear: listener->ViewWillDisappear(object); break;
        case kViewDidDisappear: listener->ViewDidDisappear(object); break;
        case kViewWillAppear: listener->ViewWillAppear(object); break;
        case kViewDidAppear: listener->ViewDidAppear(object); break;
        case kInterfaceWillChangeOrientation: listener->InterfaceWillChangeOrientation(object); break;
        case kInterfaceDidChangeOrientation: listener->InterfaceDidChangeOrientation(object); break;
        default: break;
        }
    }
}

void ResetViewControllerListeners()
{
    Listeners().clear();
}
