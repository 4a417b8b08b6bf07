#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::Events
{
namespace
{
// Each instance's Invoke takes its type arguments.
void AddInvoke(KestromClass* instance)
{
    std::vector<KestromType*> parameters;
    for (KestromClass* argument : instance->genericArguments)
        parameters.push_back(&argument->type);
    KestromAddDelegateInvoke(instance, &KestromCorlib().voidClass->type, parameters);
}
} // namespace

KestromClass* OrvixActionClass()
{
    static KestromClass* s_Class = KestromDefineDelegateClass(CoreModuleImage(), "OrvixEngine.Events", "OrvixAction",
                                                              &KestromCorlib().voidClass->type, {});
    return s_Class;
}

KestromClass* OrvixActionDefinition(int32_t arity)
{
    static KestromClass* s_Definitions[4] = {};
    if (arity < 1 || arity > 4)
        return nullptr;
    KestromClass*& definition = s_Definitions[arity - 1];
    if (definition == nullptr)
    {
        definition = KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.Events", "OrvixAction", arity, &AddInvoke,
                                               KestromCorlib().multicastDelegateClass);
        definition->typeFlags = 0x101;
    }
    return definition;
}

namespace
{
using SceneManagement::LoadSceneMode;
using SceneManagement::Scene;

// The instances the program uses: the value-type arguments, one reference, two to four references,
// and the scene callbacks.
const KestromImageRegistrar s_OrvixActionRegistrar(
    []
    {
        OrvixAction<>::ManagedClass();
        OrvixAction<bool>::ManagedClass();
        OrvixAction<int32_t>::ManagedClass();
        OrvixAction<KestromObject*>::ManagedClass();
        OrvixAction<float>::ManagedClass();
        OrvixAction<Color>::ManagedClass();
        OrvixAction<Vector2>::ManagedClass();
        OrvixAction<KestromObject*, KestromObject*>::ManagedClass();
        OrvixAction<KestromObject*, KestromObject*, KestromObject*>::ManagedClass();
        OrvixAction<KestromObject*, KestromObject*, KestromObject*, KestromObject*>::ManagedClass();
        OrvixAction<Scene>::ManagedClass();
        OrvixAction<Scene, LoadSceneMode>::ManagedClass();
        OrvixAction<Scene, Scene>::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::Events
