#pragma once
// The game's assembly, "Assembly-Game.dll": every class of the game's scripts.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kGameImage = "Assembly-Game.dll";

KestromImage* GameImage();
