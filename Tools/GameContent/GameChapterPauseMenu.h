#pragma once
// The chapter screen's menu: a "Menu" button at the top right shows the inactive "Pause Menu"
// canvas, whose `PauseMenu` offers resume and three links, each behind the grown-up gate; the back
// key closes it unless the gate is open.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// At local IDs 9000 to 9999 of the chapter screen's file. Needs a stored-field session.
bool AddChapterPauseMenu(DemoAuthoring::DemoFile& file, int32_t sharedFile);
