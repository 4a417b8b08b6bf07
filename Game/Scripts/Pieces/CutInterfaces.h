#pragma once
// The cut's interfaces: what a piece's components answer when the piece is cut. A cut start is
// announced first; cut targets then reshape the two new objects (start and end piece-local); cut
// listeners hear of the cut, of its end, and, on each new piece, of its sibling. The calls go
// through the interfaces, so any component that implements one is reached; the members name the
// interfaces' operations (their records are made from them), the static calls reach an object's own.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct ICutStartListener : KestromObject
{
    static KestromClass* ManagedClass();
    static void OnCutStarted(KestromObject* listener);

    void OnCutStarted() {}
};

struct ICutTarget : KestromObject
{
    static KestromClass* ManagedClass();
    static void ApplyCut(KestromObject* target, OrvixEngine::GameObject* pieceA, OrvixEngine::GameObject* pieceB,
                         float startX, float startY, float endX, float endY);

    void ApplyCut(OrvixEngine::GameObject*, OrvixEngine::GameObject*, float, float, float, float) {}
};

struct ICutListener : KestromObject
{
    static KestromClass* ManagedClass();
    static void OnCut(KestromObject* listener, OrvixEngine::GameObject* pieceA, OrvixEngine::GameObject* pieceB);
    static void OnCutFinished(KestromObject* listener, OrvixEngine::GameObject* pieceA,
                              OrvixEngine::GameObject* pieceB);
    static void OnSiblingCreated(KestromObject* listener, OrvixEngine::GameObject* other);

    void OnCut(OrvixEngine::GameObject*, OrvixEngine::GameObject*) {}
    void OnCutFinished(OrvixEngine::GameObject*, OrvixEngine::GameObject*) {}
    void OnSiblingCreated(OrvixEngine::GameObject*) {}
};
