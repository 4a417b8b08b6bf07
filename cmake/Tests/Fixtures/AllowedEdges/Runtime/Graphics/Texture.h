#pragma once
// Above the device core.
#include "Runtime/GfxDevice/GfxDevice.h"
