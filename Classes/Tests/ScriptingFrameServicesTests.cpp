// The scripting layer's frame services: the mouse-message step follows the build settings' switch,
// the managed entries do nothing (and say nothing) without a scripting manager, the runtime starts
// only over a "Managed" folder, and the game object's message call is registered with the runtime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/ScriptingFrameServices.h"
#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/ManagedStaticMethods.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// The shell joins the platform and the managed API: scripts copy the platform's touch record as
// one block.
static_assert(sizeof(OrvixEngine::Touch) == sizeof(ManagedTouch));
// Equal sizes alone would still let two fields trade places, so two members are pinned by offset
// as well; moving either one on one side only stops the build.
static_assert(offsetof(OrvixEngine::Touch, m_Phase) == offsetof(ManagedTouch, phase));
static_assert(offsetof(OrvixEngine::Touch, m_AzimuthAngle) == offsetof(ManagedTouch, azimuthAngle));

namespace
{
// Collects the text of each message logged while it lives. Tests declare it after installing the
// services, so what installation itself may log is not counted.
struct RecordedLog
{
    // The object's own address is the handler's user pointer, and the destructor passes the same
    // pair to take the handler out again. The object therefore has to stay where it was built: a
    // copy would unregister an address that was never registered.
    RecordedLog() { GetLogHandlerCallbacks().Register(nullptr, &Record, this); }
    ~RecordedLog() { GetLogHandlerCallbacks().Unregister(&Record, this); }
    // Static because the log takes a plain function and hands the object back through the first
    // argument. The type is ignored, so an empty list means no message of any severity arrived.
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<RecordedLog*>(self)->messages.push_back(record.message);
    }
    std::vector<std::string> messages;
};

// The service tables are shared by the whole process, so the fixture clears them on both sides of
// a test: entries left by an earlier test cannot satisfy a check here, and none leak into the
// next.
class ScriptingFrameServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlayerFrameServices();
        // The classes are registered before the type table is initialised, and both steps come
        // before a test body installs a BuildSettings in its slot.
        RegisterManagerClasses(&RegisterBuildSettingsClass, &RegisterInputManagerClass);
        InitializeManagerTypeTable();
    }
    void TearDown() override
    {
        // Runs even when a fatal assertion ended the body early. It is also a second uninstall for
        // tests that already did their own, and an uninstall without an install for the last test,
        // so uninstalling has to tolerate both.
        UninstallScriptingFrameServices();
        ResetPlayerFrameServices();
    }

    template <class Function> static Function Call(const char* name)
    {
        return reinterpret_cast<Function>(RuntimeLookupInternalCall(name));
    }

    // Declared before the managers, so it is built first and destroyed last: the managers go while
    // the registry scope still stands.
    ObjectRegistryTestScope m_Scope;
    InstalledManagers m_Managers;
};

TEST_F(ScriptingFrameServicesTest, TheMouseMessagesFollowTheBuildSettingsSwitch)
{
    InstallScriptingFrameServices();
    InstallScriptingFrameServices();
    PlayerFrameServices& frame = GetPlayerFrameServices();
    ASSERT_NE(frame.sendMouseEvents, nullptr);
    ASSERT_NE(frame.mouseEventsForScriptsEnabled, nullptr);
    // The settings slot is still empty, so the switch has to read as off instead of being read
    // through a manager that is not there.
    EXPECT_FALSE(frame.mouseEventsForScriptsEnabled()) << "no build settings";
    BuildSettings* build = m_Managers.Install<BuildSettings>(kBuildSettingsSlot);
    // The setting changes after installation and both values are expected back through the same
    // entry, which shows that it reads the setting at each call and keeps no copy from install
    // time.
    for (bool uses : {true, false})
    {
        build->usesOnMouseEvents = uses;
        EXPECT_EQ(frame.mouseEventsForScriptsEnabled(), uses);
    }
    // The internal calls join the runtime's start once, however often the services are installed.
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    EXPECT_TRUE(registrations.IsRegistered(&RegisterScriptingFrameInternalCalls));
    // One uninstall answers the two installs above; a registration left over from the second would
    // show in the next check.
    UninstallScriptingFrameServices();
    EXPECT_FALSE(registrations.IsRegistered(&RegisterScriptingFrameInternalCalls));
    EXPECT_EQ(frame.sendMouseEvents, nullptr);
    EXPECT_EQ(frame.mouseEventsForScriptsEnabled, nullptr);
}

