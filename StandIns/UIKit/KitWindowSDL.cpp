// SDL2 stays inside this file: the window, its event translation and the refresh pacing.
#include "StandIns/UIKit/KitWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The mouse acts as one finger with an id no touch screen uses.
const int32_t kMouseFinger = 1000000;

// Turns SDL's event queue into the kit's ScriptEvents and paces a refresh of 60 per second for one
// window. PollEvents offers each SDL event to Translate and each key press or release also to
// TranslateKeyState, so one event can yield none, one or two results. A resize stores the new size
// that later finger positions are scaled by, so queue order matters. The object owns the SDL
// window and one reference on the video subsystem; OpenKitWindow takes both before construction
// and the destructor gives them back.
class SDLKitWindow : public KitWindow
{
public:
    SDLKitWindow(SDL_Window* window, int32_t width, int32_t height)
        : m_Window(window), m_Width(width), m_Height(height), m_Start(SDL_GetTicks64())
    {
        // Text input starts off: the keyboard turns it on while a text field is being edited.
        SDL_StopTextInput();
    }
    ~SDLKitWindow() override
    {
        // The window goes first, while the video subsystem it belongs to still runs.
        SDL_DestroyWindow(m_Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Appends to the vector without clearing it, and stamps everything drained in this call with
    // the same time. Escape is the key that gives two entries for one press: KeyEscape, then
    // KeyDown with code 27.
    void PollEvents(double now, std::vector<ScriptEvent>& events) override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            ScriptEvent out;
            out.seconds = now;
            if (Translate(event, out))
                events.push_back(out);
            // The keys the game reads by code also reach the engine's input, beside what the
            // keyboard makes of them.
            ScriptEvent key;
            key.seconds = now;
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && TranslateKeyState(event.key, key))
                events.push_back(key);
        }
    }

    void WaitForRefresh(int64_t refresh) override
    {
        // Due times are counted from m_Start and not from the previous refresh, so the rounding of
        // the division does not add up: refresh 1 is due after 16 ms, 2 after 33, 3 after 50 and
        // 60 after 1000.
        const uint64_t due = m_Start + static_cast<uint64_t>(refresh) * 1000 / 60;
        const uint64_t current = SDL_GetTicks64();
        // A late caller does not sleep, so delayed refreshes follow each other at once until the
        // schedule is met again. The test also keeps the unsigned subtraction from wrapping.
        if (due > current)
            SDL_Delay(static_cast<uint32_t>(due - current));
    }

    int32_t Width() const override { return m_Width; }
    int32_t Height() const override { return m_Height; }

    void SetTextInputActive(bool active) override
    {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    void* NativeHandle() const override { return m_Window; }

private:
    bool Translate(const SDL_Event& event, ScriptEvent& out)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            out.kind = ScriptEventKind::Quit;
            return true;
        case SDL_APP_LOWMEMORY:
            out.kind = ScriptEventKind::MemoryWarning;
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.kind = ScriptEventKind::FocusOut;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.kind = ScriptEventKind::FocusIn;
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
                out.kind = ScriptEventKind::Background;
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                out.kind = ScriptEventKind::Foreground;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A size of zero or less must not replace the stored one: it would put every later
                // finger at 0 or below.
                if (event.window.data1 <= 0 || event.window.data2 <= 0)
                    return false;
                // Touches are normalised to the window: the new size scales them from now on.
                m_Width = event.window.data1;
                m_Height = event.window.data2;
                out.kind = ScriptEventKind::Resize;
                out.values[0] = static_cast<float>(m_Width);
                out.values[1] = static_cast<float>(m_Height);
                return true;
            default:
                return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as mouse input under SDL_TOUCH_MOUSEID. Those copies are
            // dropped because the finger cases already deliver the touch, which would otherwise
            // arrive twice under two ids.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                return false;
            out.kind = event.type == SDL_MOUSEBUTTONDOWN ? ScriptEventKind::TouchDown : ScriptEventKind::TouchUp;
            return Point(out, kMouseFinger, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, so plain hovering gives no moves
            // for a finger that is not down.
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0 || event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            out.kind = ScriptEventKind::TouchMove;
            return Point(out, kMouseFinger, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.kind = event.type == SDL_FINGERDOWN ? ScriptEventKind::TouchDown
                       : event.type == SDL_FINGERUP ? ScriptEventKind::TouchUp
                                                    : ScriptEventKind::TouchMove;
            // Touch coordinates are normalised to the window.
            return Point(out, static_cast<int32_t>(event.tfinger.fingerId & 0xFFFFF),
                         event.tfinger.x * static_cast<float>(m_Width), event.tfinger.y * static_cast<float>(m_Height));
        case SDL_KEYDOWN:
            return TranslateKey(event.key, out);
        case SDL_TEXTINPUT:
            out.kind = ScriptEventKind::Text;
            out.text = event.text.text;
            return true;
        default:
            return false;
        }
    }

    static bool TranslateKey(const SDL_KeyboardEvent& key, ScriptEvent& out)
    {
        const SDL_Keycode code = key.keysym.sym;
        if (code == SDLK_RETURN || code == SDLK_KP_ENTER)
        {
            out.kind = ScriptEventKind::KeyReturn;
            return true;
        }
        if (code == SDLK_ESCAPE)
        {
            out.kind = ScriptEventKind::KeyEscape;
            return true;
        }
        // The repeat test makes a held Ctrl+V paste once, and KMOD_CTRL matches either Ctrl key.
        // Return and escape above have no such test, so they repeat while held.
        if (code == SDLK_v && (key.keysym.mod & KMOD_CTRL) != 0 && key.repeat == 0)
        {
            char* text = SDL_GetClipboardText();
            // The string has to be freed on both outcomes, so whether it had content is remembered
            // first. An empty or missing text gives no Paste event.
            const bool any = text != nullptr && text[0] != '\0';
            if (any)
            {
                out.kind = ScriptEventKind::Paste;
                out.text = text;
            }
            SDL_free(text);
            return any;
        }
        return false;
    }

    // Escape, backspace, the arrows, K and left shift by the engine's key codes; a held key's repeats
    // are not new presses.
    static bool TranslateKeyState(const SDL_KeyboardEvent& key, ScriptEvent& out)
    {
        struct KeyCode
        {
            SDL_Keycode sdl;
            int32_t engine;
        };
        static const KeyCode kKeyCodes[] = {
            {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8}, {SDLK_UP, 273}, {SDLK_DOWN, 274},
            {SDLK_RIGHT, 275}, {SDLK_LEFT, 276},    {SDLK_k, 107},  {SDLK_LSHIFT, 304},
        };
        if (key.repeat != 0)
            return false;
        // A key outside the table gives no event: right shift, for one, does not match the left
        // shift entry.
        for (const KeyCode& code : kKeyCodes)
            if (code.sdl == key.keysym.sym)
            {
                out.kind = key.type == SDL_KEYDOWN ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
                out.keyCode = code.engine;
                return true;
            }
        return false;
    }

    // Returns true in every case so that Translate can end a touch case with it; the caller sets
    // the kind.
    static bool Point(ScriptEvent& out, int32_t finger, float x, float y)
    {
        out.touchId = finger;
        out.values[0] = x;
        out.values[1] = y;
        return true;
    }

    SDL_Window* m_Window;
    int32_t m_Width;
    int32_t m_Height;
    // Milliseconds from SDL_GetTicks64 at construction: the due time of refresh 0.
    uint64_t m_Start;
};
} // namespace

// Looks only at the environment and contacts no server, so true does not promise that
// OpenKitWindow succeeds. A variable set to an empty string counts as unset.
bool HasDesktopDisplay()
{
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// Returns null after a failure, having printed the reason and given back any video reference it
// took. On success that reference passes to the SDLKitWindow, whose destructor releases it.
std::unique_ptr<KitWindow> OpenKitWindow(int32_t width, int32_t height, const char* title)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        printf("No window: %s\n", SDL_GetError());
        return nullptr;
    }
    // With no server answering at DISPLAY, SDL falls back to a driver that shows nothing (offscreen):
    // that is no window. A driver chosen on purpose through SDL_VIDEODRIVER is taken as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as no choice. With "dummy" set there the window is created;
    // the same driver without the variable is refused.
    if ((chosen == nullptr || chosen[0] == '\0') && driver != nullptr && strcmp(driver, "x11") != 0 &&
        strcmp(driver, "wayland") != 0)
    {
        printf("No window: no display server answers (SDL offers only its '%s' driver); running headless.\n", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
    {
        printf("No window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SDLKitWindow>(window, width, height);
}
