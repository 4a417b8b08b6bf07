#pragma once
// The piece that merges: when two pieces of one denominator touch, the higher-ranked (or, at equal
// ranks, the larger) absorbs the other in a short animation and takes the sum; pieces of different
// denominators flash red, once per new partner. Its texture breathes unless it is still.
#include "Game/Scripts/Pieces/AbsorbingPiece.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"

struct FractionPiece;

struct PieceBehaviour : AbsorbingPiece
{
    int32_t rank;
    bool pairBlocked;
    bool unblockOnTag;
    bool still;
    bool quickMerge;
    bool ignoreContacts;
    int32_t pairId;
    OrvixEngine::GameObject* lastMismatch;
    float mergeTime;
    float breathSpeed;
    float breathRange;
    OrvixEngine::Vector2 baseScale;
    OrvixEngine::Renderer* breathRenderer;
    float breathOffset;

    static const char* const kUnblockTag;
    static const char* const kLabelName;
    static const char* const kBreathName;
    static const char* const kVisualName;
    static const char* const kTextureProperty;

    static KestromClass* ManagedClass();
    void Construct();

    void Start();
    void Update();
    void OnCollisionEnter2D(OrvixEngine::Collision2D* collision);
    // The contact with the other body's game object.
    void Contact(OrvixEngine::GameObject* other);
    void MergePair(FractionPiece* p, FractionPiece* q);
    static void Subtract(FractionPiece* p, FractionPiece* q);
    void SetPairId(int32_t id) { pairId = id; }
    void ResetPairId() { pairId = 0; }
    void ClearPairId() { pairId = 0; }
    void OnPieceSettled() {}
    void OnPieceLifted() {}

    bool EitherCutting(OrvixEngine::GameObject* other);
    static void SetCutterLocked(OrvixEngine::GameObject* object, bool locked);

private:
    void Breathe();
};
