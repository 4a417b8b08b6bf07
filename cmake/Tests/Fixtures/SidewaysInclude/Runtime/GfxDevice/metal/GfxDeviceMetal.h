#pragma once
// The other backend.
#include "Runtime/GfxDevice/GfxDevice.h"
