// Reads the shape document: outlines by name, flipped to the engine's y-up axis and sorted by angle.
#include "Game/Scripts/Geometry/ShapeCatalog.h"

#include <memory>

#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromParse.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

const char* const ShapeCatalog::kResourcePath = "game/shapes";

namespace
{
const char* const kShapeTag = "shape";
const char* const kNameAttribute = "name";
const char* const kPointPath = "point";
const char* const kXAttribute = "x";
const char* const kYAttribute = "y";

std::unique_ptr<ShapeCatalog> s_Instance;

// Raises for a missing attribute here, so that the parser is never given a null text.
KestromString* Required(const KestromXmlNode& node, const char* name)
{
    KestromString* text = node.GetAttribute(name);
    if (text == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return text;
}
} // namespace

ShapeCatalog& ShapeCatalog::get_Instance()
{
    if (!s_Instance)
    {
        // Loaded in a local first, so a catalogue whose load raises is destroyed without ever
        // becoming the shared one.
        auto catalog = std::make_unique<ShapeCatalog>();
        catalog->Load();
        s_Instance = std::move(catalog);
    }
    return *s_Instance;
}

// Outlines obtained through Get on the shared catalogue are destroyed with it, so pointers to them
// must not be kept across this call.
void ShapeCatalog::ClearInstance()
{
    s_Instance.reset();
}

void ShapeCatalog::Load()
{
    auto* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(KestromStringFromUTF8(kResourcePath));
    if (asset == nullptr)
        KestromThrowCorlibIn("System.IO", "FileNotFoundException", "The shape catalogue is missing: shapes.xml");
    LoadFromText(asset->get_text());
}

void ShapeCatalog::LoadFromText(const KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    for (const KestromXmlNode& shape : document.Root().GetElementsByTagName(kShapeTag))
    {
        const std::string name = KestromStringToUTF8(shape.GetAttribute(kNameAttribute));
        if (m_Shapes.count(name) != 0)
            KestromThrowCorlib("ArgumentException", "An item with the same key has already been added.");
        // The entry exists before its points are read, so a bad point leaves a partly filled
        // outline in this object. get_Instance discards such a catalogue; a direct caller has to
        // do so itself.
        Outline& points = m_Shapes[name];
        // Negating y turns the file's (-1, -1) into (-1, 1).
        for (const KestromXmlNode& point : shape.SelectNodes(kPointPath))
            points.push_back(
                {KestromParseSingle(Required(point, kXAttribute)), -KestromParseSingle(Required(point, kYAttribute))});
        // Sorting comes after the flip, because negating y mirrors the outline and would reverse
        // an order made before it.
        PolygonOps::SortByAngle(points);
    }
}

// The pointer refers to the map's own entry. Loading further shapes does not move it, but it lives
// no longer than the catalogue.
const Outline* ShapeCatalog::Get(const std::string& name) const
{
    const auto found = m_Shapes.find(name);
    return found == m_Shapes.end() ? nullptr : &found->second;
}
