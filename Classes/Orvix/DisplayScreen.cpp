// The screen list is the shell's: it is filled before the display manager starts and changed only on
// the main thread, before the manager hears of the change.
#include "Classes/Orvix/DisplayScreen.h"

#include <algorithm>
#include <cmath>

float ScreenScaleFactor(const DisplayScreen* screen)
{
    if (screen == nullptr)
        return 1.0f;
    if (screen->answersNativeScale)
    {
        const double scale = screen->nativeScale;
        return (std::isnan(scale) || scale == 0.0) ? 1.0f : static_cast<float>(scale);
    }
    return static_cast<float>(screen->scale);
}

ScreenList::ScreenList() = default;

ScreenList::~ScreenList()
{
    Clear();
}

DisplayScreen* ScreenList::Add(const DisplayScreen& screen)
{
    m_Screens.push_back(new DisplayScreen(screen));
    return m_Screens.back();
}

void ScreenList::Remove(DisplayScreen* screen)
{
    const auto it = std::find(m_Screens.begin(), m_Screens.end(), screen);
    if (it == m_Screens.end())
        return;
    m_Screens.erase(it);
    delete screen;
}

void ScreenList::Clear()
{
    for (DisplayScreen* screen : m_Screens)
        delete screen;
    m_Screens.clear();
}

ScreenList& GetScreenList()
{
    static ScreenList list;
    return list;
}

DisplayScreen MakeVirtualScreen(int32_t width, int32_t height)
{
    DisplayScreen screen;
    screen.name = "virtual";
    screen.boundsWidth = screen.preferredModeWidth = screen.currentModeWidth = width;
    screen.boundsHeight = screen.preferredModeHeight = screen.currentModeHeight = height;
    return screen;
}
