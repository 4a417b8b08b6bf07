/*
 * Carries out an action's chosen effect on each object that the action's targets resolve to.
 * Preparing and executing share one walk: the targets are resolved with the event's arguments,
 * then the effect and each object go to a virtual call that lands in the effect's concrete class.
 * The kind number and the effect object are stored side by side, and the sync step brings the
 * object back in line with the number. The managed classes are defined once, on first request, and
 * the registrar asks for them all.
 */
#include "Game/Scripts/Actions/EffectAction.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Actions/TargetRef.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
const uint32_t kAbstractEffectMethod = kKestromMethodVirtual | kKestromMethodAbstract;

// The position in this table is the enum value given to managed code, so the order has to follow
// EffectKind: ScaleEffect is 3 in both.
const char* const kEffectKindNames[] = {
    "MoveEffect",
    "MoveByEffect",
    "PresetCutsEffect",
    "ScaleEffect",
    "SpinEffect",
    "PushEffect",
    "RendererToggleEffect",
    "PlaySoundEffect",
    "ComponentToggleEffect",
    "ActivateChildEffect",
    "AnimationCommandEffect",
    "ObjectTweenEffect",
    "BodyModeEffect",
    "MoverFinishEffect",
    "MoverStateEffect",
};
// Compares counts only, 14 + 1 against 15 names; two swapped names would still compile.
static_assert(std::size(kEffectKindNames) == size_t(EffectKind::MoverStateEffect) + 1, "one name a kind");

// Each resolved target in list order; an absent target list or effect is the runtime's null error.
template <class Each> void ForEachTarget(EffectAction* action, EventArgs* args, Each each)
{
    ManagedList<OrvixEngine::GameObject>* resolved = NotNull(action->targets)->Resolve(args);
    // An empty result leaves before the effect is looked at, so an action without an effect raises
    // the null error only once there is a target to act on.
    if (resolved == nullptr || resolved->Count() == 0)
        return;
    // Read once before the loop, so the whole walk uses the same effect even if a call changes the
    // action's field.
    EffectAsset* effect = NotNull(action->effect);
    for (int32_t i = 0; i < resolved->Count(); ++i)
        each(effect, (*resolved)[i]);
}
} // namespace

KestromClass* EffectKindClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* kind = KestromDefineEnum(GameImage(), "", "EffectKind", KestromCorlib().int32Class);
        for (size_t i = 0; i < std::size(kEffectKindNames); ++i)
            KestromAddEnumValue(kind, kEffectKindNames[i], int64_t(i));
        return kind;
    }();
    return s_Class;
}

KestromClass* EffectAsset::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<EffectAsset>(GameImage(), "", "EffectAsset",
                                            ManagedClassOf<OrvixEngine::ScriptableObject>(), kKestromClassAbstract)
            .Method<&EffectAsset::AbstractPrepare>("Prepare", kAbstractEffectMethod)
            .Method<&EffectAsset::AbstractApply>("Apply", kAbstractEffectMethod)
            .Done();
    return s_Class;
}

void EffectAsset::Prepare(EffectAsset* effect, OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source)
{
    // The placeholder with the empty body only identifies the slot; the override in the effect's
    // own class is what runs.
    ManagedVirtualOf<&EffectAsset::AbstractPrepare>(effect, target, args, source);
}

void EffectAsset::Apply(EffectAsset* effect, OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source)
{
    ManagedVirtualOf<&EffectAsset::AbstractApply>(effect, target, args, source);
}

KestromClass* EffectAction::ManagedClass()
{
    static KestromClass* s_Class = ActionOperations(ManagedClassDefinition<EffectAction>(
                                                        GameImage(), "", "EffectAction", ManagedClassOf<ActionAsset>())
                                                        .Field<&EffectAction::effectKind>("effectKind")
                                                        .Field<&EffectAction::effect>("effect")
                                                        .Field<&EffectAction::targets>("targets"))
                                       .Method<&EffectAction::SyncStrategy>("SyncStrategy", kKestromMethodVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

void EffectAction::Prepare(EventArgs* args, KestromObject* source)
{
    ForEachTarget(this, args,
                  [&](EffectAsset* effect, OrvixEngine::GameObject* target)
                  { EffectAsset::Prepare(effect, target, args, source); });
}

void EffectAction::Execute(EventArgs* args, KestromObject* source)
{
    ForEachTarget(this, args,
                  [&](EffectAsset* effect, OrvixEngine::GameObject* target)
                  { EffectAsset::Apply(effect, target, args, source); });
}

void EffectAction::SyncStrategy()
{
    BaseSyncStrategy();
    // The field is overwritten with the result, because a changed kind needs an object of another
    // class than the one held.
    effect = ManagedAs<EffectAsset>(
        SyncDataObject(effect, EffectKindClass(), int64_t(effectKind), ManagedClassOf<EffectAsset>()));
}

namespace
{
const KestromImageRegistrar s_EffectActionRegistrar(
    []
    {
        EffectKindClass();
        EffectAsset::ManagedClass();
        EffectAction::ManagedClass();
        RegisterDataClass<EffectAction>("EffectAction");
    });
} // namespace
