/*
 * Decides whether an event passes by comparing its float amount with a list of accepted and a list
 * of rejected values. Check deals with the empty lists and the missing amount, then leaves the
 * decision to ValueListsAccept, which is a free function so that another condition can apply the
 * same rule. Construct has to run first, because the lists are read without a null test.
 */
#include "Game/Scripts/Actions/FractionCondition.h"

#include "Game/Scripts/Actions/ActionAsset.h"
#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

const char* const kMissingValueMessage = "FractionCondition: the event has no value to check";

namespace
{
// A linear search that stops at the first near match; an empty list holds nothing and gives false.
bool Holds(const ManagedValueList<float>* list, float v)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (FloatCompare::NearlyEqual(double(v), double(list->_items->Elements()[i])))
            return true;
    return false;
}
} // namespace

KestromClass* FractionCondition::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<FractionCondition>(GameImage(), "", "FractionCondition",
                                                                             ManagedClassOf<ActionCondition>())
                                       .Field<&FractionCondition::accepted>("accepted")
                                       .Field<&FractionCondition::rejected>("rejected")
                                       .Method<&FractionCondition::Construct>(".ctor")
                                       .Method<&FractionCondition::Check>("Check", kKestromMethodVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

void FractionCondition::Construct()
{
    OrvixEngine::ScriptableObject::Construct();
    accepted = ManagedValueList<float>::New(0);
    rejected = ManagedValueList<float>::New(0);
}

bool FractionCondition::Check(EventArgs* args)
{
    // Tested before the amount is looked up, so a condition without values passes events that
    // carry no amount and logs nothing for them.
    if (accepted->get_Count() == 0 && rejected->get_Count() == 0)
        return true;
    // The amount a hub's rescale raises (channel 9): the one float its raises carry; the value key
    // holds the objects of the object raises.
    EventValue* value = FindEventArg(args, EventArgKeys::kAmount);
    if (value == nullptr)
    {
        OrvixEngine::Debug::LogErrorMessage(&KestromStringFromUTF8(kMissingValueMessage)->object);
        return false;
    }
    // AsFloat unboxes strictly, so an amount boxed as another number type raises a cast error
    // instead of failing the condition.
    return ValueListsAccept(accepted, rejected, value->AsFloat());
}

bool ValueListsAccept(const ManagedValueList<float>* accepted, const ManagedValueList<float>* rejected, float v)
{
    const bool inAccepted = Holds(accepted, v);
    // With both lists empty this gives false, so a caller that wants "no values" to pass must test
    // for it first, as Check does. With accepted {1} and nothing rejected, 1 passes and 2 fails.
    if (rejected->get_Count() == 0)
        return inAccepted;
    // Once anything is rejected, a value found in neither list passes, even when accepted has
    // entries: accepted {1}, rejected {2} lets 3 through and stops 2. Accepted {2}, rejected {2}
    // lets 2 through.
    return inAccepted || !Holds(rejected, v);
}

namespace
{
const KestromImageRegistrar s_FractionConditionRegistrar(
    []
    {
        FractionCondition::ManagedClass();
        RegisterCondition<FractionCondition>("FractionCondition");
    });
} // namespace
