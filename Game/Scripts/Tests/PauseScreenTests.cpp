// The pause screen's freeze and restore, the mute button and the log console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/PlatformLinks.h"
#include "Game/Scripts/Screens/LogConsole.h"
#include "Game/Scripts/Screens/PauseController.h"
#include "Game/Scripts/Screens/PauseMenu.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Game/Scripts/Screens/VolumeToggle.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/ScreenWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
struct PlayerStand
{
    float timeScale = 1.0f;
    float volume = 1.0f;
    bool audioPaused = false;
    std::string trigger;
    std::vector<std::string> opened;
};
PlayerStand s_Player;

float GetTimeScale()
{
    return s_Player.timeScale;
}
void SetTimeScale(float scale)
{
    s_Player.timeScale = scale;
}
float GetVolume()
{
    return s_Player.volume;
}
void SetVolume(float volume)
{
    s_Player.volume = volume;
}
bool GetAudioPaused()
{
    return s_Player.audioPaused;
}
void SetAudioPaused(bool paused)
{
    s_Player.audioPaused = paused;
}
void SetTrigger(oe::Animator*, KestromString* name)
{
    s_Player.trigger = KestromStringToUTF8(name);
}

// Records the address instead of opening it, in a list, so that a second opening shows.
void OpenAddress(KestromString* url)
{
    s_Player.opened.push_back(KestromStringToUTF8(url));
}

// Counts the menu's closings.
struct ClosedCounter : KestromObject
{
    // Has no initialiser, and no C++ constructor is run for it: the count relies on the allocation
    // handing out zeroed memory.
    int32_t heard;

    // Describes the class to the managed runtime on the first call and keeps the result, so later
    // calls return the same class.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<ClosedCounter>(GameImage(), "", "ClosedCounter", nullptr)
                                           .Field<&ClosedCounter::heard>("heard")
                                           .Method<&ClosedCounter::Heard>("Heard")
                                           .Done();
        return s_Class;
    }
    void Heard() { ++heard; }
};

const int32_t kEscapeKey = 27;
} // namespace

class PauseScreenTest : public ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        s_Player = PlayerStand{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Time::get_timeScale", &GetTimeScale),
            InternalCallOf("OrvixEngine.Time::set_timeScale", &SetTimeScale),
            InternalCallOf("OrvixEngine.AudioListener::get_volume", &GetVolume),
            InternalCallOf("OrvixEngine.AudioListener::set_volume", &SetVolume),
            InternalCallOf("OrvixEngine.AudioListener::get_pause", &GetAudioPaused),
            InternalCallOf("OrvixEngine.AudioListener::set_pause", &SetAudioPaused),
            InternalCallOf("OrvixEngine.Animator::SetTriggerString", &SetTrigger),
            InternalCallOf("OrvixEngine.Application::OpenURL", &OpenAddress),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
        AppSettings::get_Instance()->set_Analytics(AnalyticsReporter::New());
    }

    PauseController* NewPauseScreen()
    {
        oe::GameObject* screen = NewObject("pause");
        m_Fakes->Add<oe::Animator>(screen);
        PauseController* pause = screen->AddComponent<PauseController>();
        pause->animator = screen->GetComponent<oe::Animator>();
        return pause;
    }
    bool InputLocked() { return IInputService::IsLockedOf(InputAccess::get_Instance()); }
};

// Pause has to remember what it found: a Resume that just wrote 1 and unlocked would pass the
// first row but fail the one with 0.5 and a lock. The last row pauses a game already standing
// still, which must stay still and locked afterwards.
TEST_F(PauseScreenTest, ResumingPutsBackTheTimeScaleAndLockFoundAtPause)
{
    const struct
    {
        float timeScale;
        bool locked;
    } cases[] = {{1.0f, false}, {0.5f, false}, {0.5f, true}, {0.0f, true}};
    for (const auto& c : cases)
    {
        s_Player.timeScale = c.timeScale;
        IInputService::SetLockedOf(InputAccess::get_Instance(), c.locked);
        // A new screen for each row, so no value saved by the row before can be put back.
        PauseController* pause = NewPauseScreen();
        pause->Pause();
        EXPECT_EQ(s_Player.timeScale, 0.0f);
        EXPECT_TRUE(s_Player.audioPaused);
        EXPECT_TRUE(InputLocked());
        pause->Resume();
        EXPECT_EQ(s_Player.timeScale, c.timeScale) << c.timeScale << " " << c.locked;
        EXPECT_EQ(InputLocked(), c.locked) << c.timeScale << " " << c.locked;
        EXPECT_FALSE(s_Player.audioPaused);
        EXPECT_EQ(s_Player.trigger, PauseController::kCloseTrigger);
    }
}

