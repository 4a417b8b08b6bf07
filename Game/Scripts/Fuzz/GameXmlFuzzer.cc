// libFuzzer target: the game's XML documents. The first byte picks the reader (0 the allowed-fraction
// table, 1 the edge-profile table, 2 typed attribute reads, 3 the shape catalogue, 4 a text table,
// 5 the record document, 6 and 7 the level document); the rest is the document. Raising the
// class library's or the game's exceptions is an answer; nothing may crash, and a loaded table must
// answer its lookups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/XmlUtil.h"
#include "Game/Scripts/Flow/LevelDocumentParser.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Geometry/EdgeProfileBuilder.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
void ReadFractions(KestromString* text)
{
    FractionTable* table = FractionTable::New();
    table->LoadFromText(text);
    ManagedList<Fraction>* set = table->GetSet(nullptr, false);
    for (int32_t i = 1; i < set->Count(); ++i)
        if (FractionTable::CompareByValue((*set)[i - 1], (*set)[i]) > 0)
            __builtin_trap();
    if (set->Count() >= 2)
        Fraction::NearestAllowed(set, 0.5);
}

void ReadProfiles(KestromString* text)
{
    ProfileTable table;
    table.LoadFromText(text);
    for (int32_t index : {0, 1, 2, 7, 1000})
        table.GetPoint("a", index);
    // Laid along a unit square's edges: a profile that does not advance raises; one that advances
    // by a twentieth or more decorates in bounded time.
    const Vector2 square[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (!(table.GetPeriod("a") > 0.0f) || table.GetPeriod("a") >= 0.05f)
        EdgeProfileBuilder(table).Decorate(square, "a", 0);
}

// A loaded outline is sorted by angle (so it winds one way) and triangulates into in-range indices.
void ReadShapes(KestromString* text)
{
    ShapeCatalog catalog;
    catalog.LoadFromText(text);
    const Outline* outline = catalog.Get("a");
    if (outline == nullptr || outline->size() > 256)
        return;
    Outline points = *outline;
    const PolygonMeshOutline mesh = PolygonMesh::BuildOutline(points, false, "", 0);
    for (int32_t index : mesh.triangles)
        if (index < 0 || size_t(index) >= mesh.vertices.size())
            __builtin_trap();
}

// Every key read is held once, with a text.
void ReadTexts(KestromString* text)
{
    auto* texts = ManagedStringDictionary<KestromString*>::New();
    Localization::ReadTable(text, texts);
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        if (texts->IndexOf(texts->KeyAt(i)) != i || texts->ValueAt(i) == nullptr)
            __builtin_trap();
}

// Every record read is found by its id at its place.
void ReadRecords(KestromString* text)
{
    auto* catalog = static_cast<RecordCatalog*>(KestromAllocateObject(RecordCatalog::ManagedClass()));
    catalog->Construct();
    catalog->ReadRecords(text);
    for (int32_t i = 0; i < catalog->get_Records()->Count(); ++i)
        if (catalog->IndexOf((*catalog->get_Records())[i]->id) != i)
            __builtin_trap();
}

// Every group knows its place in its chapter and every entry has its name and set.
void ReadLevels(KestromString* text)
{
    ManagedList<LevelChapter>* chapters = LevelDocumentParser::Parse(text);
    for (int32_t c = 0; c < chapters->Count(); ++c)
    {
        LevelChapter* chapter = (*chapters)[c];
        if (chapter->name == nullptr || chapter->titleKey == nullptr)
            __builtin_trap();
        for (int32_t g = 0; g < chapter->groups->Count(); ++g)
        {
            LevelGroup* group = (*chapter->groups)[g];
            if (group->index != g || group->key == nullptr)
                __builtin_trap();
            for (int32_t l = 0; l < group->levels->Count(); ++l)
                if ((*group->levels)[l]->name == nullptr || (*group->levels)[l]->setKey == nullptr)
                    __builtin_trap();
        }
    }
}

void ReadAttributes(KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    for (const KestromXmlNode& node : document.Root().GetElementsByTagName("e"))
    {
        XmlUtil::GetInt(node, "i", 0);
        XmlUtil::GetFloat(node, "f", 0.0f);
        XmlUtil::GetBool(node, "b", false);
        XmlUtil::GetString(node, "s", nullptr);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    KestromString* text = KestromStringFromUTF8Length(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        switch (data[0] & 7)
        {
        case 0:
            ReadFractions(text);
            break;
        case 1:
            ReadProfiles(text);
            break;
        case 2:
            ReadAttributes(text);
            break;
        case 4:
            ReadTexts(text);
            break;
        case 5:
            ReadRecords(text);
            break;
        default:
            if (data[0] & 4)
                ReadLevels(text);
            else
                ReadShapes(text);
            break;
        }
    }
    catch (const KestromException&)
    {
    }
    return 0;
}