TEST_F(ScriptingFrameServicesTest, TheManagedEntriesAreFilledAndTakenBack)
{
    InstallScriptingFrameServices();
    // A reference to the shared table, not a copy, so the same name shows the entries filled here
    // and null after the uninstall.
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    EXPECT_NE(frame.executeSynchronizationContext, nullptr);
    EXPECT_NE(frame.invokeOnBeforeRender, nullptr);
    EXPECT_NE(GetPlayerLifecycleServices().callManagedLowMemory, nullptr);
    EXPECT_NE(GetOrvixEntryServices().initializeScriptingRuntime, nullptr);
    UninstallScriptingFrameServices();
    EXPECT_EQ(frame.executeSynchronizationContext, nullptr);
    EXPECT_EQ(frame.invokeOnBeforeRender, nullptr);
    EXPECT_EQ(GetPlayerLifecycleServices().callManagedLowMemory, nullptr);
    EXPECT_EQ(GetOrvixEntryServices().initializeScriptingRuntime, nullptr);
}

TEST_F(ScriptingFrameServicesTest, WithoutAScriptingManagerTheManagedEntriesCallNothingAndLogNothing)
{
    InstallScriptingFrameServices();
    RecordedLog log;
    GetPlayerFrameServices().executeSynchronizationContext();
    GetPlayerFrameServices().invokeOnBeforeRender();
    GetPlayerLifecycleServices().callManagedLowMemory();
    EXPECT_EQ(log.messages, std::vector<std::string>());
}

TEST_F(ScriptingFrameServicesTest, TheStartUpsScriptingEntriesMakeAndFreeTheTables)
{
    InstallScriptingFrameServices();
    const PlayerStartupServices& startup = GetPlayerStartupServices();
    ASSERT_NE(startup.createScriptingTables, nullptr);
    ASSERT_NE(startup.freeScriptingTables, nullptr);
    ASSERT_NE(startup.getScriptExecutionOrder, nullptr);
    ASSERT_NE(startup.shutdownBehaviour, nullptr);
    ASSERT_NE(startup.shutdownManagedRuntime, nullptr);
    startup.createScriptingTables();
    // The attribute manager stands for the tables here: it exists between the two calls and is
    // null once they are freed.
    EXPECT_NE(GetManagedAttributeManager(), nullptr);
    startup.freeScriptingTables();
    EXPECT_EQ(GetManagedAttributeManager(), nullptr);
    // What is not a live behaviour has no script, so order 0.
    EXPECT_EQ(startup.getScriptExecutionOrder(0), 0);
    EXPECT_EQ(startup.getScriptExecutionOrder(123456), 0);
    // There is no result to check; the call passes by returning for an id that belongs to no live
    // behaviour.
    startup.shutdownBehaviour(123456);
    // A runtime that never started is not shut down.
    startup.shutdownManagedRuntime();
    EXPECT_FALSE(RuntimeIsInitialized());
    UninstallScriptingFrameServices();
    EXPECT_EQ(startup.createScriptingTables, nullptr);
    EXPECT_EQ(startup.freeScriptingTables, nullptr);
    EXPECT_EQ(startup.getScriptExecutionOrder, nullptr);
    EXPECT_EQ(startup.shutdownBehaviour, nullptr);
    EXPECT_EQ(startup.shutdownManagedRuntime, nullptr);
}

TEST_F(ScriptingFrameServicesTest, TheStaticMethodLookupIsTheScriptingManagersWhileInstalled)
{
    // The tests compare addresses, not contents: installing swaps which table is returned, and
    // uninstalling has to bring back this very object. If the second install remembered the first
    // one's table as the one to restore, the last check would fail.
    const ManagedStaticMethods& empty = GetManagedStaticMethods();
    InstallScriptingFrameServices();
    InstallScriptingFrameServices();
    const ManagedStaticMethods& installed = GetManagedStaticMethods();
    EXPECT_NE(&installed, &empty);
    // Without a scripting manager no class is found, and nothing found is nothing called.
    RecordedLog log;
    EXPECT_EQ(installed.FindClass("Assembly-Demo.dll", "", "Spawner"), nullptr);
    EXPECT_EQ(installed.FindMethod(nullptr, "Start"), nullptr);
    installed.InvokeStatic(nullptr);
    EXPECT_EQ(log.messages, std::vector<std::string>());
    UninstallScriptingFrameServices();
    EXPECT_EQ(&GetManagedStaticMethods(), &empty);
}

