#pragma once
// The managed classes and the engine state of the script life-cycle tests,
// shared by the scripting layer's tests and the player's scene tests: a
// Recorder behaviour whose callbacks and coroutine steps append to one event
// list, and a world with the managers and tables script behaviours need.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "StandIns/Kestrom/KestromMetadata.h"

class AsyncOperation;
class MonoBehaviour;
class MonoManager;
class MonoScript;
class Object;
class ObjectRegistryTestScope;

namespace ScriptLifecycle
{
// What the managed bodies record; each world start clears the events and steps.
extern std::vector<std::string> s_Events;
extern int32_t s_Steps;
extern float s_WaitSeconds;
extern double s_Received;
// The operation the operation routine yields, through a managed wrapper.
extern AsyncOperation* s_YieldedOperation;

struct LifecycleClasses
{
    KestromClass* object;
    KestromClass* monoBehaviour;
    KestromClass* waitForEndOfFrame;
    KestromClass* waitForFixedUpdate;
    KestromClass* waitForSeconds;
    KestromClass* coroutine;
    KestromClass* routine;
    KestromClass* recorder;
    KestromClass* waiter;
    KestromClass* thrower;
    KestromClass* starter;
    KestromClass* scriptableObject;
    KestromClass* asset;
    KestromClass* caller;
    KestromClass* subStarter;
    KestromClass* asyncOperation;
    KestromClass* operationRoutine;
    KestromClass* operationWaiter;
    KestromClass* drawer;
    KestromClass* partner; // a behaviour with one stored field "partner" of its own class
};
const LifecycleClasses& Classes();

void Record(const char* event);
KestromObject* NewOf(KestromClass* klass);

template <class V> V& ManagedFieldOf(KestromObject* object, const char* name)
{
    for (KestromClass* k = object->klass; k != nullptr; k = k->parent)
        for (KestromField* field : k->fields)
            if (field->name == name)
                return *reinterpret_cast<V*>(reinterpret_cast<char*>(object) + field->offset);
    static V none{};
    return none;
}

// The frame counter and clocks the delayed calls read.
struct TestClock : FrameClock
{
    int32_t frame = 0;
    double time = 0.0;
    double GetCurTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetFixedTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }
};

class ScriptLifecycleWorld
{
public:
    // A fresh object registry with the script behaviour classes, the delayed
    // calls, the scripting manager over the test classes and the tables filled
    // with them; the core class list logs its missing entries, so callers keep
    // the log quiet. The caller's classes register after the world's. Stop
    // frees it all and puts back what Start replaced.
    void Start(void (*registerMoreClasses)() = nullptr);
    void Stop();

    // Active game object "Player" with a transform and a behaviour of the class.
    MonoBehaviour* NewBehaviour(KestromClass* klass);
    // One frame as the player loop runs it: a fixed step with its pass,
    // Update, the frame pass, LateUpdate, the frame pass, the end of frame.
    void Frame(int32_t number);
    MonoScript* NewScript(const char* className);
    // Writes a Recorder script (local ID 1) to scriptsPath and, to levelPath, a
    // scene of an active game object, its transform and a Recorder behaviour
    // whose managed field "count" is 7 (local IDs 1 to 3), referring to the
    // script through the external file named scriptsName; the objects written
    // are destroyed again. False when a file was not written.
    bool WriteRecorderScene(const core::string& scriptsPath, const char* scriptsName, const core::string& levelPath);
    // Writes the script (local ID 1) to scriptsPath and the scene's objects (local IDs 1, 2 ...
    // in their order) to levelPath, referring to the script through the external file named
    // scriptsName. The objects stay. False when a file was not written.
    static bool WriteScriptScene(MonoScript& script, const core::string& scriptsPath, const char* scriptsName,
                                 const std::vector<Object*>& scene, const core::string& levelPath);

    TestClock clock;
    MonoManager* m_Manager = nullptr;
    ObjectRegistryTestScope* m_Scope = nullptr;
    const FrameClock* m_PreviousClock = nullptr;
    ManagedSerializationClasses m_SavedClasses;
    CommonScriptingClasses m_SavedCommon = {};
};

// The recorder through activation, three frames and destruction.
std::vector<std::string> RecorderThreeFrameEvents();
} // namespace ScriptLifecycle
