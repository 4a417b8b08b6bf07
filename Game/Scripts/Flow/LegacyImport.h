#pragma once
// Carries the old release's save over into a fresh progress, once, on a fresh install. The old file
// is looked for inside the data folder only ("Legacy/Saved/progress"): a path that leads outside it
// (through a link) or a file over 1 MiB is refused. Whatever goes wrong ends the import with a log
// line and leaves the fresh progress as it was.
#include "Game/Scripts/Flow/PlayerProgress.h"

struct LegacyImport
{
    static constexpr int64_t kMaxFileBytes = 1 << 20;

    static void ImportAndroid(PlayerProgress* progress);
    static void ImportIos(PlayerProgress* progress);
    // The old file's text applied: raises what the JSON reader or the translation table raise,
    // before the progress was changed.
    static void ApplyAndroidText(PlayerProgress* progress, KestromString* text);
    static void ApplyIosText(PlayerProgress* progress, KestromString* text);
    // The old file's path, null when the data folder is unknown.
    static KestromString* OldFilePath();
};
