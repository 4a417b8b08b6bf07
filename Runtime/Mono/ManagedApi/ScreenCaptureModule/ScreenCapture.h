#pragma once
// OrvixEngine.ScreenCapture, in its own image "OrvixEngine.ScreenCaptureModule.dll": a script asks
// for the frame being made to be stored as an image file. The engine takes the shot once the frame
// is rendered and writes it on a thread; nothing reports completion.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

static const char* const kScreenCaptureModuleImage = "OrvixEngine.ScreenCaptureModule.dll";

KestromImage* ScreenCaptureModuleImage();

namespace OrvixEngine
{
struct ScreenCapture : KestromObject
{
    static KestromClass* ManagedClass();

    // The name is taken under the persistent data folder; the super size (0 to 16) multiplies
    // the resolution. A later call in the same frame replaces the request.
    static void CaptureScreenshot(KestromString* filename, int32_t superSize);
    static void CaptureScreenshot(KestromString* filename) { CaptureScreenshot(filename, 0); }
};
} // namespace OrvixEngine
