/*
 * Decides whether an event passes by looking up one of its values by key and testing it: an
 * integer count against a range, or a float amount against an accepted and a rejected list. Each
 * condition describes its fields, constructor and Check override to the managed runtime once, on
 * the first ManagedClass call. The registrar at the end registers both by name as conditions. A
 * missing value makes Check answer false, except that a value list with both lists empty passes
 * before the lookup.
 */
#include "Game/Scripts/Actions/ValueConditions.h"

#include <limits>

#include "Game/Scripts/Actions/ActionAsset.h"
#include "Game/Scripts/Actions/FractionCondition.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* CountRangeCondition::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CountRangeCondition>(GameImage(), "", "CountRangeCondition",
                                                                               ManagedClassOf<ActionCondition>())
                                       .Field<&CountRangeCondition::min>("min")
                                       .Field<&CountRangeCondition::max>("max")
                                       .Method<&CountRangeCondition::Construct>(".ctor")
                                       .Method<&CountRangeCondition::Check>("Check", kKestromMethodVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

void CountRangeCondition::Construct()
{
    OrvixEngine::ScriptableObject::Construct();
    // Since the upper bound is exclusive, these defaults pass the counts from 1 to 2147483646 and
    // refuse 0 and negative ones.
    min = 1;
    max = std::numeric_limits<int32_t>::max();
}

bool CountRangeCondition::Check(EventArgs* args)
{
    NotNull(args);
    EventValue* value = FindEventArg(args, EventArgKeys::kCount);
    if (value == nullptr)
        return false;
    const int32_t count = value->AsInt();
    // With min 2 and max 5 the counts 2, 3 and 4 pass and 5 does not; min equal to max lets
    // nothing through.
    return min <= count && count < max;
}

KestromClass* ValueListCondition::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ValueListCondition>(GameImage(), "", "ValueListCondition",
                                                                              ManagedClassOf<ActionCondition>())
                                       .Field<&ValueListCondition::accepted>("accepted")
                                       .Field<&ValueListCondition::rejected>("rejected")
                                       .Method<&ValueListCondition::Construct>(".ctor")
                                       .Method<&ValueListCondition::Check>("Check", kKestromMethodVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

void ValueListCondition::Construct()
{
    OrvixEngine::ScriptableObject::Construct();
    // Empty lists rather than null, because Check calls get_Count on both without a null test.
    accepted = ManagedValueList<float>::New(0);
    rejected = ManagedValueList<float>::New(0);
}

bool ValueListCondition::Check(EventArgs* args)
{
    // This has to stay ahead of the lookup: with nothing listed, even an event that carries no
    // amount passes.
    if (accepted->get_Count() == 0 && rejected->get_Count() == 0)
        return true;
    // The amount, as FractionCondition reads it.
    EventValue* value = FindEventArg(args, EventArgKeys::kAmount);
    if (value == nullptr)
        return false;
    return ValueListsAccept(accepted, rejected, value->AsFloat());
}

namespace
{
const KestromImageRegistrar s_ValueConditionsRegistrar(
    []
    {
        RegisterCondition<CountRangeCondition>("CountRangeCondition");
        RegisterCondition<ValueListCondition>("ValueListCondition");
    });
} // namespace
