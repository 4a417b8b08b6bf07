#pragma once
// L02's hint: the prefab "Hint Popup" in the shared assets, a canvas over the level whose two panels
// a timed popup opens, holds and closes: a band across the middle and a dot on it where the cut goes.
#include <cstdint>

class GameObject;
namespace DemoAuthoring
{
class DemoFile;
}

// Written into the shared assets at local IDs from kHintPopupLocalID to kHintPopupLocalID +
// kHintPopupObjectCount - 1; the prefab's root game object, or null when a script's instance could not
// be made. Needs a stored-field session.
GameObject* AddHintPopupPrefab(DemoAuthoring::DemoFile& sharedAssets);

const int64_t kHintPopupLocalID = 1400, kHintPopupObjectCount = 40;
