// The scene host and the main menu over the level, the platform link buttons, the grown-up gate
// (its years, its real-time wait, back and repeated shows), the links menu's busy guard and the
// menu's hint, over the action world (0.02 s a frame) with the flow's recording platform calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Game/Scripts/Common/AnalyticsReporter.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/CutInputFactory.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Cutting/MouseInput.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/MainMenu.h"
#include "Game/Scripts/Flow/PlatformLinks.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Pieces/MergingPiece.h"
#include "Game/Scripts/Screens/HintMover.h"
#include "Game/Scripts/Screens/LinkButton.h"
#include "Game/Scripts/Screens/LinksMenu.h"
#include "Game/Scripts/Screens/PausingOverlay.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Game/Scripts/Tests/ActionWorld.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/Web/OpenURL.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
int32_t s_Generation = 0;
bool s_IsEditor = false;

int32_t Generation()
{
    return s_Generation;
}
bool IsEditor()
{
    return s_IsEditor;
}
bool s_DebugBuild = false;
// Each capture as its file path and its super-size factor, in the order of the calls; no picture
// is written.
std::vector<std::pair<std::string, int32_t>> s_Screenshots;

bool IsDebugBuild()
{
    return s_DebugBuild;
}
void Capture(KestromString* file, int32_t superSize)
{
    s_Screenshots.push_back({KestromStringToUTF8(file), superSize});
}
oe::Rigidbody2D* s_CollidingBody = nullptr;
oe::Rigidbody2D* BodyOfCollision(int32_t)
{
    return s_CollidingBody;
}
// The logo's rect transform: a fake whose rect is 2 x 2 about its pivot, placed at (4, 2).
void LogoRect(oe::RectTransform*, oe::Rect* rect)
{
    *rect = oe::Rect{-1.0f, -1.0f, 2.0f, 2.0f};
}
// Only moves the point, without rotation or scale: the rect's middle (0, 0) comes out at (4, 2).
void LogoPoint(oe::Transform*, oe::Vector3* local, oe::Vector3* world)
{
    *world = oe::Vector3{local->x + 4.0f, local->y + 2.0f, local->z};
}

// Counts the gate's callbacks.
struct GateListener : KestromObject
{
    // Neither counter has an initialiser, so the tests rely on a newly allocated managed object
    // being zeroed and take a new listener where they count from zero.
    int32_t confirms;
    int32_t closes;

    static KestromClass* ManagedClass()
    {
        // Built on the first call and kept in the static, so every listener shares one class.
        static KestromClass* s_Class = ManagedClassDefinition<GateListener>(GameImage(), "", "GateListener", nullptr)
                                           .Field<&GateListener::confirms>("confirms")
                                           .Field<&GateListener::closes>("closes")
                                           .Method<&GateListener::Confirm>("Confirm")
                                           .Method<&GateListener::Closed>("Closed")
                                           .Done();
        return s_Class;
    }
    void Confirm() { ++confirms; }
    void Closed() { ++closes; }
    // Binds the delegate to this listener, so with two listeners the counts tell whose callbacks
    // the gate ran.
    HostCallback* OnConfirm() { return ManagedDelegateTo<HostCallback, &GateListener::Confirm>(this); }
    HostCallback* OnClosed() { return ManagedDelegateTo<HostCallback, &GateListener::Closed>(this); }
};

