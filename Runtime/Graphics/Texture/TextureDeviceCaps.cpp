// Process-wide texture device abilities with full-support defaults.
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"

namespace
{
TextureDeviceCaps s_Caps;
}

TextureDeviceCaps& GetTextureDeviceCaps()
{
    return s_Caps;
}

void ResetTextureDeviceCaps()
{
    s_Caps = TextureDeviceCaps();
}
