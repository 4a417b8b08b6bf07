#pragma once
// The threaded device.
#include "Runtime/Graphics/Texture.h"