class MenuAndGateTest : public ActionWorld
{
protected:
    void SetUp() override
    {
        // Set on both sides of ActionWorld::SetUp: the world built there already sees this scene,
        // and the test starts in it whatever that set-up leaves behind.
        FlowStandIns::activeScene = "L01";
        ActionWorld::SetUp();
        FlowStandIns::activeScene = "L01";
        s_Generation = 0;
        s_IsEditor = false;
        s_DebugBuild = false;
        s_Screenshots.clear();
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.iOS.Device::get_generation", &Generation),
            InternalCallOf("OrvixEngine.Application::get_isEditor", &IsEditor),
            InternalCallOf("OrvixEngine.Debug::get_isDebugBuild", &IsDebugBuild),
            InternalCallOf("OrvixEngine.ScreenCapture::CaptureScreenshot", &Capture),
        };
        RegisterInternalCallTable(calls);
        // The engine's own binding is registered here and not a recorder, so an address travels
        // the real path down to the opener program set below.
        RegisterInternalCall("OrvixEngine.Application::OpenURL",
                             reinterpret_cast<const void*>(&Application_CUSTOM_OpenURL));
        InternalCallSlot::ForgetAllResolved();
        // Fixes the year the gate reckons from, so the ages in the tests do not move with the
        // clock: 1990 is always 36.
        PopupManager::SetYearForTests(2026);
        // The instances are static and would otherwise outlive the world of the test before.
        PopupManager::ClearInstance();
        LinksMenu::ClearInstance();
        // The process id keeps test processes that run side by side from writing into one file.
        m_Opened = std::filesystem::temp_directory_path() / ("opened-" + std::to_string(getpid()));
        // The script appends, so lines left by an earlier run with the same id would be counted as
        // well.
        std::filesystem::remove(m_Opened);
        m_Opener = m_Opened.string() + ".sh";
        // The script writes its first argument as one line. The stream is a temporary that closes
        // at the end of this statement; a script still open for writing could fail to start.
        std::ofstream(m_Opener) << "#!/bin/sh\necho \"$1\" >> '" << m_Opened.string() << "'\n";
        std::filesystem::permissions(m_Opener, std::filesystem::perms::owner_all);
        SetURLOpenerProgram(core::string(m_Opener.c_str()));
    }
    void TearDown() override
    {
        PopupManager::SetYearForTests(0);
        PopupManager::ClearInstance();
        LinksMenu::ClearInstance();
        // Taken back before the script is deleted, so that no later call tries to run a file that
        // is gone.
        SetURLOpenerProgram("");
        ActionWorld::TearDown();
        std::filesystem::remove(m_Opened);
        std::filesystem::remove(m_Opener);
    }

    // The back key goes down for one frame.
    void Back()
    {
        // The release gets a frame of its own, so that the next Back counts as a new press and not
        // as a key still held.
        KeyDown(MouseInput::kEscapeKey);
        Tick();
        m_Input->SetKeyState(MouseInput::kEscapeKey, false);
        Tick();
    }
    // Counts the load requests for a scene by name, whether or not the loads are done.
    int32_t LoadsOf(const std::string& scene) const
    {
        int32_t count = 0;
        for (const auto& load : FlowStandIns::sceneLoads)
            count += load.name == scene ? 1 : 0;
        return count;
    }
    // The addresses the opener was given, waiting a moment for it to run.
    std::string Opened(size_t lines)
    {
        // The opener runs as its own process, so the file is polled: 200 tries of 10 ms, about two
        // seconds at most. After that the empty result fails the caller's comparison.
        for (int32_t i = 0; i < 200; ++i)
        {
            std::ifstream in(m_Opened);
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Counting line ends and not characters keeps a half-written line from being returned.
            if (size_t(std::count(all.begin(), all.end(), '\n')) >= lines)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }

    PopupManager* NewPopup()
    {
        oe::GameObject* object = NewObject("Popup");
        // Asleep until the fields are set, because the wake-up already hides the panel.
        object->SetActive(false);
        auto* popup = object->AddComponent<PopupManager>();
        popup->panel = NewObject("panel", object);
        popup->background = NewObject("background", object)->AddComponent<oe::UI::Image>();
        popup->digits = NewObject("digits", object)->AddComponent<oe::UI::Text>();
        // The three colours differ in their channels so that one or two of them identify the
        // state: green without red is success, red without green an error, and blue appears in the
        // normal colour alone.
        popup->successColor = oe::Color{0, 1, 0, 1};
        popup->errorColor = oe::Color{1, 0, 0, 1};
        popup->normalColor = oe::Color{1, 1, 1, 1};
        object->SetActive(true);
        return popup;
    }
    static void Type(PopupManager* popup, int32_t number)
    {
        // Sends the digits from the left, as a player would: 1990 becomes 1, 9, 9, 0. A leading
        // zero cannot be typed this way, since the number has none.
        const std::string digits = std::to_string(number);
        for (char digit : digits)
            popup->AppendDigit(digit - '0');
    }
    MainMenu* NewMenu()
    {
        oe::GameObject* object = NewObject(MainMenu::kObjectName);
        // Asleep until the panel, logo and badge are in place, so the menu does not wake up
        // without them.
        object->SetActive(false);
        auto* menu = object->AddComponent<MainMenu>();
        menu->panel = NewObject("panel", object);
        menu->logo = NewObject("logo", object);
        menu->badge = NewObject("badge", object);
        object->SetActive(true);
        return menu;
    }

    std::filesystem::path m_Opened;
    std::string m_Opener;
};

