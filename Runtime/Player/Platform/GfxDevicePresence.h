#pragma once
// Whether a graphics device exists, for the player code below the graphics
// layer. The graphics layer installs the query; until then there is none.

typedef bool (*GfxDevicePresenceQuery)();

bool PlayerHasGfxDevice();
// Null restores "no device". Returns the previous query.
GfxDevicePresenceQuery SetGfxDevicePresenceQuery(GfxDevicePresenceQuery query);