TEST_F(ScriptingFrameServicesTest, ABundleWithoutAManagedFolderStartsNoRuntime)
{
    InstallScriptingFrameServices();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("no-managed-" + std::to_string(getpid())) / "Managed";
    RecordedLog log;
    // True means that start-up may go on, not that a runtime runs, which the next check shows. The
    // folder is never created, and the process id in its path keeps parallel runs apart.
    EXPECT_TRUE(GetOrvixEntryServices().initializeScriptingRuntime(folder.c_str()));
    EXPECT_FALSE(RuntimeIsInitialized());
    EXPECT_EQ(log.messages, std::vector<std::string>());
}

// Never called: only its address matters, compared with what the lookup returns.
int LateCall()
{
    return 7;
}

void RegisterLateCall()
{
    RegisterInternalCall("OrvixEngine.LateModule::Call", reinterpret_cast<const void*>(&LateCall));
}

// The player starts the runtime before the engine registers its modules, whose registration steps add
// their internal calls to the runtime's list: the shell's start-up step hands them to the running
// runtime, and does nothing while none runs.
TEST_F(ScriptingFrameServicesTest, ModulesRegisteredAfterTheRuntimesStartHaveTheirInternalCallsTaken)
{
    // The first half needs a process with no runtime running, and the second half starts one
    // itself.
    if (RuntimeIsInitialized())
        GTEST_SKIP() << "another test left the runtime running";
    InstallScriptingFrameServices();
    // With a single module in the list, the only start-up step, index 0, is the shell's own.
    const EngineModule modules[] = {{"Shell", &RegisterScriptingRuntimeModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    ASSERT_EQ(host.StartupSteps().size(), 1u);
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    registrations.Register(&RegisterLateCall);
    host.StartupSteps()[0]();
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.LateModule::Call"), nullptr) << "no runtime runs";
    // Taken out before the start, because the runtime's start runs the listed registrations: left
    // in, the call would already be known and the later null check would fail.
    registrations.Unregister(&RegisterLateCall);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("late-calls-" + std::to_string(getpid()));
    // The start gets a folder that holds only the global metadata file written below.
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(KestromWriteGlobalMetadata((folder / kKestromGlobalMetadataFileName).c_str(), error)) << error;
    ASSERT_TRUE(GetOrvixEntryServices().initializeScriptingRuntime(folder.c_str()));
    registrations.Register(&RegisterLateCall);
    // Being on the list is not enough once the runtime has started; the call is found only after
    // the step has run.
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.LateModule::Call"), nullptr);
    host.StartupSteps()[0]();
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.LateModule::Call"), reinterpret_cast<const void*>(&LateCall));
    registrations.Unregister(&RegisterLateCall);
    // Has to come while the services are installed, since uninstalling clears this entry. A
    // runtime left running would break the tests that expect none.
    GetPlayerStartupServices().shutdownManagedRuntime();
    EXPECT_FALSE(RuntimeIsInitialized());
    host.Remove();
    std::filesystem::remove_all(folder);
}

TEST_F(ScriptingFrameServicesTest, WithoutAScriptingManagerTheFramesStepCallsNothingAndLogsNothing)
{
    // Switched on so that a disabled setting cannot be the reason why nothing is called.
    m_Managers.Install<BuildSettings>(kBuildSettingsSlot)->usesOnMouseEvents = true;
    InstallScriptingFrameServices();
    PlayerRuntimeState run;
    ResetPlayerLoopCallbacks();
    RegisterPlayerLoopCallbacks();
    GetPlayerLoopFlags().playingThisFrame = true;
    RecordedLog log;
    GetPlayerLoopCallbacks().steps[57]();
    // Called directly too, so the check does not depend on the loop's step getting as far as this
    // entry.
    GetPlayerFrameServices().sendMouseEvents(1);
    EXPECT_EQ(log.messages, std::vector<std::string>());
    ResetPlayerLoopCallbacks();
}

TEST_F(ScriptingFrameServicesTest, TheGameObjectMessageCallIsRegistered)
{
    // Called directly because installing only puts this function on the list for the runtime's
    // start, and no runtime is started here.
    RegisterScriptingFrameInternalCalls();
    EXPECT_NE(RuntimeLookupInternalCall("OrvixEngine.GameObject::SendMessage"), nullptr);
}
} // namespace
