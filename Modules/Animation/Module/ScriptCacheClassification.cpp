// The script cache classification of the animation module.
#include "Modules/Animation/Module/ScriptCacheClassification.h"

#include <cstring>

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"

namespace
{
// Marks a script cache by walking up the class's ancestors to the engine's StateMachineBehaviour,
// then testing the class itself for the sharing attribute. The second step needs the first,
// because the attribute class is looked up in the image of the base that was found. Engine classes
// are matched by namespace and name, and a null from either lookup counts as no match.
bool IsEngineClass(ScriptingClassPtr klass, const char* name)
{
    const char* space = GetScriptingClassNamespace(klass);
    const char* className = GetScriptingClassName(klass);
    return space != nullptr && className != nullptr && std::strcmp(space, "OrvixEngine") == 0 &&
           std::strcmp(className, name) == 0;
}
} // namespace

void ClassifyScriptCache(MonoScriptCache& cache)
{
    // Both flags are cleared first, so the early returns below leave 0 and not an older value.
    cache.isStateMachineBehaviour = 0;
    cache.sharedBetweenAnimators = 0;
    if (cache.klass == nullptr)
        return;
    ScriptingClassPtr stateMachine = nullptr;
    // The walk starts at the parent, so StateMachineBehaviour itself stays unmarked.
    for (ScriptingClassPtr base = GetScriptingClassParent(cache.klass); base != nullptr && stateMachine == nullptr;
         base = GetScriptingClassParent(base))
        if (IsEngineClass(base, "StateMachineBehaviour"))
            stateMachine = base;
    if (stateMachine == nullptr)
        return;
    cache.isStateMachineBehaviour = 1;
    // The attribute is declared beside the behaviour class, in the engine's module.
    ScriptingClassPtr shared = GetScriptingClassFromImage(GetScriptingClassImage(stateMachine), "OrvixEngine",
                                                          "SharedBetweenAnimatorsAttribute");
    cache.sharedBetweenAnimators = shared != nullptr && ScriptingClassHasAttribute(cache.klass, shared) ? 1 : 0;
}
