/*
 * Supplies the image in which the UI classes are defined.
 */
#include "Managed/UI/UIImage.h"

KestromImage* UIImage()
{
    return KestromDefineImage(kUIImage);
}
