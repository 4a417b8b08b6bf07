/*
 * Decides what happens when two fraction pieces touch, and animates a piece's texture. A collision
 * goes to Contact, which each piece runs for itself; it picks the absorber, then either starts a
 * PieceMergeTask or flashes both labels red. Cutters are locked before the task starts, and the
 * task unlocks the absorber's when it finishes. MergePair and Subtract change amounts at once,
 * without that task. Update runs the texture breathing independently of all this.
 */
#include "Game/Scripts/Pieces/PieceBehaviour.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Pieces/FractionLabel.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/PieceMergeTask.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Color;
using OrvixEngine::GameObject;

const char* const PieceBehaviour::kUnblockTag = "Unblock";
const char* const PieceBehaviour::kLabelName = "Label";
const char* const PieceBehaviour::kBreathName = "Breath";
const char* const PieceBehaviour::kVisualName = "Visual";
const char* const PieceBehaviour::kTextureProperty = "_MainTex";

namespace
{
const Color kMergeGreen{0.0f, 0.7f, 0.0f, 1.0f};
const Color kMismatchRed{1.0f, 0.0f, 0.0f, 1.0f};

// The label of the object's direct child of the label name, or null.
FractionLabel* LabelOf(GameObject* object)
{
    OrvixEngine::Transform* child = object->get_transform()->Find(KestromStringFromUTF8(PieceBehaviour::kLabelName));
    return child != nullptr ? child->get_gameObject()->GetComponent<FractionLabel>() : nullptr;
}

void Pulse(FractionLabel* label, Color color)
{
    if (label != nullptr)
        label->Pulse(color);
}
} // namespace

KestromClass* PieceBehaviour::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PieceBehaviour>(GameImage(), "", "PieceBehaviour", ManagedClassOf<AbsorbingPiece>())
            .Field<&PieceBehaviour::rank>("rank")
            .Field<&PieceBehaviour::pairBlocked>("pairBlocked")
            .Field<&PieceBehaviour::unblockOnTag>("unblockOnTag")
            .Field<&PieceBehaviour::still>("still")
            .Field<&PieceBehaviour::quickMerge>("quickMerge")
            .Field<&PieceBehaviour::ignoreContacts>("ignoreContacts")
            .Field<&PieceBehaviour::pairId>("pairId", kKestromFieldPrivate)
            .Field<&PieceBehaviour::lastMismatch>("lastMismatch", kKestromFieldPrivate)
            .Field<&PieceBehaviour::mergeTime>("mergeTime")
            .Field<&PieceBehaviour::breathSpeed>("breathSpeed")
            .Field<&PieceBehaviour::breathRange>("breathRange")
            .Field<&PieceBehaviour::baseScale>("baseScale", kKestromFieldPrivate)
            .Field<&PieceBehaviour::breathRenderer>("breathRenderer", kKestromFieldPrivate)
            .Field<&PieceBehaviour::breathOffset>("breathOffset", kKestromFieldPrivate)
            .Method<&PieceBehaviour::Construct>(".ctor")
            .Method<&PieceBehaviour::Start>("Start")
            .Method<&PieceBehaviour::Update>("Update")
            .Method<&PieceBehaviour::OnCollisionEnter2D>("OnCollisionEnter2D")
            .Method<&PieceBehaviour::MergePair>("MergePair")
            .Method<&PieceBehaviour::Subtract>("Subtract")
            .Method<&PieceBehaviour::SetPairId>("SetPairId")
            .Method<&PieceBehaviour::ResetPairId>("ResetPairId")
            .Method<&PieceBehaviour::ClearPairId>("ClearPairId")
            .Method<&PieceBehaviour::OnPieceSettled>("OnPieceSettled")
            .Method<&PieceBehaviour::OnPieceLifted>("OnPieceLifted")
            .Done();
    return s_Class;
}

