#pragma once
// How the player ends the process on a fatal start-up condition. The handler
// can be replaced, so that tests observe the request instead of exiting.

typedef void (*PlayerExitHandler)(int status);

// Calls the installed handler, or exits the process with the status.
void ExitPlayer(int status);
// Null restores the process exit. Returns the previous handler.
PlayerExitHandler SetPlayerExitHandler(PlayerExitHandler handler);
