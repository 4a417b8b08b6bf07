// The tests reach what their library reaches, run the backend under the threaded device and include
// their own helpers.
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestHelpers.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
