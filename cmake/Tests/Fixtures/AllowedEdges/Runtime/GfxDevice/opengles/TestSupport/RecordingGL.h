#pragma once
// Test support may use what the backend's tests use.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
