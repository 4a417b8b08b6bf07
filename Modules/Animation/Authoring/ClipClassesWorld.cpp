// Registration of the clip classes for tools and tests.
#include "Modules/Animation/Authoring/ClipClassesWorld.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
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
    if (GetObjectTypeRegistry()->FindTypeByClassID(kClassIDBehaviour) == nullptr)
        RegisterBehaviourClass();
    RegisterAnimatorClass();
}

const ObjectTypeInfo* GetAnimatorStandInType()
{
    return Animator::GetClassTypeRecord();
}
