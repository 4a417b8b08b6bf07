// The controller fuzzer's world and reader.
#include "Modules/Animation/Authoring/Fuzz/AnimatorControllerFuzzSupport.h"

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Keeps the world, the graph manager and the clip pool in function-local statics, so a process
// that runs many inputs pays for them once and shares them between inputs. The world has to be
// ensured before a clip or controller is made, because it is given the function that registers
// their classes. Controllers, in contrast, are made anew on each call and belong to the caller.
void EnsureControllerFuzzWorld()
{
    static GameObjectWorld* world =
        new GameObjectWorld({&kDidModifyMotionMessage, &kDidDeleteMotionMessage, &kDidModifyAnimatorControllerMessage,
                             &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
                            nullptr, &RegisterClipAuthoringClasses);
    // The static above is initialised once by the language, but the manager is made by a plain
    // call, which needs a flag to keep it from running again.
    static bool graphs = false;
    if (!graphs)
    {
        CreatePlayableGraphManager();
        graphs = true;
    }
    (void)world;
}

const std::vector<AnimationClip*>& ControllerFuzzClips()
{
    static std::vector<AnimationClip*> clips;
    if (!clips.empty())
        return clips;
    for (int i = 0; i < 4; ++i)
    {
        AuthoredClip authored;
        authored.loop = (i & 1) != 0;
        AuthoredCurve curve;
        curve.path = "thing";
        curve.attribute = "m_Value";
        curve.type = GameObject::GetClassTypeRecord();
        // Start, end and length all depend on the index, so the clips can be told apart: clip 2
        // goes from 2 to 3 over 1.5 seconds.
        curve.keys = {{0.0f, float(i), 0.0f, 0.0f}, {0.5f + 0.5f * float(i), float(i) + 1.0f, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
        // A curve of the animator's parameter "Speed", so that a controller's parameter can be driven.
        curve.path = "";
        // The keys are kept from the curve already pushed, so the parameter runs through the same
        // values as the object's curve.
        curve.attribute = "Speed";
        curve.type = GetAnimatorStandInType();
        authored.curves.push_back(curve);
        AnimationClip* clip = NewObject<AnimationClip>();
        AuthorAnimationClip(authored, *clip, nullptr);
        clips.push_back(clip);
    }
    return clips;
}

AnimatorController* NewFuzzController()
{
    return NewObject<AnimatorController>();
}

void ReadFuzzController(AnimatorController& controller, uint8_t mode, const uint8_t* bytes, size_t size)
{
    ReadObjectBytes(controller, bytes, size, (mode & 1) != 0, 0);
}
