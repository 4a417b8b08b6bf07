#pragma once
// L05's traveller: a round character on the floor at the left with its `StateMover`, body, animator
// (the controller "Traveller": triggers "on" and "off", states idle, walk, wait and finish) and a
// reward display showing the selected record; and its path, waypoints 0 to 3 along the floor, the
// third watching the area where the cancelling half lies. It waits while a piece blocks the way,
// walks to the last waypoint once the way is clear, and its finish completes the level.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// At local IDs from firstID to firstID + 99. Needs a stored-field session; false (said why) when a
// script's instance or the controller could not be made.
bool AddTraveller(DemoAuthoring::DemoFile& level, int32_t sharedFile, int64_t firstID);
