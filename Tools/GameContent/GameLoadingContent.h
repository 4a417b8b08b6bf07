#pragma once
// The scenes the game starts with: "Loading", first in the build list, whose loader brings in the
// five that stay: "Services" (the bootstrap), "Popups" (the grown-up gate), "Music", "Backdrop"
// (a camera showing the first chapter's sky while the others arrive) and "ChapterMap".
#include <string>
#include <vector>

extern const char kLoadingScenePath[];
// The build list's first scene.
void AppendLoadingScene(std::vector<std::string>& scenes);
// "Services", "Popups", "Music" and "Backdrop", after the levels and menus.
void AppendStayingScenes(std::vector<std::string>& scenes);
// "level0" and "level8" to "level11" into the data folder. Needs a stored-field session.
bool WriteLoadingScenes(const std::string& dataFolder);
