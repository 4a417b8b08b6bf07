// Registration of the clip classes for tools and tests.
#include "Modules/Animation/Authoring/ClipClassesWorld.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

void RegisterClipAuthoringClasses()
{
    RegisterNamedObjectClass();
    RegisterMotionClass();
    RegisterAnimationClipClass();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAnimatorControllerClass();
    // Behaviour may already have been registered, so it is looked up first. The calls around it
    // make no such check.
    if (GetObjectTypeRegistry()->FindTypeByClassID(kClassIDBehaviour) == nullptr)
        RegisterBehaviourClass();
    RegisterAnimatorClass();
}

const ObjectTypeInfo* GetAnimatorStandInType()
{
    return Animator::GetClassTypeRecord();
}

// The order matters: queued commands are processed first, then the frame times are set, and the
// graphs advance by them before the output processors run. The loop includes both end phases and
// relies on the phase constants being consecutive integers in run order.
void StepAnimatorFrame(float deltaTime)
{
    PlayableGraphManager& manager = *GetPlayableGraphManager();
    manager.ProcessCommands();
    manager.UpdateFrameTimes(1.0f, deltaTime, deltaTime);
    manager.UpdatePhase(kPlayablePhaseAfterDelayedCalls);
    for (int32_t phase = kPlayablePhaseAfterScripts; phase <= kPlayablePhaseAfterLateUpdate; ++phase)
        manager.RunOutputProcessors(phase);
}
