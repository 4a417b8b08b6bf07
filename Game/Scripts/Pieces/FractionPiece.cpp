// The piece's amount through cuts, merges and label requests; everything waits while it is locked.
#include "Game/Scripts/Pieces/FractionPiece.h"

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/FractionLabel.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::GameObject;

// The amount sits in a small object of its own, so ReplaceAmount can swap it without building a
// new holder.
KestromClass* PieceAmount::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PieceAmount>(GameImage(), "", "PieceAmount", nullptr)
                                       .Field<&PieceAmount::amount>("amount", kKestromFieldPrivate)
                                       .Method<&PieceAmount::get_Amount>("get_Amount")
                                       .Method<&PieceAmount::set_Amount>("set_Amount")
                                       .Done();
    return s_Class;
}

// The spec's set name and includeBase choose the list of allowed fractions, and its ratio becomes
// an amount tied to that list. Later changes to the spec do not reach the amount; SetAmount has to
// build a new one.
PieceAmount* PieceAmount::New(PieceSpec* spec)
{
    FractionTable* table = FractionTable::get_Instance();
    ManagedList<Fraction>* allowed = table->GetSet(spec->GetSetName(), spec->includeBase);
    FractionAmount* amount = FractionAmount::FromRatio(spec->numerator, spec->denominator, allowed, spec->wholeAsDigit);
    auto* holder = static_cast<PieceAmount*>(KestromAllocateObject(ManagedClass()));
    holder->amount = amount;
    return holder;
}

