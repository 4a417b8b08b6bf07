// A touch given as an input script travels the player's own path (the kit's scripted events, the app
// controller, the touch store, the mouse simulated from touches, the frame's mouse-message step and
// the managed mouse-message class) to a script's OnMouse... messages. The demo bundle carries no
// scripts, so when its first scene is loaded the test adds a scripting manager over a test image, a
// game object with a receiving script, and stand-in camera and 2D ray-cast internal calls (in place of
// the player's own) whose ray hits that game object on a band of the screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/TestSupport/MouseMessageTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/UIKit/InputScript.h"

namespace
{
using namespace MouseMessageTest;

bool s_ScriptsAdded = false;

struct EngineClasses
{
    KestromClass* object;
    KestromClass* monoBehaviour;
};

// The engine's base classes as the test image has them; the receiver and wrappers come on top.
const EngineClasses& Engine()
{
    static EngineClasses* s_Engine = nullptr;
    if (s_Engine != nullptr)
        return *s_Engine;
    KestromImage* image = KestromDefineImage("Assembly-TouchTests.dll");
    EngineClasses* e = new EngineClasses();
    e->object = KestromDefineClass(image, "OrvixEngine", "Object", nullptr);
    KestromAddField(e->object, "m_CachedPtr", &KestromCorlib().intPtrClass->type, 0x3);
    e->monoBehaviour = KestromDefineClass(image, "OrvixEngine", "MonoBehaviour", e->object);
    s_Engine = e;
    return *e;
}

GameObject* NewGameObject(const char* name)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    Object* transform = Object::Produce(Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0,
                                        kMemBaseObject, kCreateObjectDefault);
    gameObject->AddComponentInternal(static_cast<Orvix::Component*>(transform));
    gameObject->Activate();
    return gameObject;
}

// What a bundle with scripts would have loaded: a scripting manager over the engine's core module and
// the test image, the button with its script, the camera and the internal calls.
void AddScripts()
{
    if (s_ScriptsAdded)
        return;
    s_ScriptsAdded = true;
    const EngineClasses& engine = Engine();
    const MouseTestClasses& c = DefineMouseTestClasses("Assembly-TouchTests.dll", engine.object, engine.monoBehaviour);
    InstallScriptingGCHandleBackend();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(
        MonoManager::GetClassTypeRecord(), MonoManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string(kSendMouseEventsImage));
    manager->m_AssemblyNames.push_back(core::string("Assembly-TouchTests.dll"));
    SetManagerInTable(kMonoManagerSlot, manager);
    manager->InstallSeam();
    manager->LoadAssemblies();
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = engine.object;
    classes.monoBehaviour = engine.monoBehaviour;
    classes.entries[kEntryInt32] = KestromCorlib().int32Class;
    classes.entries[kEntryString] = KestromCorlib().stringClass;
    InitSerializationCommandTables();

    GameObject* button = NewGameObject("Button");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                           MonoBehaviour::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
    button->AddComponentInternal(behaviour);
    behaviour->SetScriptFromClass(c.receiver, nullptr);
    behaviour->AwakeAfterLoad(0);
    // One camera over the 640x480 screen; its 2D ray meets the button on a band left of the middle.
    StandInCamera camera;
    camera.wrapper = KeepAlive(CreateScriptingWrapperForObject(c.camera, NewGameObject("Camera")));
    camera.hit2D = KeepAlive(CreateScriptingWrapperForObject(c.gameObject, button));
    camera.hitArea = MouseRect{50.0f, 0.0f, 100.0f, 480.0f};
    s_Cameras.assign(1, camera);

    // The runtime's start would run these registrations; here scripts come without it. The player's
    // own camera calls were found already (the mouse messages ask every frame): the stand-ins take
    // their place from the next frame on.
    ScriptingRuntime::RegisterInternalCalls();
    RegisterStandInCameraCalls();
    InternalCallSlot::ForgetAllResolved();
}

int RunCommand(const std::string& command)
{
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs of the same message collapse into one entry with its count ("Button OnMouseHold x5"); hovers,
// sent on every frame the pointer rests on the button, are left out.
std::vector<std::string> Collapsed(std::vector<std::string> messages)
{
    std::erase_if(messages, [](const std::string& message) { return message.ends_with("OnMouseHover"); });
    std::vector<std::string> result;
    size_t i = 0;
    while (i < messages.size())
    {
        size_t j = i;
        while (j < messages.size() && messages[j] == messages[i])
            ++j;
        result.push_back(j - i == 1 ? messages[i] : messages[i] + " x" + std::to_string(j - i));
        i = j;
    }
    return result;
}

TEST(TouchMouseMessages, ATouchOnTheButtonPressesHoldsClicksAndReleasesItAndATouchBesideItDoesNothing)
{
    char pattern[] = "/tmp/orvix-touch-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = pattern;
    ASSERT_EQ(RunCommand(std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " " + bundle + " > /dev/null"), 0);

    const char* arguments[] = {"orvix-player", bundle.c_str(),    "-headless", "-screen",
                               "640x480",      "-force-gfx-null", "-frames",   "240"};
    const int count = static_cast<int>(sizeof(arguments) / sizeof(arguments[0]));
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(count, arguments, options, error)) << error;
    InitBootConfigAndCommandLine(count, arguments);
    // The splash holds touches during the first seconds; these come well after it. Frames run at
    // 30 a second, so the touch on the button is held for 15 frames.
    std::vector<ScriptEvent> script;
    ASSERT_TRUE(ParseInputScript("5.0 touch-down 1 100 240\n5.5 touch-up 1 100 240\n"
                                 "6.0 touch-down 2 400 240\n6.5 touch-up 2 400 240\n",
                                 "touches", script, error))
        << error;
    GetGlobalCallbackRegistry().levelLoaded.Register(&AddScripts);
    testing::internal::CaptureStdout();
    const PlayerRunResult result = RunPlayer(options, script);
    testing::internal::GetCapturedStdout();
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&AddScripts);
    RemoveScriptingGCHandleBackend();
    SetScriptingManagerSeam(nullptr);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(s_ScriptsAdded);

    // The first touch moves the mouse onto the button as its button goes down; it stays there after
    // the release, and the second touch moves it off.
    const std::vector<std::string> collapsed = Collapsed(s_Messages);
    ASSERT_EQ(collapsed.size(), 6u) << testing::PrintToString(collapsed);
    EXPECT_EQ(collapsed[0], "Button OnMousePress");
    EXPECT_EQ(collapsed[1], "Button OnMouseEnter");
    EXPECT_EQ(collapsed[2].rfind("Button OnMouseHold x", 0), 0u) << collapsed[2];
    EXPECT_EQ(collapsed[3], "Button OnMouseClick");
    EXPECT_EQ(collapsed[4], "Button OnMouseRelease");
    EXPECT_EQ(collapsed[5], "Button OnMouseExit");
    EXPECT_EQ(system(("rm -rf '" + bundle + "'").c_str()), 0);
}
} // namespace

// Fake stacks would hide the roots that the collector must find on real stacks.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}
