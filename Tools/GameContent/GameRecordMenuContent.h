#pragma once
// L05's record menu: a "Records" button at the top left shows the inactive "Record Menu" canvas,
// whose `RecordPreview` plays its legacy "Open" clip (the panel growing from nothing) and whose
// `RecordMenu` row holds four item slots, one per record of the catalogue (the fourth hidden);
// locked records show the white dot. The back key or a press outside the panel closes it.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;
}

// At local IDs 9000 to 9999 of the level. Needs a stored-field session.
bool AddRecordMenu(DemoAuthoring::DemoFile& level, int32_t sharedFile);
