// Registration of the clip classes for tools and tests.
#include "Modules/Animation/Authoring/ClipClassesWorld.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
ObjectTypeInfo s_AnimatorStandIn;
} // namespace

void RegisterClipAuthoringClasses()
{
    RegisterNamedObjectClass();
    RegisterMotionClass();
    RegisterAnimationClipClass();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAnimatorControllerClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(s_AnimatorStandIn,
                                                                    Orvix::Component::GetClassTypeRecord(), "Animator",
                                                                    "", kClassIDAnimator, 64, nullptr, true));
}

const ObjectTypeInfo* GetAnimatorStandInType()
{
    return &s_AnimatorStandIn;
}
