// A module that draws through both backends: both includes go sideways.
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
