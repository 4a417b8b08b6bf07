/*
 * Defines the abstract managed class that actions derive from and gives native code static calls
 * for its virtual methods, which run the override of the action's own class. The rest keeps an
 * action's condition object matched to its kind: SyncDataObject turns the kind into its member
 * name, looks that name up in GameClasses, and keeps or replaces the object. BaseAccepts then asks
 * whatever condition is in place.
 */
#include "Game/Scripts/Actions/ActionAsset.h"

#include "Game/Scripts/Common/GameClasses.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;
} // namespace

KestromClass* ActionAsset::ManagedClass()
{
    // The member pointers listed here are the same ones the statics below give ManagedVirtualOf,
    // so a slot changed in one place must be changed in the other.
    static KestromClass* s_Class =
        ManagedClassDefinition<ActionAsset>(GameImage(), "", "ActionAsset",
                                            ManagedClassOf<OrvixEngine::ScriptableObject>(), kKestromClassAbstract)
            .Field<&ActionAsset::conditionKind>("conditionKind")
            .Field<&ActionAsset::condition>("condition")
            .Method<&ActionAsset::AbstractPrepare>("Prepare", kAbstractMethod)
            .Method<&ActionAsset::AbstractExecute>("Execute", kAbstractMethod)
            .Method<&ActionAsset::AbstractIsInstant>("IsInstant", kAbstractMethod)
            .Method<&ActionAsset::AbstractIsRepeatable>("IsRepeatable", kAbstractMethod)
            .Method<&ActionAsset::AbstractStop>("Stop", kAbstractMethod)
            .Method<&ActionAsset::BaseAccepts>("Accepts", kKestromMethodVirtual)
            .Method<&ActionAsset::BaseSyncStrategy>("SyncStrategy", kKestromMethodVirtual)
            .Done();
    return s_Class;
}

void ActionAsset::Prepare(ActionAsset* action, EventArgs* args, KestromObject* source)
{
    ManagedVirtualOf<&ActionAsset::AbstractPrepare>(action, args, source);
}

void ActionAsset::Execute(ActionAsset* action, EventArgs* args, KestromObject* source)
{
    ManagedVirtualOf<&ActionAsset::AbstractExecute>(action, args, source);
}

bool ActionAsset::IsInstant(ActionAsset* action)
{
    return ManagedVirtualOf<&ActionAsset::AbstractIsInstant>(action);
}

bool ActionAsset::IsRepeatable(ActionAsset* action)
{
    return ManagedVirtualOf<&ActionAsset::AbstractIsRepeatable>(action);
}

void ActionAsset::Stop(ActionAsset* action)
{
    ManagedVirtualOf<&ActionAsset::AbstractStop>(action);
}

bool ActionAsset::Accepts(ActionAsset* action, EventArgs* args)
{
    return ManagedVirtualOf<&ActionAsset::BaseAccepts>(action, args);
}

void ActionAsset::SyncStrategy(ActionAsset* action)
{
    ManagedVirtualOf<&ActionAsset::BaseSyncStrategy>(action);
}

bool ActionAsset::BaseAccepts(EventArgs* args)
{
    // A destroyed condition counts as none, and without a condition the action accepts any event.
    if (!OrvixEngine::Object::op_Implicit(condition))
        return true;
    return ActionCondition::Check(condition, args);
}

KestromObject* SyncDataObject(KestromObject* current, const KestromClass* kindClass, int64_t kind, KestromClass* base)
{
    // A destroyed object still has a pointer and a class, so it is ruled out here; otherwise the
    // class match below would keep it.
    auto* live = OrvixEngine::Object::op_Implicit(ManagedAs<OrvixEngine::Object>(current)) ? current : nullptr;
    const GameClasses::Entry* entry = GameClasses::Find(KestromEnumValueText(kindClass, kind));
    if (entry == nullptr)
        return nullptr;
    // Keeping the object preserves its settings. The class must match exactly: when a condition
    // kind goes from 1 to 2, the name ComponentCondition leads to another class and a new object
    // is made.
    if (live != nullptr && live->klass == entry->klass)
        return live;
    KestromObject* made = entry->make();
    // Conditions, actions and effects share one registry, so a name could lead to a class of the
    // wrong base.
    return OrvixEngine::Object::IsInstanceOf(made, base) ? made : nullptr;
}

void ActionAsset::BaseSyncStrategy()
{
    if (conditionKind == ConditionKind::None)
    {
        condition = nullptr;
        return;
    }
    condition = ManagedAs<ActionCondition>(
        SyncDataObject(condition, ConditionKindClass(), int64_t(conditionKind), ManagedClassOf<ActionCondition>()));
}

namespace
{
const KestromImageRegistrar s_ActionAssetRegistrar([] { ActionAsset::ManagedClass(); });
} // namespace