void PieceBehaviour::Construct()
{
    PiecePhysics::Construct();
    mergeTime = 0.5f;
    // At this speed the offset needs 0.01 / 0.0253, about 0.4 seconds, to cross its range, so a
    // full breath takes about 0.8.
    breathSpeed = 0.0253f;
    breathRange = 0.01f;
}

void PieceBehaviour::Start()
{
    if (quickMerge)
        mergeTime = 0.1f;
    Prepare();
    OrvixEngine::Transform* breath = TransformUtil::FindDeep(get_transform(), KestromStringFromUTF8(kBreathName));
    breathRenderer = breath != nullptr ? breath->get_gameObject()->GetComponent<OrvixEngine::Renderer>() : nullptr;
    // Read once as the resting scale. Breathe adds its offset to this value and not to the current
    // scale, so the steps do not pile up.
    if (breathRenderer != nullptr)
        baseScale = breathRenderer->get_material()->GetTextureScale(KestromStringFromUTF8(kTextureProperty));
}

void PieceBehaviour::Update()
{
    RemoveOrphanJoints();
    if (!still)
        Breathe();
}

// The offset swings between 0 and breathRange, with the sign of breathSpeed as its direction. From
// 0.0099, a 0.02 s frame reaches 0.010406, which is stored as 0.01 while the speed turns to
// -0.0253; the next such frame gives 0.009494. Storing the bound itself matters: an offset left
// outside could still be outside after a shorter frame and turn the speed a second time.
void PieceBehaviour::Breathe()
{
    const float o = breathOffset + OrvixEngine::Time::get_deltaTime() * breathSpeed;
    breathOffset = o;
    if (o >= breathRange)
    {
        breathOffset = breathRange;
        breathSpeed = -breathSpeed;
    }
    else if (!(o > 0.0f))
    {
        breathOffset = 0.0f;
        breathSpeed = -breathSpeed;
    }
    // The unclamped offset: on a turn's frame the scale passes the bound by that frame's step.
    if (OrvixEngine::Object::op_Implicit(breathRenderer))
        breathRenderer->get_material()->SetTextureScale(KestromStringFromUTF8(kTextureProperty),
                                                        OrvixEngine::Vector2{baseScale.x + o, o + baseScale.y});
}

void PieceBehaviour::OnCollisionEnter2D(OrvixEngine::Collision2D* collision)
{
    Contact(collision->get_gameObject());
}