TEST_F(MenuAndGateTest, TheHostLaysTheMenuUntilPlayWasPressedOnce)
{
    EXPECT_EQ(GameServices::get_SceneHost(), m_Host) << "slot 1 from its wake-up";
    // The first frame requests the menu scene; before it the host has only registered itself.
    Tick();
    EXPECT_EQ(LoadsOf(SceneHost::kMainMenuScene), 1);
    ASSERT_EQ(FlowStandIns::sceneLoads.size(), 1u);
    EXPECT_TRUE(FlowStandIns::sceneLoads[0].additive);
    EXPECT_EQ(KestromStringToUTF8(m_Host->activeSceneName), "L01");
    AnalyticsReporter* analytics = AppSettings::get_Instance()->get_Analytics();
    EXPECT_EQ(KestromStringToUTF8(analytics->currentLevel), "L01") << "the scene's start is reported";
    EXPECT_EQ(analytics->attempts, 0);

    MainMenu* menu = NewMenu();
    EXPECT_EQ(MainMenu::Find(), menu);
    menu->Play();
    // Counts the requests for the level by name, so the menu scene's own load does not disturb it.
    EXPECT_EQ(LoadsOf("L01"), 1) << "the level under the menu, through the scene flow";

    // The level's new host: Play reloaded the level, and the menu must not come back over it.
    oe::Object::DestroyImmediate(m_Host->get_gameObject());
    EXPECT_EQ(GameServices::get_SceneHost(), nullptr);
    // A new host must not remember the press itself, so this proves that the press is kept outside
    // the host and survives its end.
    m_Host = NewObject("host again")->AddComponent<SceneHost>();
    Tick();
    EXPECT_EQ(LoadsOf(SceneHost::kMainMenuScene), 1);
    // The count starts at 0 for the first start of L01, and the same scene starting again raises
    // it to 1.
    EXPECT_EQ(analytics->attempts, 1) << "the level's second start is a second attempt";
}

TEST_F(MenuAndGateTest, TheHostsEndStopsItsDelayedCalls)
{
    // Passes no callback on purpose: were the call ever to run, it would raise the exception that
    // the test looks for in the log.
    m_Host->RunDelayed(nullptr, nullptr, nullptr, nullptr, KestromStringFromUTF8("later"), 0, 1.0f, 0.0f);
    EXPECT_EQ(m_Host->runner->calls->Count(), 1);
    // Held on its own, because the host that leads to it is destroyed on the next line.
    DelayedCallRunner* runner = m_Host->runner;
    oe::Object::DestroyImmediate(m_Host->get_gameObject());
    EXPECT_EQ(runner->calls->Count(), 0);
    // 60 frames of 0.02 s are 1.2 s, past the one second the call was to wait.
    Frames(60);
    EXPECT_EQ(CountLogged("NullReferenceException"), 0) << "the call with no callback never ran";
}

TEST_F(MenuAndGateTest, BackOpensTheExitSceneOnceAndNotWhileThePanelIsHidden)
{
    MainMenu* menu = NewMenu();
    Tick();
    // Taken as a baseline, so the checks count just the loads that the back key causes.
    const int32_t before = LoadsOf(MainMenu::kExitScene);
    menu->HidePanel();
    Back();
    EXPECT_EQ(LoadsOf(MainMenu::kExitScene), before);
    menu->ShowPanel();
    // With the panel shown again the first press requests the scene; the second comes before the
    // load is done and must not request another.
    Back();
    Back();
    EXPECT_EQ(LoadsOf(MainMenu::kExitScene), before + 1) << "a second back while the scene loads";
    // Once the exit scene is there, its overlay keeps back from loading it again.
    FlowStandIns::loadsDone = true;
    // Takes the place of the loaded exit scene. The menu can no longer lean on a running load
    // here, so it is the overlay that has to hold the request back.
    NewObject("exit")->AddComponent<PausingOverlay>();
    Back();
    EXPECT_EQ(LoadsOf(MainMenu::kExitScene), before + 1);
}

