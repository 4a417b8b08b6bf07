#pragma once
// A UI panel that slides between three stops with two buttons: from the middle, Left slides it out
// and widens its children threefold, Right moves it one step; each button only undoes the other.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct SlidingPanel : OrvixEngine::MonoBehaviour
{
    OrvixEngine::RectTransform* panel;
    KestromObject* unusedA;
    ManagedList<OrvixEngine::RectTransform>* children;
    KestromObject* unusedB;
    int32_t state;
    float stepRight;
    float stepLeft;

    static KestromClass* ManagedClass();
    void Construct() { state = 1; }
    void Start();
    void Left();
    void Right();

private:
    void MoveBy(float dx);
    void ScaleChildren(float factor);
};