TEST_F(PauseScreenTest, BackExitsToTheChapterMapAndRestartReloadsTheLevel)
{
    FlowStandIns::activeScene = "L02";
    PauseController* pause = NewPauseScreen();
    pause->Pause();
    pause->Update();
    EXPECT_TRUE(FlowStandIns::sceneLoads.empty());
    KeyDown(kEscapeKey);
    // Leaving by the back key also resumes, so the chapter map does not start frozen with its
    // input locked.
    pause->Update();
    ASSERT_FALSE(FlowStandIns::sceneLoads.empty());
    EXPECT_EQ(FlowStandIns::sceneLoads.back().name, SceneFlow::kChapterMapScene);
    EXPECT_EQ(s_Player.timeScale, 1.0f);
    EXPECT_FALSE(InputLocked());

    pause->Pause();
    // Restart loads whichever scene is active, here L02, and sets the clock going again.
    pause->Restart();
    ASSERT_FALSE(FlowStandIns::sceneLoads.empty());
    EXPECT_EQ(FlowStandIns::sceneLoads.back().name, "L02");
    EXPECT_EQ(s_Player.timeScale, 1.0f);
}

class PauseMenuTest : public PauseScreenTest
{
protected:
    void SetUp() override
    {
        PauseScreenTest::SetUp();
        m_Menu = NewObject("pauseMenu")->AddComponent<PauseMenu>();
        m_Counter = static_cast<ClosedCounter*>(KestromAllocateObject(ClosedCounter::ManagedClass()));
        m_Menu->add_Closed(ManagedDelegateTo<HostCallback, &ClosedCounter::Heard>(m_Counter));
        PauseMenu::Pause();
    }
    // One full press of the back key. The per-frame state is cleared and the key released
    // afterwards, so a second call counts as a new press and not as a key held down.
    void Back()
    {
        KeyDown(kEscapeKey);
        m_Menu->CheckBack();
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(kEscapeKey, false);
    }

    PauseMenu* m_Menu = nullptr;
    ClosedCounter* m_Counter = nullptr;
};

// While the confirmation is open, back leaves the menu active, the clock at 0 and Closed unraised.
// Closing the popup counts as a cancel; the same key then closes the menu once, and no link is
// opened.
TEST_F(PauseMenuTest, BackWaitsWhileALinkIsAtTheGateAndClosesAfterACancel)
{
    EXPECT_EQ(s_Player.timeScale, 0.0f);
    EXPECT_TRUE(InputLocked());
    m_Menu->RequestLinkC();
    EXPECT_TRUE(m_Popup->IsVisible());
    Back();
    EXPECT_EQ(m_Counter->heard, 0);
    EXPECT_TRUE(m_Menu->get_gameObject()->get_activeSelf());
    EXPECT_EQ(s_Player.timeScale, 0.0f);

    m_Popup->Close();
    Back();
    EXPECT_EQ(m_Counter->heard, 1);
    EXPECT_EQ(s_Player.timeScale, 1.0f);
    EXPECT_FALSE(InputLocked());
    EXPECT_TRUE(s_Player.opened.empty());
}

TEST_F(PauseMenuTest, AConfirmedLinkOpensOnceAndResumes)
{
    const struct
    {
        void (PauseMenu::*request)();
        const char* link;
    } cases[] = {
        {&PauseMenu::RequestLinkA, PlatformLinks::kAppleLink},
        {&PauseMenu::RequestLinkB, PlatformLinks::kFixed},
        {&PauseMenu::RequestLinkC, PauseMenu::kOwnLink},
    };
    for (const auto& c : cases)
    {
        s_Player.opened.clear();
        // The rows share one menu, which the row before left hidden and resumed. Clearing the
        // pending mark, showing the menu and pausing again gives each row the same start.
        m_Menu->confirmationPending = false;
        m_Menu->get_gameObject()->SetActive(true);
        PauseMenu::Pause();
        // Two quick presses: one confirmation.
        (m_Menu->*c.request)();
        (m_Menu->*c.request)();
        m_Popup->Confirmed();
        ASSERT_EQ(s_Player.opened.size(), 1u) << c.link;
        EXPECT_EQ(s_Player.opened[0], c.link);
        EXPECT_EQ(s_Player.timeScale, 1.0f) << c.link;
        EXPECT_FALSE(InputLocked()) << c.link;
        EXPECT_FALSE(m_Menu->get_gameObject()->get_activeSelf()) << c.link;
        EXPECT_FALSE(m_Popup->IsVisible()) << c.link;
    }
    // Leaving through a link hides the menu without raising Closed, checked here after all three
    // rows.
    EXPECT_EQ(m_Counter->heard, 0);
}

