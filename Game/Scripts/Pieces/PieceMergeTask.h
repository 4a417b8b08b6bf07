#pragma once
// The merge animation: the absorbed piece goes still and invisible to contacts, its visual moves
// onto the absorbing piece and fades, and after the merge time the absorbing piece takes the sum.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct FractionPiece;
struct PieceBehaviour;

struct PieceMergeTask : KestromObject
{
    FractionPiece* absorbing;
    FractionPiece* absorbed;
    PieceBehaviour* owner;
    KestromObject* visual;
    OrvixEngine::Vector3 target;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static PieceMergeTask* New(FractionPiece* absorbing, FractionPiece* absorbed, PieceBehaviour* owner);

    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}

private:
    void Begin();
    void Finish();
};
