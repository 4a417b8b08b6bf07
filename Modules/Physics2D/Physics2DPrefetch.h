#pragma once
// Asks for the cache line at the address: the solver's own request, for the module's loops that
// walk components, game objects and transforms a few entries ahead.
#include "Modules/Physics2D/Solver/Common/b2Prefetch.h"

inline void Physics2DPrefetchLine(const void* address)
{
    b2PrefetchLine(address);
}
