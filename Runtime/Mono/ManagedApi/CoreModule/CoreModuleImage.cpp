// The core module's image and the empty engine image, both defined with the registered images.
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"

#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromImage* CoreModuleImage()
{
    return KestromDefineImage(kCoreModuleImage);
}

namespace
{
void DefineEngineImages()
{
    KestromDefineImage(kEngineImage);
    CoreModuleImage();
}
const KestromImageRegistrar s_CoreModuleImageRegistrar(&DefineEngineImages);
} // namespace
