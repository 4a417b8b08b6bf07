// The level document's walk.
#include "Game/Scripts/Flow/LevelDocumentParser.h"

#include "Game/Scripts/Common/GameText.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromXml.h"

namespace
{
// Turns the level document's XML into chapters, groups and level entries in document order. Parse
// walks chapters and their groups, and ReadSet handles the levels below. Sets do not become
// objects of their own: their levels are joined into the group's one list, and each entry carries
// its set's name as setKey. An error raises out of the walk, so no partly filled list is returned.
const char kChapterTag[] = "chapter";
const char kGroupPath[] = "group";
const char kSetTag[] = "set";
const char kLevelTag[] = "level";
const char kNameAttribute[] = "name";
const char kTitleAttribute[] = "title";
const char kMarkedAttribute[] = "marked";
const char kRewardAttribute[] = "reward";
const char kTrue[] = "true";

// Refuses a null value only; what the text contains is not examined.
KestromString* Required(const KestromXmlNode& node, const char* attribute)
{
    KestromString* value = node.GetAttribute(attribute);
    if (value == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return value;
}

bool IsNamed(const KestromXmlNode& node, const char* tag)
{
    return GameText::Utf8(node.get_Name()) == tag;
}

void ReadSet(const KestromXmlNode& set, LevelGroup* group)
{
    KestromString* setKey = Required(set, kNameAttribute);
    for (const KestromXmlNode& child : set.ChildNodes())
    {
        if (!IsNamed(child, kLevelTag))
            continue;
        LevelEntry* entry = LevelEntry::New(Required(child, kNameAttribute), setKey);
        // Only the exact text "true" marks a level; "True" or "1" leaves it unmarked.
        entry->marked = GameText::Utf8(child.GetAttribute(kMarkedAttribute)) == kTrue;
        // Read without Required because a reward is optional.
        entry->rewardRecord = child.GetAttribute(kRewardAttribute);
        group->levels->Add(entry);
    }
}
} // namespace

ManagedList<LevelChapter>* LevelDocumentParser::Parse(KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    ManagedList<LevelChapter>* chapters = ManagedList<LevelChapter>::New();
    for (const KestromXmlNode& element : document.Root().GetElementsByTagName(kChapterTag))
    {
        LevelChapter* chapter =
            LevelChapter::New(Required(element, kNameAttribute), Required(element, kTitleAttribute));
        chapters->Add(chapter);
        // Restarts for each chapter, so a group's index is its position within its own chapter:
        // the first group has 0, the second 1.
        int32_t index = 0;
        // The path selects direct children of the chapter, whereas the search for chapters above
        // looks at any depth.
        for (const KestromXmlNode& node : element.SelectNodes(kGroupPath))
        {
            LevelGroup* group = LevelGroup::New(Required(node, kNameAttribute), index++);
            chapter->groups->Add(group);
            for (const KestromXmlNode& child : node.ChildNodes())
                if (IsNamed(child, kSetTag))
                    ReadSet(child, group);
        }
    }
    return chapters;
}
