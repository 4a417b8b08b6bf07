// Lifecycle observers live in one list in registration order; a listener is told only the events it
// answers, like an observer registered per notification name.
#include "Classes/Orvix/RenderPluginDelegate.h"

#include <algorithm>

namespace
{
// Passes application lifecycle events to registered listeners, and display events through an array
// delegate to its elements. Posting an event walks the list held here and calls each listener
// whose mask contains the event. A render delegate joins the list when it is told of the main
// display and leaves it in its destructor. The array delegate is itself one listener, and filters
// again by each element's own mask. The list does not own its listeners.
std::vector<LifeCycleListener*>& Listeners()
{
    static std::vector<LifeCycleListener*> listeners;
    return listeners;
}

// Expects exactly one lifecycle bit. A combination of bits, or a display event, matches no case
// and is dropped.
void Deliver(LifeCycleListener* listener, uint32_t method)
{
    switch (method)
    {
    case kDidFinishLaunching: listener->DidFinishLaunching(); break;
    case kDidBecomeActive: listener->DidBecomeActive(); break;
    case kWillResignActive: listener->WillResignActive(); break;
    case kDidEnterBackground: listener->DidEnterBackground(); break;
    case kWillEnterForeground: listener->WillEnterForeground(); break;
    case kWillTerminate: listener->WillTerminate(); break;
    default: break;
    }
}
} // namespace

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    std::vector<LifeCycleListener*>& listeners = Listeners();
    // Null, duplicates and listeners without a lifecycle bit are refused. A plain
    // RenderPluginDelegate answers only bit 6, value 64, and 64 & 63 is 0, so it is not added.
    if (listener != nullptr && (listener->RespondsTo() & kLifeCycleMethods) != 0 &&
        std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UnregisterLifeCycleListener(LifeCycleListener* listener)
{
    std::vector<LifeCycleListener*>& listeners = Listeners();
    // Keeps the order of the others, and does nothing for a listener that is not in the list.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void PostApplicationLifeCycleEvent(uint32_t method)
{
    // Walks a copy, so a listener may register or unregister others while it is being told. Such
    // changes count from the next event: one removed midway is still called for this event and
    // must stay alive until then.
    const std::vector<LifeCycleListener*> listeners = Listeners();
    for (LifeCycleListener* listener : listeners)
        if ((listener->RespondsTo() & method) != 0)
            Deliver(listener, method);
}

void ResetLifeCycleListeners()
{
    Listeners().clear();
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    // Without this the list would keep a pointer to a destroyed object.
    UnregisterLifeCycleListener(this);
}

void RenderPluginDelegate::MainDisplayInited(OrvixDisplaySurfaceBase* surface)
{
    // A repeated call replaces the surface, while the registration stays single.
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

uint32_t RenderPluginArrayDelegate::RespondsTo() const
{
    // Callers test this mask first, so an event forwarded below also needs its bit here to reach
    // the elements.
    return kMainDisplayInited | kOnBeforeMainDisplaySurfaceRecreate | kOnAfterMainDisplaySurfaceRecreate |
           kOnFrameResolved | kDidBecomeActive | kWillResignActive | kDidEnterBackground | kWillEnterForeground |
           kWillTerminate;
}

template <typename Call>
void RenderPluginArrayDelegate::Forward(uint32_t method, Call call)
{
    // Null elements are skipped. The array is read at each call, so elements added later get later
    // events, but it must not be resized from inside a call because the loop walks it directly.
    for (RenderPluginDelegate* element : delegateArray)
        if (element != nullptr && (element->RespondsTo() & method) != 0)
            call(element);
}

void RenderPluginArrayDelegate::MainDisplayInited(OrvixDisplaySurfaceBase* surface)
{
    // The base call comes first, so the array has its surface and registration before its elements
    // are told.
    RenderPluginDelegate::MainDisplayInited(surface);
    Forward(kMainDisplayInited, [surface](RenderPluginDelegate* d) { d->MainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // All elements get the same params pointer, so a later one sees what an earlier one changed.
    Forward(kOnBeforeMainDisplaySurfaceRecreate,
            [params](RenderPluginDelegate* d) { d->OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    Forward(kOnAfterMainDisplaySurfaceRecreate, [](RenderPluginDelegate* d) { d->OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    Forward(kOnFrameResolved, [](RenderPluginDelegate* d) { d->OnFrameResolved(); });
}

void RenderPluginArrayDelegate::DidBecomeActive()
{
    Forward(kDidBecomeActive, [](RenderPluginDelegate* d) { d->DidBecomeActive(); });
}

void RenderPluginArrayDelegate::WillResignActive()
{
    Forward(kWillResignActive, [](RenderPluginDelegate* d) { d->WillResignActive(); });
}

void RenderPluginArrayDelegate::DidEnterBackground()
{
    Forward(kDidEnterBackground, [](RenderPluginDelegate* d) { d->DidEnterBackground(); });
}

void RenderPluginArrayDelegate::WillEnterForeground()
{
    Forward(kWillEnterForeground, [](RenderPluginDelegate* d) { d->WillEnterForeground(); });
}

void RenderPluginArrayDelegate::WillTerminate()
{
    Forward(kWillTerminate, [](RenderPluginDelegate* d) { d->WillTerminate(); });
}
