// The headless application: input scripts refused line by line before anything runs, and the run
// loop's order of lifecycle events, touches, main-queue work and display-link firings; and the
// window's keys, clipboard and resizes as the kit's events (on SDL's dummy video driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "StandIns/UIKit/KitApplication.h"
#include "StandIns/UIKit/KitWindow.h"

namespace
{
// Runs each text through ParseInputScript with the source name "s", which heads the line errors,
// as in "s:2:" for the second line. A refused script must leave no events at all, even when its
// earlier lines were good, and an accepted one must leave the error empty. The tail checks what
// parsed events hold and how unreadable paths are reported.
TEST(InputScript, BadLinesAreRefusedWithTheirLineNumber)
{
    struct Case
    {
        std::string text;
        std::string error; // empty: accepted
    };
    // Several rows sit on a limit. Equal times are accepted, smaller ones are not. The longest
    // accepted line is 2 + 65534 = 65536 bytes without its newline; one more x is refused. 1e39
    // would fit a double but not a float, while 3.4e38 just fits. The NUL row is joined from a
    // std::string and a char, because a plain literal would be cut at the NUL when converted.
    const Case cases[] = {
        {"0 touch-down 1 10 20\n0.5 touch-move 1 12 20\n1 touch-up 1 12 20\n", ""},
        {"# taps\n\n0 focus-out\n0 focus-in\n2 accel 0 -1 0.5\n3 text \"a \\\"b\\\"\"\n4 quit\n", ""},
        {"0 touch-down 1 10\n", "s:1: touch-down needs 3 numbers, not 2"},
        {"0 key-down 27\n0.5 key-up 27\n0.5 key-down 0\n1 key-up 669\n", ""},
        {"0 key-down\n", "s:1: key-down needs 1 numbers, not 0"},
        {"0 key-up 27 1\n", "s:1: key-up needs 1 numbers, not 2"},
        {"0 key-down 670\n", "s:1: a key code is a whole number from 0 to 669"},
        {"0 key-down -1\n", "s:1: a key code is a whole number from 0 to 669"},
        {"0 key-up 2.5\n", "s:1: a key code is a whole number from 0 to 669"},
        {"0 key-down escape\n", "s:1: 'escape' is not a number"},
        {"0 jump\n", "s:1: unknown event 'jump'"},
        {"1 quit\n0 quit\n", "s:2: times must not go backwards"},
        {"-1 quit\n", "s:1: the line must start with a time in seconds (0 or more)"},
        {"x quit\n", "s:1: the line must start with a time in seconds (0 or more)"},
        {"0 quit now\n", "s:1: 'now' is not a number"},
        {"0 touch-down 1.5 1 1\n", "s:1: a touch id is a whole number from 0 to 1000000"},
        {"0 text unquoted\n", "s:1: text needs one \"quoted\" argument"},
        {"0 text \"open\n", "s:1: text needs one \"quoted\" argument"},
        {"0 accel 1 nan 0\n", "s:1: 'nan' is not a number"},
        {"0\n", "s:1: an event name is missing"},
        {"1.5 capture shot.png 2\n0 quit\n", "s:2: times must not go backwards"},
        {"0 capture shot.png 0\n0 capture shot.png 16\n", ""},
        {"0 capture shot.png\n", "s:1: capture needs 1 numbers, not 0"},
        {"0 capture\n", "s:1: capture needs a file name (no folders) and a super size"},
        {"0 capture ../shot.png 1\n", "s:1: capture needs a file name (no folders) and a super size"},
        {"0 capture shots/a.png 1\n", "s:1: capture needs a file name (no folders) and a super size"},
        {"0 capture .. 1\n", "s:1: capture needs a file name (no folders) and a super size"},
        {"0 capture shot.png 17\n", "s:1: a capture's super size is a whole number from 0 to 16"},
        {"0 capture shot.png -1\n", "s:1: a capture's super size is a whole number from 0 to 16"},
        {"0 capture shot.png 1.5\n", "s:1: a capture's super size is a whole number from 0 to 16"},
        {"0 capture shot.png 2 3\n", "s:1: capture needs 1 numbers, not 2"},
        // Plain decimals only, and values a float can hold.
        {"0 touch-down 0x10 1 1\n", "s:1: '0x10' is not a number"},
        {"0 accel inf 0 0\n", "s:1: 'inf' is not a number"},
        {"0 accel 1e 0 0\n", "s:1: '1e' is not a number"},
        {"0 accel . 0 0\n", "s:1: '.' is not a number"},
        {"0 accel +-1 0 0\n", "s:1: '+-1' is not a number"},
        {"0 accel 1e39 0 0\n", "s:1: '1e39' is out of range"},
        {"0 accel 0 0 -1e300\n", "s:1: '-1e300' is out of range"},
        {"0 accel 3.4e38 -1.5E+2 .5\n1. quit\n+2 quit\n", ""},
        {"0x2 quit\n", "s:1: the line must start with a time in seconds (0 or more)"},
        // Lines: valid UTF-8 (overlong, surrogate and cut-off sequences are not), no NUL, at most 64 KiB.
        {"0 text \"\xc3\xa9\xe2\x98\x85\xf0\x9f\x98\x80\"\n", ""},
        {"0 text \"\xc3\"\n", "s:1: the line is not valid UTF-8"},
        {"0 text \"\xc0\xaf\"\n", "s:1: the line is not valid UTF-8"},
        {"0 text \"\xed\xa0\x80\"\n", "s:1: the line is not valid UTF-8"},
        {"0 text \"\xf4\x90\x80\x80\"\n", "s:1: the line is not valid UTF-8"},
        {"0 quit\n0 text \"\x80\"\n", "s:2: the line is not valid UTF-8"},
        {"# " + std::string(64 * 1024 - 2, 'x') + "\n0 quit\n", ""},
        {"# " + std::string(64 * 1024 - 1, 'x') + "\n", "s:1: the line is longer than 64 KiB"},
        {"0 quit\n" + std::string("0 text \"a") + '\0' + "b\"\n", "s:2: the line holds a NUL byte"},
    };
    for (const Case& c : cases)
    {
        std::vector<ScriptEvent> events;
        std::string error;
        const bool ok = ParseInputScript(c.text, "s", events, error);
        // Only the first 80 bytes are shown on failure, since two rows hold about 64 KiB.
        EXPECT_EQ(ok, c.error.empty()) << c.text.substr(0, 80);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
        if (!ok)
        {
            EXPECT_TRUE(events.empty());
        }
    }
    std::vector<ScriptEvent> events;
    std::string error;
    // The same vector serves the parses below, and index 0 is the newest script's first event each
    // time, so a parse must replace earlier contents, not append.
    ASSERT_TRUE(ParseInputScript("2 accel 0 -1 0.5\n3 text \"a \\\"b\\\"\"\n", "s", events, error));
    EXPECT_EQ(events[0].kind, ScriptEventKind::Accel);
    EXPECT_FLOAT_EQ(events[0].values[1], -1.0f);
    EXPECT_EQ(events[1].text, "a \"b\"");
    ASSERT_TRUE(ParseInputScript("1 key-down 304\n2 key-up 8\n", "s", events, error));
    EXPECT_EQ(events[0].kind, ScriptEventKind::KeyDown);
    EXPECT_EQ(events[0].keyCode, 304);
    EXPECT_EQ(events[1].kind, ScriptEventKind::KeyUp);
    EXPECT_EQ(events[1].keyCode, 8);
    // A capture keeps its file name in text and its super size in values[0].
    ASSERT_TRUE(ParseInputScript("1.5 capture shot.png 2\n", "s", events, error));
    EXPECT_EQ(events[0].kind, ScriptEventKind::Capture);
    EXPECT_EQ(events[0].seconds, 1.5);
    EXPECT_EQ(events[0].text, "shot.png");
    EXPECT_EQ(events[0].values[0], 2.0f);
    EXPECT_FALSE(LoadInputScript("/nonexistent/script", events, error));
    EXPECT_EQ(error, "cannot read the input script /nonexistent/script");
    // A folder is refused the same way, not read as an empty script.
    EXPECT_FALSE(LoadInputScript("/tmp", events, error));
    EXPECT_EQ(error, "cannot read the input script /tmp");
}

// Writes its callbacks into one line of text, so a test can compare a whole run with a single
// string. Each entry ends in @ and the number of link firings finished by then: tick@0 is logged
// inside the first firing, so the count rises only after the callback.
class Recorder : public KitApplicationDelegate
{
public:
    explicit Recorder(KitApplication& app) : m_App(app) {}
    // The comma operator logs first and then yields m_Launches, so a refused launch still shows up
    // in the text.
    bool DidFinishLaunching() override { return Log("launch"), m_Launches; }
    void DidBecomeActive() override
    {
        Log("active");
        // Activation comes again after a focus loss or a return from the background; this test
        // keeps those from posting a second start.
        if (!m_App.HasDisplayLink())
            m_App.PostToMainQueue(
                [this]
                {
                    Log("start");
                    m_App.CreateDisplayLink([this] { Log("tick"); });
                    // With an interval of 2 the link fires on every second refresh: 0, 2, 4.
                    m_App.SetDisplayLinkInterval(2);
                });
    }
    void WillResignActive() override { Log("resign"); }
    void DidEnterBackground() override { Log("background"); }
    void WillEnterForeground() override { Log("foreground"); }
    void DidReceiveMemoryWarning() override { Log("memory"); }
    void WillTerminate() override { Log("terminate"); }
    void TouchEvent(const KitTouch& touch, const uintptr_t*, size_t all) override
    {
        // The first number is the phase, the second how many touches were passed. touch3/2 is the
        // end of one of two fingers: the ending touch is still counted.
        Log("touch" + std::to_string(static_cast<int>(touch.phase)) + "/" + std::to_string(all));
    }
    void Acceleration(float, float, float) override { Log("accel"); }
    void Text(const std::string& text) override { Log("text:" + text); }
    void KeyState(int32_t code, bool down) override { Log("key" + std::to_string(code) + (down ? "+" : "-")); }
    void Capture(const std::string& name, int32_t superSize) override
    {
        Log("capture:" + name + "x" + std::to_string(superSize));
    }

