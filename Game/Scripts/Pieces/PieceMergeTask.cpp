/*
 * Runs one merge as a coroutine in two steps. The first MoveNext calls Begin, which takes the
 * absorbed piece out of play and sets its visual sliding and fading, and then yields a wait; the
 * second calls Finish, which handles the amounts and destroys the absorbed object. The owner's
 * mergeTime sets both the wait and the tweens, so the animation ends about when Finish runs.
 */
#include "Game/Scripts/Pieces/PieceMergeTask.h"

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Pieces/FractionLabel.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/PieceBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;

namespace
{
const char* const kMergeCurve = "SineInOut";

OrvixEngine::Transform* VisualOf(GameObject* object)
{
    return TransformUtil::FindDeep(object->get_transform(), KestromStringFromUTF8(PieceBehaviour::kVisualName));
}
} // namespace

KestromClass* PieceMergeTask::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PieceMergeTask>(GameImage(), "", "PieceMergeTask", nullptr)
                                       .Field<&PieceMergeTask::absorbing>("absorbing")
                                       .Field<&PieceMergeTask::absorbed>("absorbed")
                                       .Field<&PieceMergeTask::owner>("owner")
                                       .Field<&PieceMergeTask::visual>("visual")
                                       .Field<&PieceMergeTask::target>("target")
                                       .Field<&PieceMergeTask::step>("step", kKestromFieldPrivate)
                                       .Field<&PieceMergeTask::current>("current", kKestromFieldPrivate)
                                       .Method<&PieceMergeTask::MoveNext>("MoveNext")
                                       .Method<&PieceMergeTask::get_Current>("get_Current")
                                       .Method<&PieceMergeTask::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

PieceMergeTask* PieceMergeTask::New(FractionPiece* absorbing, FractionPiece* absorbed, PieceBehaviour* owner)
{
    // step and current are not set here: MoveNext counts on step starting at zero in the new
    // object.
    auto* task = static_cast<PieceMergeTask*>(KestromAllocateObject(ManagedClass()));
    task->absorbing = absorbing;
    task->absorbed = absorbed;
    task->owner = owner;
    return task;
}

bool PieceMergeTask::MoveNext()
{
    // step is raised by the test itself: the first call sees 0 and leaves 1, the second leaves 2
    // and finishes, and later calls only return false.
    if (step++ == 0)
    {
        Begin();
        current = OrvixEngine::WaitForSeconds::New(owner->mergeTime);
        return true;
    }
    current = nullptr;
    if (step == 2)
        Finish();
    return false;
}

void PieceMergeTask::Begin()
{
    GameObject* taken = absorbed->get_gameObject();
    if (FractionLabel* label = absorbing->get_gameObject()->GetComponentInChildren<FractionLabel>())
        label->ResetDigits();
    if (auto* collider = taken->GetComponent<OrvixEngine::Collider2D>())
        collider->set_enabled(false);
    // Only the first renderer found is switched off; others under the piece stay as they were.
    if (auto* renderer = taken->GetComponentInChildren<OrvixEngine::Renderer>())
        renderer->set_enabled(false);
    // With its collider off, a body still driven by physics could fall and drag its visual along,
    // so it is made kinematic.
    if (auto* body = taken->GetComponent<OrvixEngine::Rigidbody2D>())
        body->set_isKinematic(true);
    if (auto* behaviour = taken->GetComponent<PieceBehaviour>())
        behaviour->ignoreContacts = true;
    OrvixEngine::Transform* moving = VisualOf(taken);
    OrvixEngine::Transform* onto = VisualOf(owner->get_gameObject());
    // Without a visual on either side there is no animation, yet MoveNext still waits and then
    // calls Finish.
    if (moving == nullptr || onto == nullptr)
        return;
    visual = moving->get_gameObject();
    // The position is copied once, so the visual heads for where the absorber's visual stood at
    // the start, even if that piece moves during the merge.
    target = onto->get_position();
    const float time = owner->mergeTime;
    TweenEngine::StartTransformTweenA(moving->get_gameObject(),
                                      TweenHash(TweenKeys::kX, target.x, TweenKeys::kY, target.y, TweenKeys::kDuration,
                                                time, TweenKeys::kCurve, kMergeCurve));
    TweenEngine::StartFadeToEnd(moving->get_gameObject(), TweenHash(TweenKeys::kOpacity, 0.0f, TweenKeys::kDuration,
                                                                    time, TweenKeys::kCurve, kMergeCurve));
}

void PieceMergeTask::Finish()
{
    // The owner is unlocked before its amount is asked for, because a locked piece has none to
    // give.
    PieceBehaviour::SetCutterLocked(owner->get_gameObject(), false);
    FractionAmount* a = absorbing->GetAmount();
    FractionAmount* b = absorbed->GetAmount();
    if (a != nullptr && b != nullptr)
        absorbing->ReplaceAmount(a->Add(b, false));
    OrvixEngine::Object::Destroy(absorbed->get_gameObject());
}

namespace
{
const KestromImageRegistrar s_PieceMergeTaskRegistrar([] { PieceMergeTask::ManagedClass(); });
} // namespace
