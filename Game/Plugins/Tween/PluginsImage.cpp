/*
 * Looks the plugins' image up by its name on every call.
 */
#include "Game/Plugins/Tween/PluginsImage.h"

KestromImage* GamePluginsImage()
{
    return KestromDefineImage(kGamePluginsImage);
}