    void Log(const std::string& what) { m_Events.push_back(what + "@" + std::to_string(m_App.LinkFirings())); }
    std::string Events() const
    {
        std::string all;
        for (const std::string& e : m_Events)
            all += (all.empty() ? "" : " ") + e;
        return all;
    }
    bool m_Launches = true;

private:
    KitApplication& m_App;
    std::vector<std::string> m_Events;
};

// Runs one script from launch to end and returns the Recorder's text. With the default firings of
// -1 the scripts here end by their own quit line; a limit of 3 or 0 ends the run after that many
// firings.
std::string RunScript(const char* script, int64_t firings = -1, bool launches = true, int* status = nullptr)
{
    KitApplicationOptions options;
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string does not allow.
    EXPECT_TRUE(ParseInputScript(script, "s", options.script, error)) << error;
    options.maximumLinkFirings = firings;
    KitApplication app(options);
    Recorder recorder(app);
    recorder.m_Launches = launches;
    const int result = app.Run(recorder);
    if (status != nullptr)
        *status = result;
    return recorder.Events();
}

TEST(KitApplication, RunLoopOrdersEventsQueueAndLinkOnTheSimulatedClock)
{
    // The link fires on refreshes 0, 2, 4 (every 1/30 s); 0.04 s and 0.05 s are both due at refresh 3
    // (0.05 s), 0.1 s at refresh 6, before its firing.
    EXPECT_EQ(RunScript("0.04 touch-down 3 1 1\n0.04 touch-down 4 1 1\n0.05 touch-up 3 1 1\n0.1 quit\n"),
              "launch@0 active@0 start@0 tick@0 tick@1 touch0/1@2 touch0/2@2 touch3/2@2 tick@2 terminate@3");
    // An empty script ends by the limit: ticks on refreshes 0, 2 and 4 bring the count to 3, and
    // no fourth is logged.
    EXPECT_EQ(RunScript("", 3), "launch@0 active@0 start@0 tick@0 tick@1 tick@2 terminate@3");
    // Keys reach the delegate in the script's order, at the refresh their time falls in.
    EXPECT_EQ(RunScript("0.04 key-down 27\n0.04 key-up 27\n0.1 key-down 276\n0.1 quit\n"),
              "launch@0 active@0 start@0 tick@0 tick@1 key27+@2 key27-@2 tick@2 key276+@3 terminate@3");
    EXPECT_EQ(RunScript("", 0), "launch@0 active@0 start@0 terminate@0");
}

// Events at time 0 come after the start the first activation posted, so none reaches an application
// still launching (where the engine would drop it).
TEST(KitApplication, BackgroundAndForegroundPassThroughTheInactiveState)
{
    // Going to the background from the active state logs resign first, and foreground is followed
    // by active. The second focus-out logs nothing, because the application is already inactive.
    // No tick appears: all lines are due at refresh 0 and quit ends the run before the link fires.
    EXPECT_EQ(RunScript("0 background\n0 foreground\n0 focus-out\n0 focus-out\n0 focus-in\n0 memory-warning\n"
                        "0 accel 0 0 1\n0 text \"hi\"\n0 capture shot.png 2\n0 quit\n"),
              "launch@0 active@0 start@0 resign@0 background@0 foreground@0 active@0 resign@0 active@0 memory@0 "
              "accel@0 text:hi@0 capture:shot.pngx2@0 terminate@0");
}

// With both display variables cleared, the window request must fall back to a run that still fires
// its link and ends with status 0.
TEST(KitApplication, WindowRequestWithoutADisplayRunsHeadless)
{
    // Copies are needed: the pointers from getenv may no longer be valid once the variables are
    // removed.
    const std::string display = getenv("DISPLAY") != nullptr ? getenv("DISPLAY") : "";
    const std::string wayland = getenv("WAYLAND_DISPLAY") != nullptr ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    KitApplicationOptions options;
    options.window = true;
    options.maximumLinkFirings = 2;
    KitApplication app(options);
    EXPECT_FALSE(app.HasWindow());
    EXPECT_FALSE(HasDesktopDisplay());
    Recorder recorder(app);
    EXPECT_EQ(app.Run(recorder), 0);
    EXPECT_EQ(app.LinkFirings(), 2);
    // The checks above are all EXPECT, so a failing one does not return early and skip this
    // restoring. A variable that was set but empty stays unset, which HasDesktopDisplay treats
    // alike.
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty())
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

// Queues a made-up key event for the next PollEvents. The union shares its type with
// event.key.type, so the one assignment also tells TranslateKeyState a press from a release.
void PushKey(SDL_Keycode code, uint16_t modifiers = KMOD_NONE, uint8_t repeat = 0, uint32_t type = SDL_KEYDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
}

// Pushes SDL events at a window on the dummy driver and compares what PollEvents returns. The
// steps build on each other: the resize stays in force for the later width check, and the
// clipboard text is replaced near the end.
TEST(KitWindow, KeysClipboardAndResizesBecomeKitEvents)
{
    // Set before opening: OpenKitWindow refuses a driver that is neither x11 nor wayland unless
    // this variable is set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<KitWindow> window = OpenKitWindow(640, 480, "test");
    ASSERT_NE(window, nullptr);
    std::vector<ScriptEvent> events;
    window->PollEvents(0.0, events); // whatever the window's creation queued
    events.clear();

    ASSERT_EQ(SDL_SetClipboardText("pasted"), 0);
    // The seven key events give five results: one for each return key, two for escape, one for the
    // first Ctrl+V, and none for a, plain v or the repeat. Resize and finger add one each, seven
    // in all.
    PushKey(SDLK_RETURN);
    PushKey(SDLK_KP_ENTER);
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_a);                // other keys arrive as text input, not as keys
    PushKey(SDLK_v);                // v without Ctrl is typing
    PushKey(SDLK_v, KMOD_LCTRL);    // paste
    PushKey(SDLK_v, KMOD_RCTRL, 1); // a held Ctrl+V pastes once
    // Queued before the finger, which is therefore scaled by 480 x 640: 0.5 * 480 = 240 and 0.25 *
    // 640 = 160. The opening size would give 320 and 120.
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 480;
    resize.window.data2 = 640;
    SDL_PushEvent(&resize);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    window->PollEvents(1.0, events);

