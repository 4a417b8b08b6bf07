#pragma once
// The records of the data classes: an action's five operations and an effect's two override the
// base's, named once here rather than in every class. The record passed is the one being built
// in the same expression, so its reference lives until the expression's Done().
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

template <class Action> ManagedClassDefinition<Action>& ActionOperations(ManagedClassDefinition<Action>& record)
{
    return record.template Method<&Action::Prepare>("Prepare", kKestromMethodVirtual)
        .Overriding()
        .template Method<&Action::Execute>("Execute", kKestromMethodVirtual)
        .Overriding()
        .template Method<&Action::IsInstant>("IsInstant", kKestromMethodVirtual)
        .Overriding()
        .template Method<&Action::IsRepeatable>("IsRepeatable", kKestromMethodVirtual)
        .Overriding()
        .template Method<&Action::Stop>("Stop", kKestromMethodVirtual)
        .Overriding();
}

template <class Action> ManagedClassDefinition<Action>& ActionOperations(ManagedClassDefinition<Action>&& record)
{
    return ActionOperations(record);
}

template <class Effect> ManagedClassDefinition<Effect>& EffectOperations(ManagedClassDefinition<Effect>& record)
{
    return record.template Method<&Effect::Prepare>("Prepare", kKestromMethodVirtual)
        .Overriding()
        .template Method<&Effect::Apply>("Apply", kKestromMethodVirtual)
        .Overriding();
}

template <class Effect> ManagedClassDefinition<Effect>& EffectOperations(ManagedClassDefinition<Effect>&& record)
{
    return EffectOperations(record);
}
