#pragma once
// Where the engine maker's low-level networking layer plugs in. The layer itself is not part of
// this engine, so its manager slot stays empty and the hooks below do nothing; a layer added later
// fills the slot with a manager allocated under kMemZolt.
class ZoltNetworkLayerManager
{
public:
    virtual ~ZoltNetworkLayerManager() {}
    // Its destructor stops the layer's worker, drains each host's queues and removes the layer's
    // frame step and its callbacks.
    virtual bool IsActive() const = 0;
};

// The process-wide slot; null here.
ZoltNetworkLayerManager*& GetZoltNetworkLayerSlot();

// The run-time clean-up hook: destroys and frees the manager, if any, and empties the slot.
void CleanupZoltNetworkLayer(void* userData);

// Told whether the application is suspending.
void ZoltNetworkLayerApplicationSuspended(bool suspending);
