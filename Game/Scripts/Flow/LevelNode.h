#pragma once
// One level of the scene flow's sequence, with its group and chapter and its neighbours across
// group and chapter boundaries; and the chapter change the chapter map shows after a move into
// another chapter (two texts kept across scene loads, read and cleared by the map).
#include "Game/Scripts/Flow/LevelRecords.h"

struct LevelNode : KestromObject
{
    LevelEntry* level;
    LevelGroup* group;
    LevelChapter* chapter;
    LevelNode* next;
    LevelNode* previous;

    static KestromClass* ManagedClass();
    static LevelNode* New(LevelEntry* level, LevelGroup* group, LevelChapter* chapter, LevelNode* previous);

    LevelEntry* get_Level() { return level; }
    void set_Level(LevelEntry* value) { level = value; }
    LevelGroup* get_Group() { return group; }
    void set_Group(LevelGroup* value) { group = value; }
    LevelChapter* get_Chapter() { return chapter; }
    void set_Chapter(LevelChapter* value) { chapter = value; }
    LevelNode* get_Next() { return next; }
    void set_Next(LevelNode* value) { next = value; }
    LevelNode* get_Previous() { return previous; }
    void set_Previous(LevelNode* value) { previous = value; }
};

struct ChapterTransition
{
    static KestromClass* ManagedClass();
    static KestromString*& enteringChapter();
    static KestromString*& leavingChapter();
};
