/*
 * Takes another piece's amount off a piece's own. Callers go through Absorb, which dispatches on
 * the managed class, so a derived class's override runs; BaseAbsorb is the body registered under
 * that name for this class and does the subtraction on the two objects' FractionPiece components.
 */
#include "Game/Scripts/Pieces/AbsorbingPiece.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* AbsorbingPiece::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AbsorbingPiece>(GameImage(), "", "AbsorbingPiece", ManagedClassOf<PiecePhysics>())
            .Method<&AbsorbingPiece::BaseAbsorb>("Absorb", kKestromMethodVirtual)
            .Done();
    return s_Class;
}

void AbsorbingPiece::Absorb(AbsorbingPiece* piece, OrvixEngine::GameObject* other)
{
    // Calling BaseAbsorb directly would skip an override, so this looks up the method for the
    // piece's actual class.
    ManagedVirtualOf<&AbsorbingPiece::BaseAbsorb>(piece, other);
}

void AbsorbingPiece::BaseAbsorb(OrvixEngine::GameObject* other)
{
    FractionPiece* own = NotNull(get_gameObject()->GetComponent<FractionPiece>());
    FractionPiece* theirs = NotNull(NotNull(other)->GetComponent<FractionPiece>());
    // Only this piece's amount is replaced; the other object is read and keeps its own.
    own->ReplaceAmount(NotNull(own->GetAmount())->Subtract(NotNull(theirs->GetAmount()), true));
}

namespace
{
const KestromImageRegistrar s_AbsorbingPieceRegistrar([] { AbsorbingPiece::ManagedClass(); });
} // namespace
