#pragma once
// Clock: counts the player's runs in a preference and logs the count at its start, then starts a
// routine that waits one second and says so; every 30th update it logs the update number and a
// draw from the global random generator (the same draws on every run with "-random-seed").
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Clock : OrvixEngine::MonoBehaviour
{
    int32_t m_Updates;
    int32_t m_LastDraw;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};

// The clock's routine: yields WaitForSeconds(1) once, then logs and ends.
struct ClockWait : KestromObject
{
    int32_t m_Step;
    KestromObject* m_Current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return m_Current; }
    void Reset() {}
};
