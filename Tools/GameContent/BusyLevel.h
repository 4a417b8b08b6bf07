#pragma once
// "Busy", a level for the busy-frame benchmark only (GameContentBuilder BUNDLE_FOLDER -busy puts it
// last in the build list): 20 merging pieces with their labels, hubs and cutters, 5 of them hanging
// on ropes of 8 links, 15 lying side by side on a wide floor, neighbours of different denominators.
#include <string>

// Its path in the build list.
extern const char kBusyScenePath[];

// Writes the scene file at the path (the scene's file name is levelName). Needs a stored-field
// session. False (said why) when it could not be written.
bool WriteBusyLevel(const std::string& path, const std::string& levelName);
