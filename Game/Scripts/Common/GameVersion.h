#pragma once
// The game image's version, major.minor.build.revision: build counts days since 1 January 2000 and
// revision the seconds since that midnight halved, both from the last commit's time (so a build of
// the same tree carries the same version).
#include <cstdint>

struct GameVersion
{
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t revision;
};

GameVersion GameImageVersion();
