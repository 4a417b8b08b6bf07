#pragma once
// The game's texts and records as its files hold them: the text tables "game/texts-en" and
// "game/texts-de", the record document "game/records" with the records' pictures under
// "Resources/Records", the three title fonts (DejaVu Sans, Sans Bold and Serif, their TrueType bytes
// in the font assets), and the localisation and record catalogue that "Root" carries.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MonoBehaviour;
class TextAsset;
namespace DemoAuthoring
{
class DemoFile;
}

// The table of a language ("en" or "de"): <texts><t key="..">..</t></texts>.
std::string GameTextsDocument(const char* language);
// r0 (the default), r1 and r2, each with a picture and its shadow.
std::string GameRecordsDocument();
// Into "resources.assets": the two tables, the record document and the records' pictures; the
// resource paths scripts load them by, with their local IDs, join paths.
bool AddTextAndRecordResources(DemoAuthoring::DemoFile& resources);
void AppendTextAndRecordPaths(std::vector<std::pair<std::string, int64_t>>& paths);
// The records' pictures as sprites in "resources.assets": their count and the local ID of picture i.
int GameRecordPictureCount();
int64_t GameRecordSpriteLocalID(int picture);
// A text asset of the name holding the text.
TextAsset* MakeTextAssetNamed(const char* name, const std::string& text);
// The shared assets' local ID of title font kind (0 to 2).
int64_t GameTitleFontLocalID(int kind);
// Into the shared assets being written: the fonts, then "Root"'s localisation and record catalogue
// (appended to behaviours). Needs a stored-field session; false (said why) when a font is missing.
bool MakeRootTextBehaviours(DemoAuthoring::DemoFile& shared, int32_t resourcesFile,
                            std::vector<MonoBehaviour*>& behaviours);
