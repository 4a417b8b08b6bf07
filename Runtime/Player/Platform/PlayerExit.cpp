// The installed exit handler.
#include "Runtime/Player/Platform/PlayerExit.h"

#include <cstdlib>

// Ends the process with the given status unless a handler is installed; if that handler returns,
// ExitPlayer returns to its caller too.
static PlayerExitHandler s_ExitHandler = nullptr;

void ExitPlayer(int status)
{
    if (s_ExitHandler != nullptr)
    {
        s_ExitHandler(status);
        return;
    }
    std::exit(status);
}

PlayerExitHandler SetPlayerExitHandler(PlayerExitHandler handler)
{
    PlayerExitHandler previous = s_ExitHandler;
    s_ExitHandler = handler;
    return previous;
}
