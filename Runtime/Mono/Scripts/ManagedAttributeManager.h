#pragma once
// Questions about a script class that its managed attributes answer, asked of
// the managed AttributeHelperEngine with the class's System.Type.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class ManagedAttributeManager
{
public:
    // Null when the class allows several instances per game object (or on failure).
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const;
    // The System.Type objects the class requires, or null.
    ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass) const;
    // 0 when the class has none (or on failure).
    int32_t GetDefaultExecutionOrderFor(ScriptingClassPtr klass) const;
};

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
// Null outside engine start-up and clean-up.
ManagedAttributeManager* GetManagedAttributeManager();
