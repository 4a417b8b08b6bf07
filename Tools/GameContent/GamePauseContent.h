#pragma once
// Every level's pause: a "Pause Button" canvas at the top right whose button shows the "Pause
// Screen", a canvas kept inactive until then, whose `PauseController` stops time, sound and the
// cut's input while it is shown; its buttons resume, restart the level or go back to the chapter
// map (as the back key does), and its `VolumeToggle` mutes and unmutes the game.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// At local IDs 7000 to 8999 of the level. Needs a stored-field session.
bool AddPauseScreens(DemoAuthoring::DemoFile& level, int32_t sharedFile);