TEST_F(MenuAndGateTest, TabletsEnlargeTheLogoAndBadge)
{
    const struct
    {
        int32_t generation;
        float scale;
    } cases[] = {{10, 1.5f}, {8, 1.0f}, {10002, 1.5f}, {0, 1.0f}};
    for (const auto& c : cases)
    {
        // Set before the menu is made, as the menu reads the generation while it starts.
        s_Generation = c.generation;
        MainMenu* menu = NewMenu();
        Tick();
        EXPECT_EQ(menu->logo->get_transform()->get_localScale().x, c.scale) << c.generation;
        EXPECT_EQ(menu->badge->get_transform()->get_localScale().y, c.scale) << c.generation;
        // Only width and height grow; the depth stays at 1 in the enlarged cases too.
        EXPECT_EQ(menu->logo->get_transform()->get_localScale().z, 1.0f) << c.generation;
        // Removed at once, so that the next case does not run beside the menu of this one.
        oe::Object::DestroyImmediate(menu->get_gameObject());
    }
}

TEST_F(MenuAndGateTest, LinkButtonsShowWhereTheyHaveALink)
{
    // Platform 2 appears twice: its button is hidden in a player and shown in the editor, so the
    // editor flag alone decides there.
    const struct
    {
        int32_t platform;
        bool editor;
        bool shown;
    } cases[] = {{PlatformLinks::kIPhonePlayer, false, true},
                 {PlatformLinks::kAndroid, false, true},
                 {2, false, false},
                 {2, true, true},
                 {PlatformLinks::kTvOS, false, false}};
    for (const auto& c : cases)
    {
        FlowStandIns::platform = c.platform;
        s_IsEditor = c.editor;
        // New buttons for every case, since a button that has hidden itself would carry that state
        // into the next one.
        oe::GameObject* platformButton = NewObject("platform link");
        platformButton->AddComponent<PlatformLinkButton>();
        oe::GameObject* linkButton = NewObject("link");
        linkButton->AddComponent<LinkButton>();
        Tick();
        EXPECT_EQ(platformButton->get_activeSelf(), c.shown) << c.platform << " " << c.editor;
        EXPECT_FALSE(linkButton->get_activeSelf()) << "switch 2 is off";
    }
    // The address and the button's visibility are separate: tvOS has an address although its
    // button is hidden. Android has its own, and the other platforms checked share Apple's.
    EXPECT_EQ(KestromStringToUTF8(PlatformLinks::PlatformLink(PlatformLinks::kTvOS)), PlatformLinks::kAppleLink);
    EXPECT_EQ(KestromStringToUTF8(PlatformLinks::PlatformLink(PlatformLinks::kAndroid)), PlatformLinks::kAndroidLink);
    EXPECT_EQ(KestromStringToUTF8(PlatformLinks::PlatformLink(2)), PlatformLinks::kAppleLink);
}

