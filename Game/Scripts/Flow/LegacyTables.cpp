// The old release's tables by their rule.
#include "Game/Scripts/Flow/LegacyTables.h"

#include <cstdio>

namespace
{
// Computes the old release's names and their translation by rule, with no stored list. Lookups by
// name go through NumberOf, which generates the names in turn and compares, so LevelName alone
// fixes the spelling.
const int kNewLevelCount = 5;
const int kPartEnds[] = {28, 56, 84, 111};

// The level's number, or 0 when the name is no old level name.
int NumberOf(const std::string& oldName)
{
    for (int number = 1; number <= LegacyTables::kLevelCount; ++number)
        if (LegacyTables::LevelName(number) == oldName)
            return number;
    return 0;
}
} // namespace

std::string LegacyTables::LevelName(int number)
{
    char name[16];
    // Pads to three digits, so 7 becomes legacy-007; an unpadded legacy-7 is therefore not
    // recognised.
    std::snprintf(name, sizeof(name), "legacy-%03d", number);
    return name;
}

std::string LegacyTables::Translate(const std::string& oldName)
{
    const int number = NumberOf(oldName);
    if (number < 1 || number > kTranslatedCount)
        return std::string();
    // Multiplying before the integer division spreads 111 levels over five: 23 gives 1 + 110 / 111
    // = 1, 24 gives 1 + 115 / 111 = 2, and 111 gives 1 + 550 / 111 = 5.
    const int level = 1 + (number - 1) * kNewLevelCount / kTranslatedCount;
    return "L0" + std::to_string(level);
}

bool LegacyTables::IsPartEnd(const std::string& oldName)
{
    const int number = NumberOf(oldName);
    for (int end : kPartEnds)
        if (number == end)
            return true;
    return false;
}

std::string LegacyTables::RecordId(int number)
{
    return "r" + std::to_string(number);
}

bool LegacyTables::IsKnownRecord(const std::string& id)
{
    for (int number = 1; number <= kRecordCount; ++number)
        if (RecordId(number) == id)
            return true;
    return false;
}
