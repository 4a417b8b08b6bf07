// SDL's game controllers as extended gamepads, start as the pause button. SDL's stick y grows
// downwards, the platform's upwards. Motion profiles are not offered (no gyroscope here).
// The list changes only on SDL's device-added and device-removed events; a frame with no controller
// asks SDL nothing (SDL's update polls the device monitor with a system call), and looks for new
// devices at most once a second when no window's event pump does it.
#include "Platforms/iPhone/Input/GameControllerKit.h"

#include <SDL.h>
#include <atomic>
#include <vector>

namespace
{
GameControllerKitLoader s_Loader = nullptr;

float StickValue(Sint16 raw)
{
    const float value = static_cast<float>(raw) / 32767.0f;
    return value < -1.0f ? -1.0f : value;
}

ControllerButton Button(SDL_GameController* pad, SDL_GameControllerButton button)
{
    const bool pressed = SDL_GameControllerGetButton(pad, button) != 0;
    return ControllerButton{pressed, pressed ? 1.0f : 0.0f};
}

// Triggers are analog; they count as pressed past half their travel (the platform's threshold is
// its own and not published).
ControllerButton Trigger(SDL_GameController* pad, SDL_GameControllerAxis axis)
{
    const float value = StickValue(SDL_GameControllerGetAxis(pad, axis));
    const float clamped = value < 0.0f ? 0.0f : value;
    return ControllerButton{clamped > 0.5f, clamped};
}

struct OpenPad
{
    SDL_GameController* pad;
    SDL_JoystickID id;
    bool startWasDown;
    GameController* state;
};

class GameControllerKitSDL : public GameControllerKit
{
public:
    GameControllerKitSDL()
    {
        m_Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (m_Started)
            SDL_AddEventWatch(&WatchDevices, this);
    }
    ~GameControllerKitSDL() override
    {
        for (OpenPad& pad : m_Pads)
            Close(pad);
        if (m_Started)
        {
            SDL_DelEventWatch(&WatchDevices, this);
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    }

    bool IsStarted() const { return m_Started; }

    void Refresh() override
    {
        // With controllers open their state must be read anyway, and that update also finds new
        // devices; without, a look once a second is enough to notice one being plugged in.
        const uint64_t now = SDL_GetTicks64();
        if (!m_Pads.empty() || now >= m_NextDeviceLook)
        {
            SDL_GameControllerUpdate();
            m_NextDeviceLook = now + kDeviceLookMilliseconds;
        }
        if (m_DevicesChanged.exchange(false, std::memory_order_acquire))
            UpdateList();
        for (OpenPad& pad : m_Pads)
            Read(pad);
    }

    size_t GetCount() const override { return m_Pads.size(); }
    GameController* Get(size_t index) override { return index < m_Pads.size() ? m_Pads[index].state : nullptr; }

private:
    static constexpr uint64_t kDeviceLookMilliseconds = 1000;

    // Event watches run on the thread that pumps or pushes the event.
    static int SDLCALL WatchDevices(void* self, SDL_Event* event)
    {
        if (event->type == SDL_CONTROLLERDEVICEADDED || event->type == SDL_CONTROLLERDEVICEREMOVED ||
            event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED)
            static_cast<GameControllerKitSDL*>(self)->m_DevicesChanged.store(true, std::memory_order_release);
        return 1;
    }

    void UpdateList()
    {
        // Detached controllers leave the list; later ones move up.
        for (size_t i = 0; i < m_Pads.size();)
        {
            if (SDL_GameControllerGetAttached(m_Pads[i].pad))
                ++i;
            else
            {
                Close(m_Pads[i]);
                m_Pads.erase(m_Pads.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i)
        {
            if (!SDL_IsGameController(i) || IsOpen(SDL_JoystickGetDeviceInstanceID(i)))
                continue;
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
                m_Pads.push_back(OpenPad{pad, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), false,
                                         new GameController()});
        }
    }

    bool IsOpen(SDL_JoystickID id) const
    {
        for (const OpenPad& pad : m_Pads)
            if (pad.id == id)
                return true;
        return false;
    }

    static void Close(OpenPad& pad)
    {
        SDL_GameControllerClose(pad.pad);
        delete pad.state;
    }

    static void Read(OpenPad& open)
    {
        SDL_GameController* pad = open.pad;
        GameController& c = *open.state;
        c.extended = true;
        c.leftStickX = StickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        c.leftStickY = -StickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        c.rightStickX = StickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
        c.rightStickY = -StickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
        c.dpadUp = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
        c.dpadRight = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        c.dpadDown = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        c.dpadLeft = Button(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        c.dpadX = c.dpadRight.value - c.dpadLeft.value;
        c.dpadY = c.dpadUp.value - c.dpadDown.value;
        c.leftShoulder = Button(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        c.rightShoulder = Button(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        c.leftTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        c.rightTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        c.buttonY = Button(pad, SDL_CONTROLLER_BUTTON_Y);
        c.buttonB = Button(pad, SDL_CONTROLLER_BUTTON_B);
        c.buttonA = Button(pad, SDL_CONTROLLER_BUTTON_A);
        c.buttonX = Button(pad, SDL_CONTROLLER_BUTTON_X);
        const bool startDown = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0;
        if (startDown && !open.startWasDown && c.pauseHandler != nullptr)
            c.pauseHandler(&c);
        open.startWasDown = startDown;
    }

    bool m_Started = false;
    // The first refresh builds the list from what is attached at start.
    std::atomic<bool> m_DevicesChanged{true};
    uint64_t m_NextDeviceLook = 0;
    std::vector<OpenPad> m_Pads;
};
} // namespace

GameControllerKitLoader SetGameControllerKitLoader(GameControllerKitLoader loader)
{
    GameControllerKitLoader previous = s_Loader;
    s_Loader = loader;
    return previous;
}

GameControllerKit* LoadGameControllerKit()
{
    if (s_Loader != nullptr)
        return s_Loader();
    GameControllerKitSDL* kit = new GameControllerKitSDL();
    if (!kit->IsStarted())
    {
        delete kit;
        return nullptr;
    }
    return kit;
}
