#pragma once
// The game plugins' assembly, "GamePlugins.dll": the tweening engine and its helpers.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kGamePluginsImage = "GamePlugins.dll";

KestromImage* GamePluginsImage();
