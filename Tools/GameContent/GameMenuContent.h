#pragma once
// The screens around the levels: the "MainMenu" scene, an overlay with the play button, the logo,
// the badge, the pointer hint and the platform's store link, and the "Exit" scene with the pausing
// overlay. The scene host lays the menu over a level; the menu's back key loads the exit scene.
#include <string>
#include <vector>

// "MainMenu" and "Exit", after the levels in the build list.
void AppendMenuScenes(std::vector<std::string>& scenes);
// "level5" and "level6" into the data folder. Needs a stored-field session.
bool WriteMenuScenes(const std::string& dataFolder);
