/*
 * Builds the managed enum of condition kinds and the abstract class that conditions derive from,
 * whose one virtual method is Check. Both are made on first request and kept in a function-local
 * static, so later calls return the same class.
 */
#include "Game/Scripts/Actions/ActionCondition.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* ConditionKindClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* kind = KestromDefineEnum(GameImage(), "", "ConditionKind", KestromCorlib().int32Class);
        // The texts are lookup keys as well as labels: SyncDataObject finds a condition's class by
        // its kind's member name, so each must equal the name given to RegisterCondition. A
        // mismatch leaves the action with no condition.
        KestromAddEnumValue(kind, "None", int64_t(ConditionKind::None));
        KestromAddEnumValue(kind, "FractionCondition", int64_t(ConditionKind::FractionCondition));
        KestromAddEnumValue(kind, "ComponentCondition", int64_t(ConditionKind::ComponentCondition));
        KestromAddEnumValue(kind, "CountRangeCondition", int64_t(ConditionKind::CountRangeCondition));
        KestromAddEnumValue(kind, "ValueListCondition", int64_t(ConditionKind::ValueListCondition));
        return kind;
    }();
    return s_Class;
}

KestromClass* ActionCondition::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ActionCondition>(GameImage(), "", "ActionCondition",
                                                ManagedClassOf<OrvixEngine::ScriptableObject>(), kKestromClassAbstract)
            .Method<&ActionCondition::BaseCheck>("Check", kKestromMethodVirtual | kKestromMethodAbstract)
            .Done();
    return s_Class;
}

bool ActionCondition::Check(ActionCondition* condition, EventArgs* args)
{
    // The slot is abstract, so the answer comes from the concrete condition's override.
    return ManagedVirtualOf<&ActionCondition::BaseCheck>(condition, args);
}

namespace
{
const KestromImageRegistrar s_ActionConditionRegistrar(
    []
    {
        ConditionKindClass();
        ActionCondition::ManagedClass();
    });
} // namespace
