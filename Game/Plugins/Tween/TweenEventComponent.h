#pragma once
// TweenEventComponent: one tween of the tweening engine put on a game object without code. It keeps
// its kind and its arguments, saved with the scene as typed lists (the keys, each key's slot in the
// list of its value type, and one list per type; the type itself comes from the kind's parameter
// table), and launches the kind's tween with them after its delay, under a label of its own.
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

// The positions of one route's points in the vectors' or the transforms' list, in route order.
struct RouteIndexList : KestromObject
{
    ManagedArray<int32_t>* indices;

    static KestromClass* ManagedClass();
    static RouteIndexList* New(int32_t count);
};

KestromClass* TweenEventKindClass();

struct TweenEventComponent : OrvixEngine::MonoBehaviour
{
    KestromString* eventName;
    bool playOnStart;
    float delay;
    int32_t kind;
    bool showIcon;
    ManagedArray<KestromString*>* savedKeys;
    ManagedArray<int32_t>* savedSlots;
    ManagedArray<KestromString*>* savedForms;
    ManagedArray<int32_t>* savedInts;
    ManagedArray<float>* savedFloats;
    ManagedArray<bool>* savedBools;
    ManagedArray<KestromString*>* savedTexts;
    ManagedArray<OrvixEngine::Vector3>* savedVectors;
    ManagedArray<OrvixEngine::Color>* savedColors;
    ManagedArray<OrvixEngine::Space>* savedSpaces;
    ManagedArray<TweenCurve>* savedCurves;
    ManagedArray<TweenRepeat>* savedRepeats;
    ManagedArray<OrvixEngine::GameObject*>* savedGameObjects;
    ManagedArray<OrvixEngine::Transform*>* savedTransforms;
    // The audio API's clips and sources, held as engine objects until it has their classes.
    ManagedArray<OrvixEngine::Object*>* savedClips;
    ManagedArray<OrvixEngine::Object*>* savedSources;
    ManagedArray<RouteIndexList*>* savedVectorRoutes;
    ManagedArray<RouteIndexList*>* savedTransformRoutes;
    // Not saved.
    ManagedHashtable* argumentCache;
    bool stopped;
    KestromString* tweenLabel;
    // Counts the stops: a launch still waiting when one comes does not happen.
    int32_t stopCount;

    static KestromClass* ManagedClass();
    void Construct();

    // The arguments, read from the saved lists the first time; null when they cannot be read
    // (logged, nothing kept).
    ManagedHashtable* get_Arguments();
    // Saves the table as the lists; a table the kind cannot save raises and changes nothing.
    void set_Arguments(ManagedHashtable* value);
    void SaveArguments(ManagedHashtable* table);
    ManagedHashtable* LoadArguments();

    void AutoPlay();
    void Play();
    void Stop();
    ManagedEnumerator* RunDelayed();
    // The launch itself: the arguments with routes by name resolved and the label added.
    void LaunchNow();
    void DrawIcon();

    // The first component on the game object whose event name is the name (exactly).
    static TweenEventComponent* FindByName(OrvixEngine::GameObject* gameObject, KestromString* name);
};
