#pragma once
// One backend.
#include "Runtime/GfxDevice/GfxDevice.h"
