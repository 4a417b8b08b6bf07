// The installed frame services.
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

static PlayerFrameServices s_PlayerFrameServices;

PlayerFrameServices& GetPlayerFrameServices()
{
    return s_PlayerFrameServices;
}

void ResetPlayerFrameServices()
{
    s_PlayerFrameServices = PlayerFrameServices();
}
