/*
 * Settles a collision between this piece and an absorbing piece by comparing their fraction
 * amounts. The collision handler works out a contact point and passes it to Meet, which checks
 * both sides, spawns the effect and then removes one or both pieces. Meet can also be called
 * directly with a chosen point.
 */
#include "Game/Scripts/Pieces/MergingPiece.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Pieces/AbsorbingPiece.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Collision2D;
using OrvixEngine::ContactPoint2D;
using OrvixEngine::GameObject;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;

namespace
{
// Destroy takes effect only at the end of the frame, so the object is deactivated first. That
// makes Meet's active check turn away a second collision with it in the same frame.
void Vanish(GameObject* object)
{
    object->SetActive(false);
    OrvixEngine::Object::Destroy(object);
}
} // namespace

KestromClass* MergingPiece::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MergingPiece>(GameImage(), "", "MergingPiece", ManagedClassOf<PiecePhysics>())
            .Field<&MergingPiece::mergeEffect>("mergeEffect")
            .Method<&MergingPiece::OnCollisionEnter2D>("OnCollisionEnter2D")
            .Method<&MergingPiece::Meet>("Meet")
            .Done();
    return s_Class;
}

void MergingPiece::OnCollisionEnter2D(Collision2D* collision)
{
    ManagedArray<ContactPoint2D>* contacts = collision->get_contacts();
    // The piece's own position stands in when the collision carries no contacts.
    Vector3 point = get_transform()->get_position();
    if (contacts != nullptr && contacts->Length() > 0)
    {
        const Vector2 first = contacts->Elements()[0].get_point();
        point = Vector3{first.x, first.y, 0.0f};
    }
    Meet(collision->get_gameObject(), point);
}

bool MergingPiece::Meet(GameObject* other, Vector3 point)
{
    GameObject* self = get_gameObject();
    if (!OrvixEngine::Object::op_Implicit(other) || !self->get_activeInHierarchy() || !other->get_activeInHierarchy())
        return false;
    // The other piece must have an AbsorbingPiece and both need a FractionPiece; otherwise nothing
    // changes and no effect appears.
    AbsorbingPiece* absorber = other->GetComponent<AbsorbingPiece>();
    FractionPiece* own = self->GetComponent<FractionPiece>();
    FractionPiece* theirs = other->GetComponent<FractionPiece>();
    if (absorber == nullptr || own == nullptr || theirs == nullptr)
        return false;
    FractionAmount* mine = own->GetAmount();
    FractionAmount* their = theirs->GetAmount();
    // A piece in the middle of a cut or merge has no amount to offer.
    if (mine == nullptr || their == nullptr)
        return false;
    // The effect is optional: without one the amounts still cancel.
    if (OrvixEngine::Object::op_Implicit(mergeEffect))
        OrvixEngine::Object::Instantiate(mergeEffect, point, OrvixEngine::Quaternion::Identity());
    if (mine->EqualsValue(their))
    {
        Vanish(self);
        Vanish(other);
    }
    else if (their->get_Value() > mine->get_Value())
    {
        // The other piece is larger, as with 1/4 here against 3/4 there. Absorb gets this piece
        // while it is still active, and only then does it vanish.
        AbsorbingPiece::Absorb(absorber, self);
        Vanish(self);
    }
    else
    {
        // Equal and larger amounts were handled above, so the difference is positive: 3/4 here
        // against 1/4 there leaves this piece with 1/2.
        own->ReplaceAmount(mine->Subtract(their, true));
        Vanish(other);
    }
    return true;
}

namespace
{
const KestromImageRegistrar s_MergingPieceRegistrar([] { MergingPiece::ManagedClass(); });
} // namespace
