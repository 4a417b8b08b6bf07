#pragma once
// A piece's or level object's events: a hub owns thirteen channels and raises them when it is
// enabled and disabled, when the scene is left, when its shape is rescaled, when its object is cut,
// and from handlers the scenes attach. The bulk clean-ups leave channels 3 to 5 alone.
#include "Game/Scripts/Actions/EventChannel.h"
#include "Game/Scripts/Pieces/PolygonShape.h"

struct ChannelSet : KestromObject
{
    EventChannel* channel1;
    EventChannel* channel2;
    EventChannel* channel3;
    EventChannel* channel4;
    EventChannel* channel5;
    EventChannel* channel6;
    EventChannel* channel7;
    EventChannel* channel8;
    EventChannel* channel9;
    EventChannel* channel10;
    EventChannel* channel11;
    EventChannel* channel12;
    EventChannel* channel13;

    static const int32_t kCount = 13;

    static KestromClass* ManagedClass();
    static ChannelSet* New();
    // Channel n (1 to 13), made when it is still empty and stored back.
    EventChannel* Channel(int32_t n);
    // The field of channel n, as it is.
    EventChannel*& Field(int32_t n);
    // Runs the operation on the channels the bulk clean-ups reach (1, 2 and 6 to 13).
    template <class Operation> void ForBulk(Operation operation)
    {
        for (int32_t n = 1; n <= kCount; ++n)
            if (n < 3 || n > 5)
                operation(Field(n));
    }
};

struct EventHub : OrvixEngine::MonoBehaviour
{
    ChannelSet* channels;
    PolygonShape* shape;
    bool started;

    static KestromClass* ManagedClass();
    void Construct();

    void Awake();
    void OnEnable();
    void OnDisable();
    // The scene flow's SceneLeaving: a started hub raises channel 1 again.
    void OnSceneLeaving(KestromObject* sender, KestromObject* args);
    void OnShapeScaled(KestromObject* sender, ShapeScaledArgs* args);
    // ICutListener: the cut object's hub tells the new pieces' listeners, and its own disable, which
    // follows, fires nothing.
    void OnCut(OrvixEngine::GameObject* first, OrvixEngine::GameObject* second);
    void OnCutFinished(OrvixEngine::GameObject*, OrvixEngine::GameObject*) { ClearChannel2(); }
    void OnSiblingCreated(OrvixEngine::GameObject*) {}
    void RaiseWithObject1(OrvixEngine::GameObject* object);
    void RaiseWithObject2(OrvixEngine::GameObject* object);
    void RaiseChannel3();
    void RaiseChannel5();
    void ClearChannel2();
    // Overridable: what the disable lets go of.
    void ReleaseChannels();
    void CompactChannels();
    void FilterChannels();
    void RefreshChannels();

protected:
    void RaiseWithObject(int32_t n, OrvixEngine::GameObject* object);
};

// A hub raised from scene events that carry an object.
struct ObjectEventHub : EventHub
{
    static KestromClass* ManagedClass();
};
