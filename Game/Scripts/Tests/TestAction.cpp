/*
 * Describes TestAction to the managed runtime as a class derived from ActionAsset, with its
 * counters as fields and its methods as overrides, and creates instances as scriptable objects.
 */
#include "Game/Scripts/Tests/TestAction.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

KestromClass* TestAction::ManagedClass()
{
    // Built at the first call and shared by later ones. Each Overriding applies to the Method just
    // before it, so the pairs must stay together.
    static KestromClass* s_Class =
        ManagedClassDefinition<TestAction>(GameImage(), "", "TestAction", ManagedClassOf<ActionAsset>())
            .Field<&TestAction::stops>("stops")
            .Field<&TestAction::executions>("executions")
            .Method<&TestAction::Prepare>("Prepare", kKestromMethodVirtual)
            .Overriding()
            .Method<&TestAction::Execute>("Execute", kKestromMethodVirtual)
            .Overriding()
            .Method<&TestAction::IsInstant>("IsInstant", kKestromMethodVirtual)
            .Overriding()
            .Method<&TestAction::IsRepeatable>("IsRepeatable", kKestromMethodVirtual)
            .Overriding()
            .Method<&TestAction::Stop>("Stop", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

TestAction* TestAction::New()
{
    return OrvixEngine::ScriptableObject::CreateInstance<TestAction>();
}
