#pragma once
// A piece that cancels amounts with the absorbing piece it meets: the larger keeps the difference,
// equal pieces both vanish, and a merge effect appears where they met.
#include "Game/Scripts/Pieces/PiecePhysics.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"

struct MergingPiece : PiecePhysics
{
    OrvixEngine::GameObject* mergeEffect;

    static KestromClass* ManagedClass();

    void OnCollisionEnter2D(OrvixEngine::Collision2D* collision);
    // The meeting itself: the other object and the point of contact. False when nothing happened.
    bool Meet(OrvixEngine::GameObject* other, OrvixEngine::Vector3 point);
};
