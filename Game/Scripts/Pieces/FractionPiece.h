#pragma once
// A cuttable piece's amount: built from its setting, kept in step with its polygon's size, shown by
// its label, and split between the two new pieces of a cut by their areas.
#include "Game/Scripts/Amounts/FractionAmount.h"
#include "Game/Scripts/Pieces/PieceSpec.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

// The piece's current amount, built from a setting through the fraction table.
struct PieceAmount : KestromObject
{
    FractionAmount* amount;

    static KestromClass* ManagedClass();
    // Raises what the table or the amount raise (a missing set, a zero denominator).
    static PieceAmount* New(PieceSpec* spec);
    FractionAmount* get_Amount() const { return amount; }
    void set_Amount(FractionAmount* value) { amount = value; }
};
static_assert(sizeof(PieceAmount) == 24, "the amount follows the header");

struct FractionLabel;

struct FractionPiece : OrvixEngine::MonoBehaviour
{
    PolygonShape* shape;
    bool showLabel;
    bool rotateLabel;
    PieceSpec* spec;
    PieceAmount* holder;
    ManagedList<OrvixEngine::GameObject>* attachments;
    int32_t cutCount;
    bool locked;

    static KestromClass* ManagedClass();
    void Construct();

    void Start() { SetAmount(); }
    void SetAmount();
    void Lock() { locked = true; }
    void SetSpec(PieceSpec* newSpec);
    void AssignAmount(FractionAmount* part);
    // Null while locked.
    FractionAmount* GetAmount() const;
    void ReplaceAmount(FractionAmount* amount);
    void SetLabelScale(float scale);
    void ClearLabelScale();

    // ICutListener and ICutStartListener.
    void OnCut(OrvixEngine::GameObject* first, OrvixEngine::GameObject* second);
    void OnCutFinished(OrvixEngine::GameObject*, OrvixEngine::GameObject*) {}
    void OnSiblingCreated(OrvixEngine::GameObject*) {}
    void OnCutStarted();
    void FilterAttachments(OrvixEngine::GameObject* piece);

private:
    FractionLabel* Label();
};
