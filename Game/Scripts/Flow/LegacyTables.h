#pragma once
// The old release's fixed tables. No earlier release of this game was ever shipped, so the tables
// follow a rule instead of a list: its 112 levels are "legacy-001" to "legacy-112"; levels 1 to
// 111 translate, in order, onto the game's five levels (L01 for the first 23, and so on); the
// last one is not in the table. Four of them close a part of the old game; a finished old game
// held the last level's name in its unlocked text. The 15 records are "r1" to "r15".
#include <string>

struct LegacyTables
{
    static constexpr int kLevelCount = 112;
    static constexpr int kTranslatedCount = 111;
    static constexpr int kRecordCount = 15;

    // Level 1 to kLevelCount.
    static std::string LevelName(int number);
    static std::string LastLevel() { return LevelName(kLevelCount); }
    // Empty when the old name is not in the table.
    static std::string Translate(const std::string& oldName);
    static bool IsPartEnd(const std::string& oldName);
    // Record 1 to kRecordCount.
    static std::string RecordId(int number);
    static bool IsKnownRecord(const std::string& id);
};
