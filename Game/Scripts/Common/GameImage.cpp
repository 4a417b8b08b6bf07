// The game's image record, defined on first use.
#include "Game/Scripts/Common/GameImage.h"

KestromImage* GameImage()
{
    return KestromDefineImage(kGameImage);
}
