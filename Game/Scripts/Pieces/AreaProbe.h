#pragma once
// An invisible area that tells whether a piece or a block lies in it: the rectangle of its collider,
// asked for every collider overlapping it.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct AreaProbe : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Bounds area;
    OrvixEngine::Vector2 areaMin;
    OrvixEngine::Vector2 areaMax;

    // What a collider's object's lower-cased name must contain.
    static const char* const kPieceText;
    static const char* const kBlockText;

    static KestromClass* ManagedClass();
    void Awake();
    bool IsOccupied();
};
