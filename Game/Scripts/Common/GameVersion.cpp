// The version the build put in (Game/Scripts/CMakeLists.txt); 1.0.0.0 when it gave none.
#include "Game/Scripts/Common/GameVersion.h"

#ifndef GAME_BUILD_DAYS
#define GAME_BUILD_DAYS 0
#endif
#ifndef GAME_BUILD_REVISION
#define GAME_BUILD_REVISION 0
#endif

GameVersion GameImageVersion()
{
    return GameVersion{1, 0, GAME_BUILD_DAYS, GAME_BUILD_REVISION};
}
