// The screen capture's one call into the engine, and its image.
#include "Runtime/Mono/ManagedApi/ScreenCaptureModule/ScreenCapture.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Passes screenshot requests from managed code to one engine call and defines the class in an
// image of its own. Both managed overloads end in the two-argument method, the short one with a
// super size of 0.
KestromImage* ScreenCaptureModuleImage()
{
    return KestromDefineImage(kScreenCaptureModuleImage);
}

namespace OrvixEngine
{
namespace
{
const InternalCall<void(KestromString*, int32_t)> s_CaptureScreenshot("OrvixEngine.ScreenCapture::CaptureScreenshot");
} // namespace

void ScreenCapture::CaptureScreenshot(KestromString* filename, int32_t superSize)
{
    // Neither the name nor the size is checked here, and there is no result to test.
    s_CaptureScreenshot(filename, superSize);
}

KestromClass* ScreenCapture::ManagedClass()
{
    // The casts choose between the overloads, which share one managed name and differ in parameter
    // count.
    typedef void (*WithSize)(KestromString*, int32_t);
    typedef void (*AtScreenSize)(KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<ScreenCapture>(ScreenCaptureModuleImage(), "OrvixEngine", "ScreenCapture", nullptr,
                                              kKestromClassAbstract, 0x100181)
            .Method<static_cast<WithSize>(&ScreenCapture::CaptureScreenshot)>("CaptureScreenshot")
            .Method<static_cast<AtScreenSize>(&ScreenCapture::CaptureScreenshot)>("CaptureScreenshot")
            .Done();
    return s_Class;
}

namespace
{
// A lambda without captures, so it can serve as a plain function.
const KestromImageRegistrar s_ScreenCaptureRegistrar(
    []
    {
        ScreenCaptureModuleImage();
        ScreenCapture::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
