// The advertising-identifier request and its platform seam.
#include "Runtime/Core/Statics/AdvertisingIdRequest.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// The message is left as it was; only the identifier and the tracking flag are reset.
static bool RefreshWithoutAdvertisingSupport(AdvertisingIdRequest& request)
{
    request.SetIdentifier("");
    request.SetTrackingEnabled(false);
    return true;
}

static RefreshAdvertisingIdFunction s_RefreshFunction = &RefreshWithoutAdvertisingSupport;

void SetRefreshAdvertisingIdFunction(RefreshAdvertisingIdFunction function)
{
    s_RefreshFunction = function != nullptr ? function : &RefreshWithoutAdvertisingSupport;
}

bool RefreshAdvertisingId(AdvertisingIdRequest& request)
{
    return s_RefreshFunction(request);
}

AdvertisingIdRequest::AdvertisingIdRequest() : m_Identifier(kMemString), m_TrackingEnabled(false), m_Message(kMemString)
{
}

AdvertisingIdRequest::~AdvertisingIdRequest()
{
    FreeList(m_Listeners);
}

// Frees the nodes but not the listeners they point to. The caller's list is emptied first, so it
// never refers to a freed node.
void AdvertisingIdRequest::FreeList(ListenerList& list)
{
    ListenerNode* node = list.first;
    list = ListenerList();
    while (node != nullptr)
    {
        // Read before the node is freed, since the link lives inside it.
        ListenerNode* next = node->next;
        ENGINE_FREE(kMemDefault, node);
        node = next;
    }
}

// Refresh and notification both finish before this returns, on the calling thread. A null listener
// is accepted: it is queued, the refresh still runs, and the notification skips it.
bool AdvertisingIdRequest::RequestAsync(IAdsIdListener* listener)
{
    ListenerNode* node = static_cast<ListenerNode*>(ENGINE_MALLOC(kMemDefault, sizeof(ListenerNode)));
    if (node == nullptr)
        return false;
    {
        // The lock covers only the linking and is released at the closing brace, so the platform's
        // refresh runs without it.
        Mutex::AutoLock lock(m_Mutex);
        node->previous = m_Listeners.last;
        node->next = nullptr;
        node->listener = listener;
        if (m_Listeners.last != nullptr)
            m_Listeners.last->next = node;
        else
            m_Listeners.first = node;
        m_Listeners.last = node;
        ++m_Listeners.count;
    }

    // The result is not looked at: listeners are told the request's current values even when the
    // refresh reports false.
    RefreshAdvertisingId(*this);

    Mutex::AutoLock lock(m_Mutex);
    // The waiting listeners move to a list of this call first: a listener that
    // requests again from its notification then neither sees the nodes being
    // walked here nor frees them.
    ListenerList notified = m_Listeners;
    m_Listeners = ListenerList();
    for (ListenerNode* current = notified.first; current != nullptr; current = current->next)
    {
        if (current->listener != nullptr)
            current->listener->OnAdvertisingIdReceived(m_Identifier, m_TrackingEnabled, m_Message);
    }
    // Releases the nodes of this call's own list; m_Listeners was already reset above.
    FreeList(notified);
    return true;
}