KestromClass* FractionPiece::ManagedClass()
{
    // The two Implementing entries are what let the calls in CutInterfaces reach this class's own
    // OnCut, OnCutStarted and the rest.
    static KestromClass* s_Class = ManagedClassDefinition<FractionPiece>(GameImage(), "", "FractionPiece",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&FractionPiece::shape>("shape")
                                       .Field<&FractionPiece::showLabel>("showLabel")
                                       .Field<&FractionPiece::rotateLabel>("rotateLabel")
                                       .Field<&FractionPiece::spec>("spec")
                                       .Field<&FractionPiece::holder>("holder", kKestromFieldPrivate)
                                       .Field<&FractionPiece::attachments>("attachments")
                                       .Field<&FractionPiece::cutCount>("cutCount", kKestromFieldPrivate)
                                       .Field<&FractionPiece::locked>("locked", kKestromFieldPrivate)
                                       .Method<&FractionPiece::Construct>(".ctor")
                                       .Method<&FractionPiece::Start>("Start")
                                       .Method<&FractionPiece::SetAmount>("SetAmount")
                                       .Method<&FractionPiece::Lock>("Lock")
                                       .Method<&FractionPiece::SetSpec>("SetSpec")
                                       .Method<&FractionPiece::AssignAmount>("AssignAmount")
                                       .Method<&FractionPiece::GetAmount>("GetAmount")
                                       .Method<&FractionPiece::ReplaceAmount>("ReplaceAmount")
                                       .Method<&FractionPiece::SetLabelScale>("SetLabelScale")
                                       .Method<&FractionPiece::ClearLabelScale>("ClearLabelScale")
                                       .Method<&FractionPiece::OnCut>("OnCut")
                                       .Method<&FractionPiece::OnCutFinished>("OnCutFinished")
                                       .Method<&FractionPiece::OnSiblingCreated>("OnSiblingCreated")
                                       .Method<&FractionPiece::OnCutStarted>("OnCutStarted")
                                       .Method<&FractionPiece::FilterAttachments>("FilterAttachments")
                                       .Implementing(ManagedClassOf<ICutListener>())
                                       .Implementing(ManagedClassOf<ICutStartListener>())
                                       .Done();
    return s_Class;
}

void FractionPiece::Construct()
{
    // A new piece has a spec but no holder, so GetAmount gives null until SetAmount has run.
    showLabel = true;
    spec = PieceSpec::New();
    attachments = ManagedList<GameObject>::New();
}

// Searched for on each call and not stored, so a label added or replaced later is found. The
// result may be null, which callers must test.
FractionLabel* FractionPiece::Label()
{
    return get_gameObject()->GetComponentInChildren<FractionLabel>();
}

void FractionPiece::SetAmount()
{
    if (locked)
        return;
    // The holder comes first because the shape is scaled by the new amount's value. The label is
    // shown or hidden but not laid out again here.
    holder = PieceAmount::New(spec);
    if (OrvixEngine::Object::op_Implicit(shape))
        shape->SetScale(holder->amount->get_Value());
    if (FractionLabel* label = Label())
        label->SetVisible(showLabel);
}

void FractionPiece::SetSpec(PieceSpec* newSpec)
{
    if (locked)
        return;
    spec = newSpec;
    SetAmount();
}

// The spec takes the part's ratio before SetAmount runs, because SetAmount builds the amount from
// the spec. The part itself is not kept: the piece ends with a fresh amount of the same ratio,
// checked against its own spec's set.
void FractionPiece::AssignAmount(FractionAmount* part)
{
    if (locked)
        return;
    spec->numerator = part->get_Numerator();
    spec->denominator = part->get_Denominator();
    // The shape gets its ratio before SetAmount sets its scale from the new amount.
    if (OrvixEngine::Object::op_Implicit(shape))
        shape->SetRatio(part->get_Value());
    SetAmount();
}

// Null has two meanings here, locked or not yet set, and callers cannot tell them apart.
FractionAmount* FractionPiece::GetAmount() const
{
    return locked || holder == nullptr ? nullptr : holder->amount;
}

// Swaps the amount in place and lays the label out at once. The spec keeps its old ratio, so a
// later SetAmount goes back to that one. A holder must already exist.
void FractionPiece::ReplaceAmount(FractionAmount* amount)
{
    if (locked)
        return;
    holder->amount = amount;
    if (OrvixEngine::Object::op_Implicit(shape))
        shape->SetScale(amount->get_Value());
    FractionLabel* label = Label();
    if (label != nullptr && !label->disabled)
        label->Show();
    // The list keeps its entries; FilterAttachments passes over those already destroyed.
    for (int32_t i = 0; i < attachments->Count(); ++i)
        OrvixEngine::Object::Destroy((*attachments)[i]);
}

void FractionPiece::SetLabelScale(float scale)
{
    if (locked)
        return;
    FractionLabel* label = Label();
    // The label's ApplyScale does not look at the disabled flag, so the test is made here.
    if (label == nullptr || label->disabled)
        return;
    label->fixedScale = true;
    label->fixedScaleValue = scale;
    label->ApplyScale();
}

void FractionPiece::ClearLabelScale()
{
    if (locked)
        return;
    FractionLabel* label = Label();
    if (label == nullptr || label->disabled)
        return;
    // Setting the value back to 1 as well leaves no old scale behind for the next time the flag is
    // set.
    label->fixedScale = false;
    label->fixedScaleValue = 1.0f;
    label->ApplyScale();
}

namespace
{
// The path of the object's polygon, or null when it has none yet.
const PolygonPath* PathOf(GameObject* piece)
{
    PolygonShape* shape = piece->GetComponentInChildren<PolygonShape>();
    if (shape == nullptr || shape->get_Mesh() == nullptr)
        return nullptr;
    return shape->get_Mesh()->get_Path();
}
} // namespace

void FractionPiece::OnCut(GameObject* first, GameObject* second)
{
    using OrvixEngine::Object;
    // This and the checks below come before any change, so a cut that lacks an object, polygon or
    // FractionPiece leaves both new pieces untouched.
    if (locked || holder == nullptr || !Object::op_Implicit(first) || !Object::op_Implicit(second))
        return;
    const PolygonPath* firstPath = PathOf(first);
    const PolygonPath* secondPath = PathOf(second);
    FractionPiece* firstPiece = first->GetComponent<FractionPiece>();
    FractionPiece* secondPiece = second->GetComponent<FractionPiece>();
    if (firstPath == nullptr || secondPath == nullptr || firstPiece == nullptr || secondPiece == nullptr)
        return;
    // The amount is shared out by area: areas 3 and 1 give 3 / 4, so the split is asked for at
    // 0.75 and the first part goes to the first piece.
    const double a = firstPath->get_Area();
    const double b = secondPath->get_Area();
    // A refused split raises here, before either new piece changes.
    ManagedList<FractionAmount>* parts = holder->amount->SplitAt(a / (a + b));
    firstPiece->AssignAmount((*parts)[0]);
    secondPiece->AssignAmount((*parts)[1]);
    // Each new piece is filtered against its own polygon, so an attachment carried by both stays
    // where it lies inside.
    FilterAttachments(first);
    FilterAttachments(second);
}

// Works on the list of the piece passed in, not on this object's own.
void FractionPiece::FilterAttachments(GameObject* piece)
{
    FractionPiece* other = piece->GetComponent<FractionPiece>();
    const PolygonPath* path = PathOf(piece);
    if (other == nullptr || other->attachments->Count() == 0 || path == nullptr)
        return;
    // Collected first and removed afterwards, because removing inside the loop would shift the
    // indices and skip entries.
    std::vector<GameObject*> outside;
    for (int32_t i = 0; i < other->attachments->Count(); ++i)
    {
        GameObject* attachment = (*other->attachments)[i];
        if (!OrvixEngine::Object::op_Implicit(attachment))
            continue;
        // The local position is compared directly with the polygon's points, so an attachment has
        // to be placed in the same space as the path.
        const Vector3 local = attachment->get_transform()->get_localPosition();
        if (!PolygonOps::ContainsPoint(path->get_Points(), false, Vector2{local.x, local.y}))
            outside.push_back(attachment);
    }
    for (GameObject* attachment : outside)
    {
        other->attachments->Remove(attachment);
        OrvixEngine::Object::Destroy(attachment);
    }
}

void FractionPiece::OnCutStarted()
{
    if (locked)
        return;
    ++cutCount;
    // A limit of 0 never hides the label, a negative one hides it at the first cut, and a positive
    // one when the count reaches it: with 2, the first cut leaves the label and the second hides
    // it. Cuts are counted in each case, except while locked.
    const int32_t limit = spec->cutLimit;
    const bool reached = limit < 0 || uint32_t(cutCount) >= uint32_t(limit);
    if (limit != 0 && reached)
        if (FractionLabel* label = Label())
            label->SetVisible(false);
}

namespace
{
// Registers FractionPiece; the PieceAmount record is built when its ManagedClass is first called,
// as PieceAmount::New does.
const KestromImageRegistrar s_FractionPieceRegistrar([] { FractionPiece::ManagedClass(); });
} // namespace
