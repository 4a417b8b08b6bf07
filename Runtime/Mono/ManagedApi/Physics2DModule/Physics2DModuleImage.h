#pragma once
// The 2D physics module's image "OrvixEngine.Physics2DModule.dll": queries and their records,
// bodies, colliders, joints and the collision record of the 2D collision messages.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kPhysics2DModuleImage = "OrvixEngine.Physics2DModule.dll";

KestromImage* Physics2DModuleImage();
