#pragma once
// Cutter: at its start gives the scene's "Piece" a mesh made here, a square with one corner cut off,
// tints the piece's own material and hands it a 4 x 4 checker texture made here too.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Cutter : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Start();
};
