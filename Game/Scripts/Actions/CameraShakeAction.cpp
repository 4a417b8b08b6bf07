/*
 * Execute checks for a main camera and gives the scene host a delegate; MakeShake, called through
 * it, builds a routine holding its own copy of the settings. Each MoveNext then places the camera
 * once and yields null, and BeginStep picks a new target whenever a step's time has run out.
 * Offsets are measured from the rest position stored when the routine is made, so they do not add
 * up from step to step.
 */
#include "Game/Scripts/Actions/CameraShakeAction.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/Easing.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;

namespace
{
const int32_t kShakeEase = 1;
} // namespace

KestromClass* CameraShakeAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<CameraShakeAction>(GameImage(), "", "CameraShakeAction",
                                                                   ManagedClassOf<ActionAsset>())
                             .Field<&CameraShakeAction::duration>("duration")
                             .Field<&CameraShakeAction::amplitude>("amplitude")
                             .Field<&CameraShakeAction::frequency>("frequency"))
            .Method<&CameraShakeAction::MakeShake>("MakeShake")
            .Done();
    return s_Class;
}

void CameraShakeAction::Execute(EventArgs*, KestromObject*)
{
    // Throws here, in the caller's own call, before the host is asked for anything.
    if (!OrvixEngine::Object::op_Implicit(Camera::get_main()))
        KestromThrowCorlib("Exception", kNoCamera);
    NotNull(SceneHost::get_Instance())
        ->StartCoroutineByName(ManagedDelegateTo<HostedRoutineMaker, &CameraShakeAction::MakeShake>(this));
}

KestromObject* CameraShakeAction::MakeShake()
{
    // The camera is looked up again because this runs when the delegate is invoked, not when it is
    // made, and the settings are read at that moment too.
    return CameraShakeRoutine::New(NotNull(Camera::get_main())->get_transform(), duration, amplitude, frequency);
}

KestromClass* CameraShakeRoutine::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CameraShakeRoutine>(GameImage(), "", "CameraShakeRoutine", nullptr)
            .Field<&CameraShakeRoutine::camera>("camera", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::rest>("rest", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::from>("from", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::target>("target", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::amplitude>("amplitude", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::stepTime>("stepTime", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::t>("t", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::steps>("steps", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::step>("step", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::disposed>("disposed", kKestromFieldPrivate)
            .Field<&CameraShakeRoutine::current>("current", kKestromFieldPrivate)
            .Method<&CameraShakeRoutine::MoveNext>("MoveNext")
            .Method<&CameraShakeRoutine::get_Current>("get_Current")
            .Method<&CameraShakeRoutine::Reset>("Reset")
            .Method<&CameraShakeRoutine::Dispose>("Dispose")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

CameraShakeRoutine* CameraShakeRoutine::New(Transform* camera, float duration, float amplitude, float frequency)
{
    auto* routine = static_cast<CameraShakeRoutine*>(KestromAllocateObject(ManagedClass()));
    routine->camera = camera;
    routine->rest = camera->get_position();
    routine->amplitude = amplitude;
    // The cast drops the fraction: a frequency of 10 over 0.25 seconds gives 2.5, so 2 steps of
    // 0.1 seconds each. A product below 1 gives no steps, and the first MoveNext then just sets
    // the rest position and ends.
    routine->steps = int32_t(frequency * duration);
    routine->stepTime = 1.0f / frequency;
    // Marks a routine that has not started; the first MoveNext turns it into step 0.
    routine->step = -1;
    return routine;
}

// Needs step below steps, which both callers check first; that also keeps the division from
// meeting a zero. With 8 steps rise runs 0, 1, 2, 3, 4, 3, 2, 1, so size peaks at the full
// amplitude and each axis moves by at most half of that either way. With 5 steps it runs 0, 1, 3,
// 2, 1, and the peak is 1.2 times the amplitude.
void CameraShakeRoutine::BeginStep()
{
    // A triangle over the steps: rising to the middle one and falling back (integer halves).
    const int32_t rise = step < steps / 2 ? step : steps - step;
    const float size = amplitude * 2.0f * float(rise) / float(steps);
    const float dx = (Random::get_value() - 0.5f) * size;
    const float dy = (Random::get_value() - 0.5f) * size;
    target = Vector3{rest.x + dx, rest.y + dy, rest.z};
    // Read from the camera rather than copied from the last target, so a step starts where the
    // camera really is and does not jump.
    from = camera->get_position();
    t = 0.0f;
}

bool CameraShakeRoutine::MoveNext()
{
    current = nullptr;
    if (disposed)
        return false;
    if (step < 0)
    {
        step = 0;
        if (step < steps)
            BeginStep();
    }
    // Loops so that the call which finds a step used up also makes the first move of the next one,
    // with no idle frame between them.
    while (step < steps)
    {
        if (t < stepTime)
        {
            // Time is added before the move, and BeginStep resets it to zero without carrying the
            // excess over. With a stepTime of 0.1 and frames of 0.03 seconds, a step takes four
            // frames, 0.12 seconds, and its last ratio is 1.2 rather than 1.
            t += Time::get_deltaTime();
            camera->set_position(Easing::EvaluateVector3(kShakeEase, from, target, t / stepTime));
            return true;
        }
        if (++step < steps)
            BeginStep();
    }
    // The last target is still a random offset, so the stored position is set outright to end
    // exactly at rest.
    camera->set_position(rest);
    return false;
}

void CameraShakeRoutine::Reset()
{
    KestromThrowCorlib("NotSupportedException", "Specified method is not supported.");
}

namespace
{
const KestromImageRegistrar s_CameraShakeActionRegistrar(
    []
    {
        // Called for its side effect: the routine's class record is built now instead of at the
        // first shake.
        CameraShakeRoutine::ManagedClass();
        RegisterDataClass<CameraShakeAction>("CameraShakeAction");
    });
} // namespace
