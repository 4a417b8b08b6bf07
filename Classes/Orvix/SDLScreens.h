#pragma once
// The window system's displays as screens (SDL2, whose headers stay in this library): the list is
// filled main display first, display changes are found by polling once a frame, and a secondary
// screen's window is a borderless one covering that display.
#include "Classes/Orvix/DisplayScreen.h"

class DisplayManager;

// Adds one screen per display, the primary first. startVideo: start the video subsystem when the
// application kit has not (tests with SDL's dummy driver). False, with the list untouched, when no
// video subsystem runs.
bool FillScreenListFromSDL(ScreenList& list, bool startVideo);
// Displays that appeared are registered with the manager, ones that went away are disconnected
// and removed from the list.
void PollSDLScreenChanges(ScreenList& list, DisplayManager& manager);
// The manager's window hooks over SDL windows.
void InstallSDLDisplayWindows();
// Ends the video subsystem this file started.
void StopSDLScreens();