    using Kind = ScriptEventKind;
    // Escape is the keyboard's escape and, as a key the game reads, key 27 of the engine's input.
    const Kind expected[] = {Kind::KeyReturn, Kind::KeyReturn, Kind::KeyEscape, Kind::KeyDown,
                             Kind::Paste,     Kind::Resize,    Kind::TouchDown};
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].kind, expected[i]) << i;
    EXPECT_EQ(events[3].keyCode, 27);
    EXPECT_EQ(events[4].text, "pasted");
    EXPECT_EQ(events[5].values[0], 480.0f);
    EXPECT_EQ(events[5].values[1], 640.0f);
    // Touches are normalised to the window: after the resize they scale to its new size.
    EXPECT_EQ(events[6].values[0], 240.0f);
    EXPECT_EQ(events[6].values[1], 160.0f);

    // The game's keys by the engine's codes (backspace 8, escape 27, K 107, the arrows up 273, down
    // 274, right 275, left 276, left shift 304), pressed and released; a held key's repeat is no
    // new press, and keys the game does not read give nothing.
    struct KeyCase
    {
        SDL_Keycode sdl;
        int32_t code;
    };
    // Escape is not in this table: its presses also yield KeyEscape, so the count of two per key
    // would not hold.
    const KeyCase keys[] = {{SDLK_BACKSPACE, 8}, {SDLK_k, 107},    {SDLK_UP, 273},    {SDLK_DOWN, 274},
                            {SDLK_RIGHT, 275},   {SDLK_LEFT, 276}, {SDLK_LSHIFT, 304}};
    for (const KeyCase& key : keys)
    {
        PushKey(key.sdl);
        PushKey(key.sdl, KMOD_NONE, 1);
        PushKey(key.sdl, KMOD_NONE, 0, SDL_KEYUP);
        events.clear();
        window->PollEvents(1.5, events);
        ASSERT_EQ(events.size(), 2u) << key.code;
        EXPECT_EQ(events[0].kind, Kind::KeyDown) << key.code;
        EXPECT_EQ(events[0].keyCode, key.code);
        EXPECT_EQ(events[1].kind, Kind::KeyUp) << key.code;
        EXPECT_EQ(events[1].keyCode, key.code);
    }
    // Right shift has no entry beside left shift, and the release of an unlisted key is as silent
    // as its press.
    PushKey(SDLK_RSHIFT);
    PushKey(SDLK_j, KMOD_NONE, 0, SDL_KEYUP);
    events.clear();
    window->PollEvents(1.6, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(window->Width(), 480);

    // An empty clipboard pastes nothing.
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    // The same press pasted above; here only the empty text makes TranslateKey return false.
    PushKey(SDLK_v, KMOD_LCTRL);
    events.clear();
    window->PollEvents(2.0, events);
    EXPECT_TRUE(events.empty());

    EXPECT_FALSE(SDL_IsTextInputActive()) << "text input starts off";
    window->SetTextInputActive(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    window->SetTextInputActive(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Destroying the window also gives back its video reference. Removing the variable then keeps
    // the dummy choice from later tests in this process.
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
}

// A delegate that refuses to launch gets no activation and no termination callback. A move or an
// end for a finger that never went down does not reach TouchEvent.
TEST(KitApplication, FailedLaunchEndsWithStatusOneAndMovesForUnknownFingersAreDropped)
{
    // Starts at 0 so that the 1 below can only come from Run.
    int status = 0;
    EXPECT_EQ(RunScript("0 quit\n", -1, false, &status), "launch@0");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(RunScript("0 touch-move 9 1 1\n0 touch-up 9 1 1\n0 quit\n"), "launch@0 active@0 start@0 terminate@0");
}
} // namespace