void PieceBehaviour::Contact(GameObject* other)
{
    if (!OrvixEngine::Object::op_Implicit(other) || EitherCutting(other))
        return;
    // Touching the tagged object lifts the block that MergePair checks and ends the contact. This
    // stands before the ignoreContacts test, so a piece that ignores contacts can still be
    // unblocked.
    if (unblockOnTag && ManagedObjectEquals(ManagedStringObject(other->get_tag()),
                                            ManagedStringObject(KestromStringFromUTF8(kUnblockTag))))
    {
        pairBlocked = false;
        return;
    }
    if (ignoreContacts || other->GetComponent<AbsorbingPiece>() == nullptr)
        return;
    GameObject* self = get_gameObject();
    FractionLabel* ownLabel = LabelOf(self);
    FractionLabel* otherLabel = LabelOf(other);
    FractionPiece* a = self->GetComponent<FractionPiece>();
    FractionPiece* b = other->GetComponent<FractionPiece>();
    PieceBehaviour* partner = other->GetComponent<PieceBehaviour>();
    if (a == nullptr || b == nullptr)
        return;
    FractionAmount* mine = a->GetAmount();
    FractionAmount* theirs = b->GetAmount();
    // A locked piece (in a cut or a merge) has no amount to weigh.
    if (mine == nullptr || theirs == nullptr)
        return;
    // Against another PieceBehaviour, rank decides first, whatever the values or pair ids. At
    // equal ranks a shared non-zero pair id stops the merge from both sides; otherwise the larger
    // value absorbs, 3/8 over 2/8. Equal values say yes on both sides, so the piece called first
    // takes the other, whose ignoreContacts is then set by the task.
    bool absorbs;
    if (partner == nullptr)
        absorbs = !still;
    else if (rank != partner->rank)
        absorbs = rank > partner->rank;
    else if (pairId != 0 && pairId == partner->pairId)
        absorbs = false;
    else
        absorbs = mine->get_Value() > theirs->get_Value() || mine->EqualsValue(theirs);

    // Only the denominators are compared, not the values: 1/4 and 2/4 merge into 3/4, while
    // amounts held as 1/2 and 2/4 count as a mismatch.
    if (mine->get_Denominator() == theirs->get_Denominator())
    {
        if (!absorbs)
            return;
        // The locks go on before the task starts and after the amounts were read, since a locked
        // piece has none to give.
        SetCutterLocked(self, true);
        SetCutterLocked(other, true);
        StartCoroutine(PieceMergeTask::New(a, b, this));
        Pulse(ownLabel, kMergeGreen);
        Pulse(otherLabel, kMergeGreen);
        return;
    }
    // Only a piece whose class is exactly PieceBehaviour flashes, not one derived from it.
    // lastMismatch holds a single partner, so touching A, A, B, A flashes three times.
    PiecePhysics* first = self->GetComponent<PiecePhysics>();
    if (first == nullptr || first->klass != PieceBehaviour::ManagedClass() || other == lastMismatch)
        return;
    Pulse(ownLabel, kMismatchRed);
    Pulse(otherLabel, kMismatchRed);
    lastMismatch = other;
}

void PieceBehaviour::MergePair(FractionPiece* p, FractionPiece* q)
{
    // The ids are handed out before the checks below, so both pieces keep the shared id even when
    // the merge is refused.
    const int32_t id = get_gameObject()->GetInstanceID();
    for (FractionPiece* piece : {p, q})
        if (PieceBehaviour* behaviour = piece->get_gameObject()->GetComponent<PieceBehaviour>())
            behaviour->SetPairId(id);
    FractionAmount* a = p->GetAmount();
    FractionAmount* b = q->GetAmount();
    if (a == nullptr || b == nullptr || a->get_Denominator() != b->get_Denominator() || pairBlocked)
        return;
    // The larger piece takes the sum and the other object is destroyed. On a tie q survives: 1/5
    // and 1/5 leave q with 2/5.
    if (a->get_Value() > b->get_Value())
    {
        p->ReplaceAmount(a->Add(b, false));
        OrvixEngine::Object::Destroy(q->get_gameObject());
    }
    else
    {
        q->ReplaceAmount(b->Add(a, false));
        OrvixEngine::Object::Destroy(p->get_gameObject());
    }
}

// Takes q's amount away from p's. Neither amount is checked for null here, so the caller must make
// sure that both pieces have one.
void PieceBehaviour::Subtract(FractionPiece* p, FractionPiece* q)
{
    p->ReplaceAmount(p->GetAmount()->Subtract(q->GetAmount(), false));
}

bool PieceBehaviour::EitherCutting(GameObject* other)
{
    // A piece without a cutter is not cutting.
    for (GameObject* object : {get_gameObject(), other})
        if (PieceCutter* cutter = object->GetComponent<PieceCutter>())
            if (cutter->IsCutting())
                return true;
    return false;
}

// An object that is gone or has no cutter is passed over, so pieces without a cutter can still
// merge.
void PieceBehaviour::SetCutterLocked(GameObject* object, bool locked)
{
    if (!OrvixEngine::Object::op_Implicit(object))
        return;
    if (PieceCutter* cutter = object->GetComponent<PieceCutter>())
        cutter->SetLocked(locked);
}

namespace
{
const KestromImageRegistrar s_PieceBehaviourRegistrar([] { PieceBehaviour::ManagedClass(); });
} // namespace