TEST_F(MenuAndGateTest, TheGateConfirmsGrownUpYearsAfterARealSecond)
{
    PopupManager* popup = NewPopup();
    EXPECT_FALSE(popup->IsVisible()) << "hidden at its wake-up";
    EXPECT_EQ(PopupManager::get_Instance(), popup);
    // Both limits and their neighbours: ages 13 and 130 (2013 and 1896) confirm, while 12, 131 and
    // 0 (2014, 1895 and 2026) do not.
    const struct
    {
        int32_t year;
        bool confirms;
    } cases[] = {{2026 - 13, true}, {2026 - 12, false}, {2026 - 130, true}, {2026 - 131, false}, {2026, false}};
    for (const auto& c : cases)
    {
        auto* listener = static_cast<GateListener*>(KestromAllocateObject(GateListener::ManagedClass()));
        popup->Show(listener->OnConfirm(), listener->OnClosed());
        ASSERT_TRUE(popup->IsVisible());
        // The fourth digit completes the year, and the colour changes at once, before any frame
        // runs.
        Type(popup, c.year);
        if (c.confirms)
        {
            EXPECT_EQ(popup->background->get_color().g, 1.0f) << c.year;
            EXPECT_EQ(popup->background->get_color().r, 0.0f) << c.year;
            // 45 frames of 0.02 s are 0.9 s, just short of the one-second wait; the 10 frames
            // after it bring the total to 1.1 s.
            Frames(45);
            EXPECT_EQ(listener->confirms, 0) << c.year << ": 0.9 s of real time";
            Frames(10);
            EXPECT_EQ(listener->confirms, 1) << c.year;
            EXPECT_EQ(listener->closes, 1) << c.year << ": a confirm closes too";
            EXPECT_FALSE(popup->IsVisible());
        }
        else
        {
            EXPECT_EQ(popup->background->get_color().r, 1.0f) << c.year;
            EXPECT_EQ(popup->background->get_color().g, 0.0f) << c.year;
            // The refused digits stay on show for now, and this flag tells the next digit to
            // replace them instead of adding to them.
            EXPECT_TRUE(popup->resetPending) << c.year;
            // 1.2 s, longer than a confirm takes, so a late one would be seen.
            Frames(60);
            EXPECT_EQ(listener->confirms, 0) << c.year;
            // The next digit starts a fresh entry.
            popup->AppendDigit(1);
            // Had the entry not been cleared, the new digit would stand behind the refused year.
            EXPECT_EQ(KestromStringToUTF8(popup->digits->get_text()), "1") << c.year;
            EXPECT_EQ(popup->background->get_color().b, 1.0f) << c.year;
            popup->Close();
            // Closing by hand runs the closed callback without a confirm.
            EXPECT_EQ(listener->closes, 1) << c.year;
        }
    }
}

TEST_F(MenuAndGateTest, TheGateConfirmsWhileTheGameIsPausedAndBackRunsOnlyTheClosedCallback)
{
    PopupManager* popup = NewPopup();
    auto* first = static_cast<GateListener*>(KestromAllocateObject(GateListener::ManagedClass()));
    auto* second = static_cast<GateListener*>(KestromAllocateObject(GateListener::ManagedClass()));
    popup->Show(first->OnConfirm(), first->OnClosed());
    // The gate is already up, so this call must not replace the callbacks; otherwise the first
    // caller would never hear back.
    popup->Show(second->OnConfirm(), second->OnClosed());
    // With game time standing still, a wait in scaled time would never end; 55 frames still give
    // 1.1 s of real time.
    oe::Time::set_timeScale(0.0f);
    Type(popup, 1990);
    Frames(55);
    EXPECT_EQ(first->confirms, 1) << "the first callbacks stay; the wait is in real time";
    EXPECT_EQ(second->confirms + second->closes, 0);
    oe::Time::set_timeScale(1.0f);

    // The gate closed with the confirm, so now the second listener's callbacks are taken.
    popup->Show(second->OnConfirm(), second->OnClosed());
    Back();
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(second->confirms, 0);
    EXPECT_EQ(second->closes, 1);
}

TEST_F(MenuAndGateTest, OnlyTheAuthoredHiddenCodeUnlocks)
{
    PopupManager* popup = NewPopup();
    // An empty code matches no entry, not even 2000, which is a valid year for the gate. With the
    // code set, 4712 shows that a near miss does not count.
    const struct
    {
        const char* code;
        int32_t typed;
        bool unlocks;
    } cases[] = {{"", 1234, false}, {"", 2000, false}, {"4711", 4711, true}, {"4711", 4712, false}};
    for (const auto& c : cases)
    {
        // One popup serves all the cases, so an unlock left from the case before would hide a
        // wrong result.
        popup->unlocked = false;
        popup->hiddenCode = KestromStringFromUTF8(c.code);
        auto* listener = static_cast<GateListener*>(KestromAllocateObject(GateListener::ManagedClass()));
        popup->Show(listener->OnConfirm(), listener->OnClosed());
        Type(popup, c.typed);
        EXPECT_EQ(popup->get_Unlocked(), c.unlocks) << c.code << " " << c.typed;
        // No frame has run since the typing, so a valid year such as 2000 is closed before its
        // wait is over.
        popup->Close();
    }
}

