#pragma once
// Every level's title: a "Title Canvas" (the UI canvas, its scaler fitted to the screen and the
// game's canvas adapter) with a "Title" text whose localised label shows the chapter's name in
// font A of the shared assets.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DemoAuthoring
{
class DemoFile;
}

// The UI package's scripts the title and the main menu use, for the bundle's script list.
const std::vector<std::string>& GameUIScriptClasses();
// The sorting layer the canvas adapter puts the title on, after "Default" so that the title draws
// over the level; without it in the tag manager the title fell back to "Default" and drew under
// the pieces.
void AppendTitleSortingLayers(std::vector<std::pair<std::string, uint32_t>>& layers);
// The MonoScript's local ID of one of them by class name ("EventSystem"); -1 when the list lacks it.
int64_t GameUIScriptLocalIDOf(const char* className);
// The chapter's title key of a level ("chapter.c1" for L01 to L03, "chapter.c2" after).
std::string GameLevelTitleKey(const std::string& level);
// At local IDs from firstID to firstID + 19. Needs a stored-field session.
bool AddTitleCanvas(DemoAuthoring::DemoFile& level, int32_t sharedFile, const std::string& levelName, int64_t firstID);
