#pragma once
// The pause screen's animator controller "Pause Screen": the screen stays open until the trigger
// its controller sets on Resume, then its panel shrinks away and the clip's last event calls the
// controller's Close, which takes the screen down.
#include <cstdint>

class AnimatorController;

namespace DemoAuthoring
{
class DemoFile;

// The controller and its clips "Pause Open" and "Pause Closing", written into the level at firstID
// (controller) and the two IDs after it; null (logged) when they could not be made.
AnimatorController* AddPauseClosingController(DemoFile& level, int64_t firstID);
} // namespace DemoAuthoring
