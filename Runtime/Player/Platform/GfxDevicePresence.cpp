// The installed graphics-device query.
#include "Runtime/Player/Platform/GfxDevicePresence.h"

// PlayerHasGfxDevice answers by calling the query held in this process-wide pointer; while it is
// null the answer is false.
static GfxDevicePresenceQuery s_Query = nullptr;

bool PlayerHasGfxDevice()
{
    return s_Query != nullptr && s_Query();
}

GfxDevicePresenceQuery SetGfxDevicePresenceQuery(GfxDevicePresenceQuery query)
{
    GfxDevicePresenceQuery previous = s_Query;
    s_Query = query;
    return previous;
}
