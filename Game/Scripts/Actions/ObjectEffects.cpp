/*
 * Applies one small change to a target object: its motion, visibility, components, sound, mover
 * state or preset cuts. Each effect keeps its settings in fields, and Apply takes the target as a
 * parameter, so one asset can serve many objects; the event arguments and source are not used.
 * Most effects find their component through EffectComponentOf and do nothing when it is missing,
 * while BodyModeEffect insists on a body and MoverStateEffect throws for a state name it does not
 * know.
 */
#include "Game/Scripts/Actions/ObjectEffects.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Actions/ComponentCondition.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// The target's live component of the type; none for a missing target.
template <class T> T* EffectComponentOf(GameObject* target)
{
    // The engine's own test is used here and not a plain null check, because a reference to a
    // destroyed object is not null but still tests false.
    if (!OrvixEngine::Object::op_Implicit(target))
        return nullptr;
    T* component = target->GetComponent<T>();
    // Turns a component that fails the engine's test into a plain nullptr, so callers can use an
    // ordinary pointer test.
    return OrvixEngine::Object::op_Implicit(component) ? component : nullptr;
}

// A body about to be given a motion: woken first, so the motion is not lost to its sleep.
Rigidbody2D* AwakeBodyOf(GameObject* target)
{
    Rigidbody2D* body = EffectComponentOf<Rigidbody2D>(target);
    if (body != nullptr)
        body->WakeUp();
    return body;
}
} // namespace

KestromClass* SpinEffect::ManagedClass()
{
    static KestromClass* s_Class = EffectOperations(ManagedClassDefinition<SpinEffect>(GameImage(), "", "SpinEffect",
                                                                                       ManagedClassOf<EffectAsset>())
                                                        .Field<&SpinEffect::angularVelocity>("angularVelocity"))
                                       .Done();
    return s_Class;
}

void SpinEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    // The value replaces the current spin and does not add to it, so applying the effect twice
    // gives the same speed as once. A target without a body is skipped.
    if (Rigidbody2D* body = AwakeBodyOf(target))
        body->set_angularVelocity(angularVelocity);
}

KestromClass* PushEffect::ManagedClass()
{
    static KestromClass* s_Class = EffectOperations(ManagedClassDefinition<PushEffect>(GameImage(), "", "PushEffect",
                                                                                       ManagedClassOf<EffectAsset>())
                                                        .Field<&PushEffect::velocity>("velocity"))
                                       .Done();
    return s_Class;
}

void PushEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    // Sets the velocity outright, as SpinEffect does with the spin: what the body was doing before
    // does not count, and neither does its mass.
    if (Rigidbody2D* body = AwakeBodyOf(target))
        body->set_velocity(velocity);
}

KestromClass* BodyModeEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(
            ManagedClassDefinition<BodyModeEffect>(GameImage(), "", "BodyModeEffect", ManagedClassOf<EffectAsset>())
                .Field<&BodyModeEffect::mode>("mode"))
            .Done();
    return s_Class;
}

void BodyModeEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    // A missing target is skipped, but a target without a body is not: NotNull stands here where
    // SpinEffect and PushEffect pass over such an object.
    Rigidbody2D* body = NotNull(target->GetComponent<Rigidbody2D>());
    // Modes 0 and 2 have the same result, a kinematic body, and mode 1 makes it non-kinematic.
    // With another number the body stays as it is.
    if (mode == 0 || mode == 2)
        body->set_isKinematic(true);
    else if (mode == 1)
        body->set_isKinematic(false);
}

KestromClass* RendererToggleEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<RendererToggleEffect>(GameImage(), "", "RendererToggleEffect",
                                                                      ManagedClassOf<EffectAsset>())
                             .Field<&RendererToggleEffect::visible>("visible"))
            .Done();
    return s_Class;
}

void RendererToggleEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    // Two passes, one over the target's own renderers and one over those the child search returns.
    // A renderer found by both is given the same value twice, which changes nothing. Empty arrays
    // simply skip their loop.
    ManagedArray<Renderer*>* own = target->GetComponentsArray<Renderer>();
    for (uint64_t i = 0; i < own->Length(); ++i)
        own->Elements()[i]->set_enabled(visible);
    ManagedArray<Renderer*>* below = target->GetComponentsInChildrenArray<Renderer>();
    for (uint64_t i = 0; i < below->Length(); ++i)
        below->Elements()[i]->set_enabled(visible);
}

KestromClass* ComponentToggleEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<ComponentToggleEffect>(GameImage(), "", "ComponentToggleEffect",
                                                                       ManagedClassOf<EffectAsset>())
                             .Field<&ComponentToggleEffect::componentName>("componentName")
                             .Field<&ComponentToggleEffect::enabled>("enabled"))
            .Done();
    return s_Class;
}

void ComponentToggleEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    // Without a component name there is nothing to search for, so the effect ends quietly, just as
    // it does for a missing target.
    if (!OrvixEngine::Object::op_Implicit(target) || componentName == nullptr)
        return;
    // The cast filters what the search found: a component that is not a Behaviour gives null and
    // is left alone, as is a name that matches nothing.
    if (auto* behaviour = ManagedAs<Behaviour>(FindComponentNamed(target, componentName)))
        behaviour->set_enabled(enabled);
}

KestromClass* PlaySoundEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(
            ManagedClassDefinition<PlaySoundEffect>(GameImage(), "", "PlaySoundEffect", ManagedClassOf<EffectAsset>())
                .Field<&PlaySoundEffect::player>("player"))
            .Done();
    return s_Class;
}

void PlaySoundEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    // The sound comes out of the target's own audio source; an object without one stays silent.
    AudioSource* source = EffectComponentOf<AudioSource>(target);
    if (source == nullptr)
        return;
    // The player belongs to the effect and is shared by the targets it is applied to, so its
    // source is set again at each Apply. This must come before PlayRandomClip, which would
    // otherwise play on the source of the previous target.
    NotNull(player)->source = source;
    player->PlayRandomClip();
}

KestromClass* ActivateChildEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<ActivateChildEffect>(GameImage(), "", "ActivateChildEffect",
                                                                     ManagedClassOf<EffectAsset>()))
            .Done();
    return s_Class;
}

void ActivateChildEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    // The child is found by its path below the target. When it is missing the method ends here, so
    // the cutter is not enabled either.
    Transform* child = target->get_transform()->Find(GameText::Of(kChildPath));
    if (!OrvixEngine::Object::op_Implicit(child))
        return;
    child->get_gameObject()->SetActive(true);
    // The cutter sits on the target and not on the child, and it is optional: without one the
    // child is still activated.
    if (PieceCutter* cutter = EffectComponentOf<PieceCutter>(target))
        cutter->set_enabled(true);
}

KestromClass* MoverFinishEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<MoverFinishEffect>(GameImage(), "", "MoverFinishEffect",
                                                                   ManagedClassOf<EffectAsset>()))
            .Done();
    return s_Class;
}

void MoverFinishEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    // Goes straight to the finish state without a state name. MoverStateEffect reaches the same
    // call through its "finish" branch.
    if (StateMover* mover = EffectComponentOf<StateMover>(target))
        mover->EnterFinish();
}

KestromClass* MoverStateEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(
            ManagedClassDefinition<MoverStateEffect>(GameImage(), "", "MoverStateEffect", ManagedClassOf<EffectAsset>())
                .Field<&MoverStateEffect::stateName>("stateName"))
            .Done();
    return s_Class;
}

void MoverStateEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    StateMover* mover = EffectComponentOf<StateMover>(target);
    // Returns before the name is looked at, so an unknown state name raises its exception only for
    // a target that has a mover.
    if (mover == nullptr)
        return;
    // Converted once for the three comparisons and for the message. The null tests beside each
    // comparison mean that a null stateName can reach only the throw, together with the unknown
    // names.
    const std::string name = GameText::Utf8(stateName);
    if (stateName != nullptr && name == kIdle)
        mover->EnterIdle();
    else if (stateName != nullptr && name == kWait)
        mover->EnterWait();
    else if (stateName != nullptr && name == kFinish)
        mover->EnterFinish();
    else
        KestromThrowCorlib("Exception", (std::string(kUnknownState) + name).c_str());
}

KestromClass* PresetCutsEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(
            ManagedClassDefinition<PresetCutsEffect>(GameImage(), "", "PresetCutsEffect", ManagedClassOf<EffectAsset>())
                .Field<&PresetCutsEffect::cuts>("cuts")
                .Method<&PresetCutsEffect::Construct>(".ctor"))
            .Done();
    return s_Class;
}

void PresetCutsEffect::Construct()
{
    ScriptableObject::Construct();
    // Gives a new effect an empty list, so Apply finds something to count before any cuts are set.
    cuts = ManagedValueList<PresetCut>::New(0);
}

void PresetCutsEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    // This is the target's own scale; the scale of its parents is not included.
    const Vector3 scale = target->get_transform()->get_localScale();
    const int32_t count = NotNull(cuts)->get_Count();
    // The results go into a new list and cuts stays as it was. Scaling in place would add up from
    // one Apply to the next and carry one target's scale over to another.
    ManagedValueList<PresetCut>* scaled = ManagedValueList<PresetCut>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Each cut is stretched about its own middle, which stays where it is. With start (1,1),
        // end (3,1) and scale (2,2), half is (1,0) and mid is (2,1); half becomes (2,0), and the
        // cut runs from (0,1) to (4,1).
        const PresetCut cut = cuts->_items->Elements()[i];
        Vector2 half{(cut.end.x - cut.start.x) / 2.0f, (cut.end.y - cut.start.y) / 2.0f};
        // Has to be worked out before half is scaled on the next line, or the middle would move
        // with the scale.
        const Vector2 mid{cut.start.x + half.x, cut.start.y + half.y};
        half = Vector2{half.x * scale.x, half.y * scale.y};
        // A negative scale swaps the ends along that axis: with x scaled by -1, a cut from (1,1)
        // to (3,1) comes out as (3,1) to (1,1), the same line in the other direction.
        scaled->Add(PresetCut{Vector2{mid.x - half.x, mid.y - half.y}, Vector2{mid.x + half.x, mid.y + half.y}});
    }
    // The cutter gets the whole list in one call, even when it is empty. For a target without a
    // cutter the list is dropped.
    if (PieceCutter* cutter = EffectComponentOf<PieceCutter>(target))
        cutter->SetPresetCuts(scaled);
}

namespace
{
const KestromImageRegistrar s_ObjectEffectsRegistrar(
    []
    {
        // These names match the ones given in each ManagedClass. A new effect needs its own line
        // here as well as its record.
        RegisterDataClass<SpinEffect>("SpinEffect");
        RegisterDataClass<PushEffect>("PushEffect");
        RegisterDataClass<BodyModeEffect>("BodyModeEffect");
        RegisterDataClass<RendererToggleEffect>("RendererToggleEffect");
        RegisterDataClass<ComponentToggleEffect>("ComponentToggleEffect");
        RegisterDataClass<PlaySoundEffect>("PlaySoundEffect");
        RegisterDataClass<ActivateChildEffect>("ActivateChildEffect");
        RegisterDataClass<MoverFinishEffect>("MoverFinishEffect");
        RegisterDataClass<MoverStateEffect>("MoverStateEffect");
        RegisterDataClass<PresetCutsEffect>("PresetCutsEffect");
    });
} // namespace
