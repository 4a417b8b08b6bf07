// The proxy-volume hooks, empty until the lighting side sets them.
#include "Runtime/Graphics/Camera/RenderLoops/LPPVHooks.h"

static LPPVHooks s_LPPVHooks;

const LPPVHooks& GetLPPVHooks()
{
    return s_LPPVHooks;
}

LPPVHooks SetLPPVHooks(const LPPVHooks& hooks)
{
    const LPPVHooks previous = s_LPPVHooks;
    s_LPPVHooks = hooks;
    return previous;
}
