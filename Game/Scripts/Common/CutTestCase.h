#pragma once
// The record of one cut of the cut tests: whether it was valid and complete, and its two ends.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromLayout.h"

struct CutTestCase : KestromObject
{
    bool valid;
    bool complete;
    OrvixEngine::Vector2 start;
    OrvixEngine::Vector2 end;

    static KestromClass* ManagedClass();
    static CutTestCase* New();

    bool get_Valid() const { return valid; }
    void set_Valid(bool value) { valid = value; }
    bool get_Complete() const { return complete; }
    void set_Complete(bool value) { complete = value; }
    OrvixEngine::Vector2 get_Start() const { return start; }
    void set_Start(OrvixEngine::Vector2 value) { start = value; }
    OrvixEngine::Vector2 get_End() const { return end; }
    void set_End(OrvixEngine::Vector2 value) { end = value; }
    // Never written: both raise NotImplementedException.
    KestromString* Describe();
    void Replay();
};
static_assert(sizeof(CutTestCase) == 40, "two flags and two points follow the header");
