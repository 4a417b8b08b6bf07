/*
 * Names the assembly image that the package's class definitions are placed in.
 */
#include "StandIns/ManagedJson/JsonImage.h"

KestromImage* JsonImage()
{
    return KestromDefineImage(kJsonImage);
}
