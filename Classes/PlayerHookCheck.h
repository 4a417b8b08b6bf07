#pragma once
// The player's check of the hook catalogue, made twice in a run: once its modules are installed and
// again once the shell's launch installed its parts. Both stop the run the same way.

enum PlayerHookStage
{
    kPlayerHooksModulesInstalled,
    kPlayerHooksLaunched,
};

// Logs "Start-up stopped: ..." naming every hook the player requires by this stage that is still
// empty (what scripting needs too when the bundle has "Data/Managed"); true when none is. `listAbsentOptional` prints
// the absent ones the player never requires.
bool CheckPlayerHooks(PlayerHookStage stage, bool listAbsentOptional = false);
