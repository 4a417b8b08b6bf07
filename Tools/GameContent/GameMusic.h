#pragma once
// The music object: "Music", an audio source and the persistent sound that keeps it across scene
// loads and silences it whenever a level starts loading.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// At local IDs from firstID to firstID + 3. Needs a stored-field session.
bool AddMusicObject(DemoAuthoring::DemoFile& level, int64_t firstID);
