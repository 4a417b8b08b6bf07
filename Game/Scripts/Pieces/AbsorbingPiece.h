#pragma once
// A piece that can take another piece's amount off its own: the base of the merging pieces' partners.
#include "Game/Scripts/Pieces/PiecePhysics.h"

struct AbsorbingPiece : PiecePhysics
{
    static KestromClass* ManagedClass();

    // This amount minus the other's (snapped), through the piece's own override.
    static void Absorb(AbsorbingPiece* piece, OrvixEngine::GameObject* other);
    void BaseAbsorb(OrvixEngine::GameObject* other);
};
