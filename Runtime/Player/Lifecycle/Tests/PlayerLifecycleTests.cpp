// Pause state, focus, low memory and quit: what reaches the modules and the callback lists, and
// what is ignored before the global managers are loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Modules/TestSupport/QuietAudio.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

namespace
{
std::vector<std::string> s_Events;

class RecordingAudio : public QuietAudio
{
public:
    void SetApplicationPause(bool paused) override
    {
        s_Events.push_back(paused ? "audio paused" : "audio resumed");
    }
    void NotifyMediaPlayersQuit() override { s_Events.push_back("audio stopped"); }
};

// A component whose quit handler does what a script may: clear both quit flags.
class DecliningComponent : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(DecliningComponent)
public:
    DecliningComponent(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    static inline bool s_Decline = false;
};
ObjectTypeInfo DecliningComponent::s_TypeRecord;

void OnApplicationQuit(Object*, int32_t, MessageData&)
{
    s_Events.push_back("OnApplicationQuit");
    if (!DecliningComponent::s_Decline)
        return;
    GetInputManager()->SetShouldQuit(false);
    GetInputManager()->SetQuitApplication(false);
}

void OnPause(bool paused)
{
    s_Events.push_back(paused ? "pause list true" : "pause list false");
}

class PlayerLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        ResetPlayerLifecycleServices();
        SetIAudio(&m_Audio);
        GetGlobalCallbackRegistry().playerPause.Register(&OnPause);
        GetGlobalCallbackRegistry().lowMemory.Register([] { s_Events.push_back("low memory list"); });
        GetPlayerLifecycleServices().callManagedLowMemory = [] { s_Events.push_back("managed low memory"); };
        RegisterManagerClasses(&RegisterBuildSettingsClass, &RegisterPlayerSettingsClass, &RegisterInputManagerClass,
                               &RegisterEditorExtensionClass, &RegisterComponentClass, &RegisterGameObjectClass,
                               []
                               {
                                   GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
                                       DecliningComponent::s_TypeRecord, Orvix::Component::GetClassTypeRecord(),
                                       "DecliningComponent", "", 90200, sizeof(DecliningComponent),
                                       &ProduceObjectOfClass<DecliningComponent>, false));
                               });
        InitializeManagerTypeTable();
    }
    void TearDown() override
    {
        GetMessageDispatchTable().Cleanup();
        ClearGlobalCallbackRegistryForTests();
        SetIAudio(nullptr);
        ResetPlayerLifecycleServices();
    }

    template <class T> T* Install(int32_t slot) { return m_Managers.Install<T>(slot); }

    ObjectRegistryTestScope m_Scope;
    RecordingAudio m_Audio;
    InstalledManagers m_Managers;
    PlayerRuntimeState m_Run;
};

TEST_F(PlayerLifecycleTest, PauseStateChangesReachTheModulesAndTheListOnce)
{
    Install<BuildSettings>(kBuildSettingsSlot);
    struct Step
    {
        int32_t request;
        int32_t stateAfter;
        std::vector<std::string> events;
    };
    const Step steps[] = {
        {1, 1, {"audio paused"}},
        {2, 2, {"audio paused", "pause list true"}},
        {2, 2, {}},
        {1, 2, {}},
        {0, 0, {"audio resumed", "pause list false"}},
        {0, 0, {}},
    };
    for (const Step& step : steps)
    {
        s_Events.clear();
        SetPlayerPause(step.request, true);
        EXPECT_EQ(GetPlayerPauseState(), step.stateAfter) << step.request;
        EXPECT_EQ(s_Events, step.events) << step.request;
    }
    // Without notify the list stays quiet.
    s_Events.clear();
    SetPlayerPause(2, false);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"audio paused"}));
}

TEST_F(PlayerLifecycleTest, APauseEndsWithItsRun)
{
    Install<BuildSettings>(kBuildSettingsSlot);
    {
        PlayerRuntimeState pausedRun;
        SetPlayerPause(2, true);
        EXPECT_EQ(GetPlayerPauseState(), 2);
    }
    EXPECT_EQ(m_Run.pauseState, 0);
    EXPECT_EQ(GetPlayerPauseState(), 0);
}

TEST_F(PlayerLifecycleTest, EventsBeforeTheManagersLoadAreIgnored)
{
    SetPlayerPause(2, true);
    PlayerSetFocus(false);
    EXPECT_EQ(GetPlayerPauseState(), 0);
    EXPECT_TRUE(s_Events.empty());
    // Nothing was loaded: nothing to decline.
    EXPECT_TRUE(NotifyPlayerQuit(false));
}

TEST_F(PlayerLifecycleTest, LowMemoryRunsTheListThenTheManagedEventEvenWithAnEmptyList)
{
    PlayerLowMemory();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"low memory list", "managed low memory"}));
    ClearGlobalCallbackRegistryForTests();
    s_Events.clear();
    PlayerLowMemory();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"managed low memory"}));
}

TEST_F(PlayerLifecycleTest, QuitSetsBothFlagsAndStopsTheModules)
{
    Install<PlayerSettings>(kPlayerSettingsSlot);
    InputManager* input = Install<InputManager>(kInputManagerSlot);
    GetPlayerLifecycleServices().unloadLoadingScenes = [] { s_Events.push_back("unload loading scenes"); };
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_TRUE(input->GetShouldQuit());
    EXPECT_TRUE(input->GetQuitApplication());
    EXPECT_EQ(s_Events, (std::vector<std::string>{"audio stopped", "unload loading scenes"}));
}
TEST_F(PlayerLifecycleTest, AQuitHandlerClearingBothFlagsDeclinesAnUnforcedQuitOnly)
{
    Install<PlayerSettings>(kPlayerSettingsSlot);
    InputManager* input = Install<InputManager>(kInputManagerSlot);
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.Initialize(GetObjectTypeRegistry(), Object::GetClassTypeRecord());
    table.RegisterMessageCallback(DecliningComponent::GetClassTypeRecord(), kApplicationQuitMessage, &OnApplicationQuit,
                                  nullptr);
    table.BuildSupportBits();
    GameObject* gameObject = ProduceManager<GameObject>();
    gameObject->AddComponentInternal(ProduceManager<DecliningComponent>());
    gameObject->Activate();

    struct Case
    {
        bool decline;
        bool force;
        bool quits;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {true, false, false, {"OnApplicationQuit"}},
        {true, true, true, {"OnApplicationQuit", "audio stopped"}},
        {false, false, true, {"OnApplicationQuit", "audio stopped"}},
    };
    for (const Case& c : cases)
    {
        s_Events.clear();
        DecliningComponent::s_Decline = c.decline;
        EXPECT_EQ(NotifyPlayerQuit(c.force), c.quits) << c.decline << c.force;
        EXPECT_EQ(s_Events, c.events) << c.decline << c.force;
        EXPECT_EQ(input->GetQuitApplication(), !c.decline);
    }
    DestroyAndFreeObject(gameObject);
}
} // namespace
