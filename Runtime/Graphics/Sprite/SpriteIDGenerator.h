#pragma once
// The pool of sprite IDs: render nodes carry a sprite's ID as their geometry
// identity. Main thread only (IDs move at awake and at destruction).
#include "Runtime/Core/Utilities/IndexPool.h"

IndexPool& GetSpriteIDGenerator();
