// The canvas module's image; each class registers itself beside its definition.
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"

KestromImage* UIModuleImage()
{
    return KestromDefineImage(kUIModuleImage);
}
