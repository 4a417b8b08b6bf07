// The application's state and its event lists through the managed API: the fixed answers of this
// platform, quitting through the input manager's two flags, and the low-memory and before-render
// handlers the engine's calls run.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

namespace
{
using OrvixEngine::Application;

const char kApplicationAssembly[] = "Assembly-ApplicationApiTests.dll";

// Each handler appends its word and a space, so one string comparison checks which handlers ran,
// how often and in what order. It is global because the handlers are static and have no instance
// to write to.
std::string s_Heard;

// A script's handlers of the two events.
struct Listener
{
    static KestromClass* ManagedClass();
    static void OnLowMemory() { s_Heard += "low "; }
    static void OnLowMemoryAgain() { s_Heard += "again "; }
    static void OnBeforeRender() { s_Heard += "render "; }
};

// The definition runs once, on the first call, and the class is reused by later tests. It is
// placed in the image named by kApplicationAssembly, the same name SetUp passes as the game
// assembly.
KestromClass* Listener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Listener>(KestromDefineImage(kApplicationAssembly), "", "Listener", nullptr)
            .Method<&Listener::OnLowMemory>("OnLowMemory")
            .Method<&Listener::OnLowMemoryAgain>("OnLowMemoryAgain")
            .Method<&Listener::OnBeforeRender>("OnBeforeRender")
            .Done();
    return s_Class;
}

// Makes a delegate of the given handler type over one of Listener's methods. The target is null
// because those methods are static; the name must be one registered in ManagedClass above.
template <class Handler> Handler* Bound(const char* method)
{
    return static_cast<Handler*>(
        KestromDelegateNew(Handler::ManagedClass(), nullptr, ManagedMethodNamed(Listener::ManagedClass(), method)));
}

class ApplicationApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        // The input manager's native class is registered as part of the world's start, which has
        // to happen before Produce can create one from its type record.
        StartWithEngineClasses(kApplicationAssembly, &RegisterInputManagerClass);
        m_Input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassTypeRecord(),
                                                             InputManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                             kCreateObjectDefault));
        SetManagerInTable(kInputManagerSlot, m_Input);
        // The string outlives each fixture, so text from an earlier test is removed here.
        s_Heard.clear();
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so the table never leads to a dead
        // object, and the world that provides the object system stops last.
        SetManagerInTable(kInputManagerSlot, nullptr);
        DestroyObjectImmediate(m_Input, false);
        StopWithEngineClasses();
    }

    InputManager* m_Input = nullptr;
};

TEST_F(ApplicationApiTest, FixedAnswersAndQuitThroughTheInputManagersFlags)
{
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_EQ(Application::get_platform(), 8);
    // Compared with the native answer instead of a constant, so the check holds whichever state
    // the test player is in.
    EXPECT_EQ(Application::get_isPlaying(), IsPlaying());
    // Both flags are lowered first, so finding them raised afterwards can only be the work of
    // Quit.
    m_Input->SetShouldQuit(false);
    m_Input->SetQuitApplication(false);
    Application::Quit();
    EXPECT_TRUE(m_Input->GetShouldQuit());
    EXPECT_TRUE(m_Input->GetQuitApplication());
}

TEST_F(ApplicationApiTest, EngineCallsRunTheHandlersInOrderAndNothingWhenNoneAreLeft)
{
    Application::LowMemoryHandler* low = Bound<Application::LowMemoryHandler>("OnLowMemory");
    Application::LowMemoryHandler* again = Bound<Application::LowMemoryHandler>("OnLowMemoryAgain");
    Application::OrvixAction* render = Bound<Application::OrvixAction>("OnBeforeRender");
    // With no handler added, both calls must return quietly and leave the string empty.
    Application::CallLowMemory();
    Application::InvokeOnBeforeRender();
    EXPECT_EQ(s_Heard, "");
    Application::add_lowMemory(low);
    Application::add_lowMemory(again);
    Application::add_onBeforeRender(render);
    Application::CallLowMemory();
    Application::InvokeOnBeforeRender();
    // The low-memory handlers run in the order they were added, and the before-render handler runs
    // only from its own call.
    EXPECT_EQ(s_Heard, "low again render ");
    s_Heard.clear();
    Application::remove_lowMemory(low);
    Application::remove_onBeforeRender(render);
    Application::CallLowMemory();
    Application::InvokeOnBeforeRender();
    // Removing the first handler leaves the second in place, so the low-memory call adds one word;
    // the before-render list is empty again and adds none.
    EXPECT_EQ(s_Heard, "again ");
    // Takes out the last handler, so the lists end as empty as the test found them.
    Application::remove_lowMemory(again);
}
} // namespace
