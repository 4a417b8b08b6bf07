#pragma once
// The names of the game's stored texts: the player's progress (also the file name of the old
// release's save), a second registered value nothing reads, and where an unreadable progress is
// kept before a fresh one replaces it.
struct SaveKeys
{
    static constexpr const char* kProgress = "progress";
    static constexpr const char* kProgressExtra = "progress-extra";
    static constexpr const char* kProgressUnreadable = "progress.unreadable";
    static constexpr const char* kFirstLevel = "L01";
};
