#pragma once
// The Game Center module's native side: the internal calls of the managed GameCenterPlatform and
// GcLeaderboard classes, and the module registration that installs the per-frame Game Center step.
#include "Platforms/iPhone/GameCenter/GameCenterBridge.h"

// Called by the launch's registration of every internal call.
void RegisterGameCenterInternalCalls();
// Called by the registration of the statically linked modules.
void RegisterGameCenterModule();

// The managed GcLeaderboard's native-record field: a new record replaces (and frees) the one it
// held, so repeated score loads of one leaderboard keep one record; null frees and clears it.
void GcLeaderboardReplaceRecord(GcLeaderboardRecord*& field, GcLeaderboardRecord* record);