// A volume above 0 counts as on: 0.3 goes to 0, and unmuting from 0 goes to 1. The volume from
// before the mute is not brought back.
TEST_F(PauseScreenTest, TheVolumeToggleMutesAnyVolumeAndUnmutesToFull)
{
    const struct
    {
        float before, after;
        bool mutedIcon;
    } cases[] = {{0.3f, 0.0f, true}, {0.0f, 1.0f, false}, {1.0f, 0.0f, true}};
    oe::Sprite* on = FakeComponents::NewSprite(10.0f, 10.0f);
    oe::Sprite* off = FakeComponents::NewSprite(10.0f, 10.0f);
    for (const auto& c : cases)
    {
        oe::GameObject* object = NewObject("volume");
        VolumeToggle* toggle = object->AddComponent<VolumeToggle>();
        toggle->icon = object->AddComponent<oe::UI::Image>();
        toggle->soundOnSprite = on;
        toggle->soundOffSprite = off;
        s_Player.volume = c.before;
        // Start picks the icon from the volume it finds, so the volume has to be set before it.
        toggle->Start();
        EXPECT_EQ(toggle->icon->get_sprite(), c.before == 0.0f ? off : on) << c.before;
        toggle->Toggle();
        EXPECT_EQ(s_Player.volume, c.after) << c.before;
        EXPECT_EQ(toggle->icon->get_sprite(), c.mutedIcon ? off : on) << c.before;
    }
}

class LogConsoleTest : public PauseScreenTest
{
protected:
    LogConsole* NewConsole(int32_t maxLines)
    {
        oe::GameObject* object = NewObject("console");
        // Line limit, panel and text are filled in while the object is inactive, so OnEnable,
        // which runs on activation, finds them set.
        object->SetActive(false);
        LogConsole* console = object->AddComponent<LogConsole>();
        console->enabled = true;
        console->maxLines = maxLines;
        console->panel = NewObject("panel")->get_transform();
        console->text = object->AddComponent<oe::UI::Text>();
        object->SetActive(true);
        return console;
    }
    // Goes through the engine's log callback, so a message reaches a console only while its
    // handler is registered.
    static void Log(const std::string& message, oe::LogType type, const char* trace = "at Level.Update()")
    {
        oe::Application::CallLogCallback(KestromStringFromUTF8(message.c_str()), KestromStringFromUTF8(trace), type,
                                         true);
    }
    static std::string Shown(LogConsole* console) { return KestromStringToUTF8(console->text->get_text()); }
};

TEST_F(LogConsoleTest, ShowsExactlyMaxLinesNewestLast)
{
    LogConsole* console = NewConsole(30);
    // Enabled twice: still one handler, so every record is one line.
    console->OnEnable();
    for (int32_t i = 1; i <= 31; ++i)
        Log("line " + std::to_string(i), oe::LogType::Log);
    const std::string shown = Shown(console);
    int32_t lines = 0;
    for (char c : shown)
        lines += c == '\n';
    EXPECT_EQ(lines, 30);
    EXPECT_EQ(shown.find("line 1\n"), std::string::npos);
    EXPECT_EQ(shown.rfind("Log: line 2\n", 0), 0u);
    EXPECT_NE(shown.find("Log: line 31\n"), std::string::npos);
    // Switching the object off has to remove the handler and hide the panel; the message logged
    // next must not reach the text.
    console->get_gameObject()->SetActive(false);
    Log("after", oe::LogType::Log);
    EXPECT_EQ(Shown(console).find("after"), std::string::npos);
    EXPECT_FALSE(console->panel->get_gameObject()->get_activeSelf());
}

TEST_F(LogConsoleTest, OnlyExceptionsShowTheirStackTrace)
{
    const struct
    {
        oe::LogType type;
        const char* line;
    } cases[] = {
        {oe::LogType::Exception, "Exception: boom\nat Level.Update()\n"},
        {oe::LogType::Warning, "Warning: boom\n"},
        {oe::LogType::Error, "Error: boom\n"},
    };
    for (const auto& c : cases)
    {
        LogConsole* console = NewConsole(5);
        // Calls the handler directly with the same message and trace for each type, so the type
        // alone decides whether the trace is added.
        console->OnLog(KestromStringFromUTF8("boom"), KestromStringFromUTF8("at Level.Update()"), c.type);
        EXPECT_EQ(Shown(console), c.line);
        console->get_gameObject()->SetActive(false);
    }
}
