#pragma once
// Tests: the script life-cycle world with the engine's own managed classes in charge: the scripting
// manager lists the engine images first, so wrappers of game objects and components are of the
// managed API's classes, and the core internal calls are registered. Log entries are kept.
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"

class ComponentScriptRules;
class GameObject;
class MonoBehaviour;

class CoreApiWorld : public ScriptLifecycle::ScriptLifecycleWorld
{
public:
    // The game assembly holds the test's script classes; more native classes may be registered.
    void StartWithEngineClasses(const char* gameAssembly, void (*registerMoreClasses)() = nullptr);
    void StopWithEngineClasses();

    // An active game object with a transform, named, under the parent when given.
    GameObject* NewGameObject(const char* name, GameObject* parent = nullptr);
    // A behaviour of the script class on the game object, awake.
    MonoBehaviour* AddScript(GameObject& gameObject, KestromClass* klass);

    // Messages logged since the start (or the last Clear).
    static std::vector<std::string>& Logged();
    static int32_t CountLogged(const char* text);

private:
    static void Record(const LogRecord& record, LogType, bool);
    ConsoleHookFunc m_PreviousHook = nullptr;
    ScriptingManagerSeam m_PreviousSeam;
    ComponentScriptRules* m_PreviousRules = nullptr;
};
