#pragma once
// The screens the game can show on, main first. On a desktop they are the window system's displays;
// headless there is one virtual screen of the size given at start; tests add their own. Sizes of the
// bounds are in points, modes in pixels.
#include <cstdint>
#include <string>
#include <vector>

struct DisplayScreen
{
    std::string name;
    double boundsWidth = 0.0, boundsHeight = 0.0;
    double scale = 1.0;
    // Screens that do not answer a native scale use scale.
    bool answersNativeScale = false;
    double nativeScale = 0.0;
    double preferredModeWidth = 0.0, preferredModeHeight = 0.0;
    double currentModeWidth = 0.0, currentModeHeight = 0.0;
    int32_t overscanCompensation = 0;
    // The window system's index of the display; -1 for virtual and injected screens.
    int32_t platformIndex = -1;
};

// Pixels per point: the native scale when the screen answers it (1.0 for NaN or 0), else scale.
float ScreenScaleFactor(const DisplayScreen* screen);

// The platform's screen list. Screens are owned by the list and keep their address while listed.
class ScreenList
{
public:
    ScreenList();
    ~ScreenList();
    DisplayScreen* MainScreen() const { return m_Screens.empty() ? nullptr : m_Screens.front(); }
    const std::vector<DisplayScreen*>& Screens() const { return m_Screens; }
    // A new screen at the end; the first one added is the main screen.
    DisplayScreen* Add(const DisplayScreen& screen);
    // Removes and frees it (after the display manager has let go of it).
    void Remove(DisplayScreen* screen);
    void Clear();

private:
    std::vector<DisplayScreen*> m_Screens;
};
ScreenList& GetScreenList();

// The headless screen: one virtual screen of this pixel size at scale 1.
DisplayScreen MakeVirtualScreen(int32_t width, int32_t height);