TEST_F(MenuAndGateTest, ALinkOpensOnceConfirmedAndNoLinkWorksWhileTheGateIsUp)
{
    PopupManager* popup = NewPopup();
    oe::GameObject* object = NewObject("Links");
    auto* links = object->AddComponent<LinksMenu>();
    EXPECT_FALSE(object->get_activeSelf());
    // Does not open the address yet: it shows the gate and marks the menu busy, and the address
    // follows with the confirm.
    links->OpenLink<1>();
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(links->busy);
    // Asked while the first link still waits, so it must be dropped and not queued.
    links->OpenLink<2>();
    Type(popup, 1980);
    Frames(55);
    // If the flag stayed set after the confirm, no further link could be opened.
    EXPECT_FALSE(links->busy) << "the closed callback ran after the confirm";
    // Link numbers start at 1 and the address array at 0, so link 1 is entry 0.
    EXPECT_EQ(Opened(1), std::string(LinksMenu::kAddresses[0]) + "\n") << "the first link only";

    // After a close, link buttons work again.
    links->OpenLink<8>();
    // Closed without a year, so no confirm runs; the closed callback alone has to clear the busy
    // flag.
    popup->Close();
    EXPECT_FALSE(links->busy);
    links->OpenLink<3>();
    EXPECT_TRUE(popup->IsVisible());
    popup->Close();
}

