#pragma once
// Reads the level document: <chapter name title> elements anywhere, each with <group name>
// children holding <set name> elements of <level name marked? reward?> elements. Other nodes among
// a group's or a set's children (text, comments, other elements) are skipped. Malformed XML raises
// XmlException, a missing name or title NullReferenceException.
#include "Game/Scripts/Flow/LevelRecords.h"

struct LevelDocumentParser
{
    static ManagedList<LevelChapter>* Parse(KestromString* text);
};
