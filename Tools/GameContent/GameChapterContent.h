#pragma once
// The level selection: "ChapterMap" (a row of the two chapters; choosing the centred one opens
// the chapter screen) and "ChapterScreen" (the chapter's groups as up to four pages of level
// buttons, five to a row, cloned from one template button), and the group texts
// "game/chapter-texts" that the pages' titles come from.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MonoBehaviour;
namespace DemoAuthoring
{
class DemoFile;
}

const int64_t kChapterTextsLocalID = 10;

// {"g1": {..}}: each group's eight members (name, chapter, art, colour, titleKey, music, hint,
// subtitleKey).
std::string GameChapterTextsDocument();
void AppendChapterTextsPath(std::vector<std::pair<std::string, int64_t>>& paths);
// The root's group texts over the resources' document. Needs a stored-field session.
MonoBehaviour* MakeChapterTextsBehaviour(DemoAuthoring::DemoFile& shared, int32_t resourcesFile);
// "ChapterMap" and "ChapterScreen", after the staying scenes.
void AppendChapterScenes(std::vector<std::string>& scenes);
// "level12" and "level13" into the data folder. Needs a stored-field session.
bool WriteChapterScenes(const std::string& dataFolder);