TEST_F(MenuAndGateTest, ThePausingOverlayPausesAndResumes)
{
    NewPopup();
    oe::GameObject* object = NewObject("exit");
    auto* overlay = object->AddComponent<PausingOverlay>();
    Tick();
    EXPECT_EQ(oe::Time::get_timeScale(), 0.0f);
    EXPECT_TRUE(IInputService::IsLockedOf(InputAccess::get_Instance()));
    overlay->Resume();
    // A repeated resume has to leave the time scale, the input lock and the hidden object just as
    // the first one did.
    overlay->Resume();
    EXPECT_EQ(oe::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(IInputService::IsLockedOf(InputAccess::get_Instance()));
    EXPECT_FALSE(object->get_activeSelf());
}

TEST_F(MenuAndGateTest, TheHintGlidesToTheLogoEveryThreeSeconds)
{
    MainMenu* menu = NewMenu();
    oe::GameObject* hintObject = NewObject("hint");
    hintObject->get_transform()->set_position(oe::Vector3{-4.0f, 0.0f, 0.0f});
    menu->hint = hintObject->AddComponent<HintMover>();
    menu->hint->menu = menu;
    // Gives the logo a rect transform for the hint to ask; the two calls registered below answer
    // for it.
    m_Fakes->Add<oe::RectTransform>(menu->logo);
    const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.RectTransform::INTERNAL_get_rect", &LogoRect),
        InternalCallOf("OrvixEngine.Transform::INTERNAL_CALL_TransformPoint", &LogoPoint),
    };
    RegisterInternalCallTable(calls);
    InternalCallSlot::ForgetAllResolved();
    // 10 frames without Begin, to show that the hint does not start by itself.
    Frames(10);
    EXPECT_EQ(hintObject->get_transform()->get_position().x, -4.0f) << "still before the intro";
    menu->hint->Begin();
    // The rect runs from -1 with a size of 2, so its middle is 0, which LogoPoint moves to 4 in x
    // and 2 in y.
    EXPECT_EQ(menu->hint->to.x, 4.0f) << "the middle of the logo's rect";
    EXPECT_EQ(menu->hint->to.y, 2.0f);
    // 75 frames are 1.5 s, half of a three-second pass. Half-way between (-4, 0) and (4, 2) is (0,
    // 1).
    Frames(75);
    const oe::Vector3 half = hintObject->get_transform()->get_position();
    EXPECT_NEAR(half.x, 0.0f, 0.01f) << "half-way after 1.5 s";
    EXPECT_NEAR(half.y, 1.0f, 0.01f);
    // 151 frames since Begin make 3.02 s, just over one pass. At an even pace the new pass has
    // covered 8 x 0.02 / 3, about 0.05, which is within the tolerance of 0.1.
    Frames(76);
    EXPECT_NEAR(hintObject->get_transform()->get_position().x, -4.0f, 0.1f) << "a new pass from the start";
}
TEST_F(MenuAndGateTest, TheScreenshotKeyWorksInDebugBuildsOnly)
{
    Tick();
    const struct
    {
        bool debug, shift;
        int32_t superSize;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 2}};
    for (const auto& c : cases)
    {
        s_DebugBuild = c.debug;
        s_Screenshots.clear();
        // Shift is set before the frame runs, as the host reads both keys in the same update.
        m_Input->SetKeyState(SceneHost::kLeftShiftKey, c.shift);
        KeyDown(SceneHost::kScreenshotKey);
        Tick();
        // Both keys go up again, so that the next case starts with a new press and without a shift
        // left over.
        m_Input->SetKeyState(SceneHost::kScreenshotKey, false);
        m_Input->SetKeyState(SceneHost::kLeftShiftKey, false);
        if (c.superSize == 0)
        {
            EXPECT_TRUE(s_Screenshots.empty());
            continue;
        }
        ASSERT_EQ(s_Screenshots.size(), 1u) << c.shift;
        EXPECT_EQ(s_Screenshots[0].second, c.superSize);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // path begins with the folder.
        EXPECT_EQ(s_Screenshots[0].first.rfind(SceneHost::kScreenshotFolder, 0), 0u) << s_Screenshots[0].first;
        // The name carries the time of the shot, so just its length is compared with a sample of
        // the same pattern.
        EXPECT_EQ(s_Screenshots[0].first.size(), std::string("Screenshots/shot-20261230-084500.png").size());
    }
}
TEST_F(MenuAndGateTest, TheSpawnerTurnsMergingPiecesIntoItsEffect)
{
    RegisterInternalCall("OrvixEngine.Physics2D::GetRigidbodyFromInstanceID",
                         reinterpret_cast<const void*>(&BodyOfCollision));
    InternalCallSlot::ForgetAllResolved();
    oe::GameObject* effect = NewObject("effect prefab");
    auto* spawner = NewObject("spawner")->AddComponent<ContactSpawner>();
    spawner->prefab = effect;
    // The same collision runs twice, first against a plain object that has to stay and then
    // against a merging piece.
    for (bool merging : {false, true})
    {
        oe::GameObject* other = NewObject("other");
        other->get_transform()->set_position(oe::Vector3{3.0f, 1.0f, 0.0f});
        s_CollidingBody = m_Fakes->Add<oe::Rigidbody2D>(other);
        if (merging)
            other->AddComponent<MergingPiece>();
        auto* collision = static_cast<oe::Collision2D*>(KestromAllocateObject(oe::Collision2D::ManagedClass()));
        // The value itself does not matter, because BodyOfCollision ignores the id and returns
        // s_CollidingBody.
        collision->m_RigidbodyID = 1;
        // Counted after the other object is made: for a merging piece one object goes and one copy
        // comes, so the total must be the same afterwards.
        const size_t before = oe::Object::FindObjectsOfType<oe::GameObject>()->Length();
        spawner->OnCollisionEnter2D(collision);
        // Lets a destroy that waits for the end of the frame take effect before the objects are
        // looked at.
        Tick();
        // The engine's conversion to bool gives false for a destroyed object although the pointer
        // is not null, so the pointer alone would not tell.
        EXPECT_EQ(oe::Object::op_Implicit(other), !merging) << merging;
        // A merging piece gives way to one copy of the effect where it was.
        EXPECT_EQ(oe::Object::FindObjectsOfType<oe::GameObject>()->Length(), before) << merging;
    }
    // The body belongs to this test's world and must not be reported once that world is gone.
    s_CollidingBody = nullptr;
}
} // namespace
