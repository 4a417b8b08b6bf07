#include "Runtime/Mono/ManagedApi/CoreModule/TweenRunner.h"

#include <map>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"

namespace OrvixEngine::UI::CoroutineTween
{
namespace
{
std::map<KestromClass*, void (*)(KestromClass*)>& Definers()
{
    static std::map<KestromClass*, void (*)(KestromClass*)> s_Definers;
    return s_Definers;
}

// Only tween classes with a C++ runner instance get a record.
void BuildRunner(KestromClass* instance)
{
    auto found = Definers().find(instance->genericArguments[0]);
    if (found != Definers().end())
        found->second(instance);
}
} // namespace

KestromClass* TweenRunnerDefinition()
{
    static KestromClass* s_Definition = KestromDefineGenericClass(CoreModuleImage(), "OrvixEngine.UI.CoroutineTween",
                                                                  "TweenCoroutineRunner", 1, &BuildRunner);
    return s_Definition;
}

void RegisterTweenRunnerInstance(KestromClass* tweenClass, void (*define)(KestromClass* instance))
{
    Definers()[tweenClass] = define;
}

void LogMissingHost()
{
    Debug::LogWarningMessage(AsScriptingObject(KestromStringFromUTF8("The tween runner has no coroutine host: call SetCoroutineHost first.")));
}
} // namespace OrvixEngine::UI::CoroutineTween
