#pragma once
// The start scene's loader: after a moment it loads the five permanent scenes additively, waits
// a few seconds, then removes its own object once every load is done.
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct LoadingScene : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::AsyncOperation>* operations;

    static KestromClass* ManagedClass();
    void Construct();
    void Start();
    void StartLoads();
    bool AllDone();
};

// The loader's routine: wait 0.01 s, start the loads, wait 2 s and 1.5 s, then look once a frame.
struct LoadingRoutine : KestromObject
{
    LoadingScene* owner;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};
