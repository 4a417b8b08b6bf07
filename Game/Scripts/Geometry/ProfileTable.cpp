// Reads the edge-profile document and continues profiles periodically.
#include "Game/Scripts/Geometry/ProfileTable.h"

#include <memory>

#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromParse.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

const char* const ProfileTable::kResourcePath = "game/profiles";

namespace
{
// This path starts at the document root, while the point path is relative to the profile node it
// is selected from.
const char* const kProfilePath = "/profiles/profile";
const char* const kPointPath = "point";
// The same id attribute as the level and record documents.
const char* const kIdAttribute = "id";
const char* const kXAttribute = "x";
const char* const kYAttribute = "y";

// Empty before the first get_Instance and again after ClearInstance.
std::unique_ptr<ProfileTable> s_Instance;

float Coordinate(const KestromXmlNode& point, const char* name)
{
    // A missing attribute and an empty one are told apart here: the first raises, the second reads
    // as 0 without reaching the parser.
    KestromString* text = point.GetAttribute(name);
    if (text == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    // An empty value is 0, as the class library's conversion of an empty text gives.
    if (KestromStringToUTF8(text).empty())
        return 0.0f;
    return KestromParseSingle(text);
}
} // namespace

ProfileTable& ProfileTable::get_Instance()
{
    if (!s_Instance)
    {
        // The table is filled in a local and moved into s_Instance only after Load returns. If
        // loading raises, the local is destroyed, s_Instance stays empty and the next call tries
        // again.
        auto table = std::make_unique<ProfileTable>();
        table->Load();
        s_Instance = std::move(table);
    }
    return *s_Instance;
}

// References handed out by get_Instance dangle after this; the next get_Instance reads the asset
// again.
void ProfileTable::ClearInstance()
{
    s_Instance.reset();
}

void ProfileTable::Load()
{
    auto* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(KestromStringFromUTF8(kResourcePath));
    if (asset == nullptr)
        KestromThrowCorlibIn("System.IO", "FileNotFoundException", "The edge-profile table is missing: profiles.xml");
    LoadFromText(asset->get_text());
}

// Adds to whatever the table already holds, so loading the same text twice raises on the first
// repeated name. Profiles read before a failure stay in this object.
void ProfileTable::LoadFromText(const KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    for (const KestromXmlNode& profile : document.SelectNodes(kProfilePath))
    {
        KestromString* id = profile.GetAttribute(kIdAttribute);
        if (id == nullptr)
            KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
        const std::string name = KestromStringToUTF8(id);
        if (m_Profiles.count(name) != 0)
            KestromThrowCorlib("Exception", ("The edge profile is defined twice: " + name).c_str());
        std::vector<Vector2> points;
        for (const KestromXmlNode& point : profile.SelectNodes(kPointPath))
            points.push_back({Coordinate(point, kXAttribute), Coordinate(point, kYAttribute)});
        // Stored only when all its points have been read, so a bad coordinate leaves no partial
        // profile under the name. A profile without points is stored as an empty list.
        m_Profiles[name] = std::move(points);
    }
}

float ProfileTable::GetPeriod(const std::string& profileName) const
{
    const auto found = m_Profiles.find(profileName);
    // A profile without points has no last x to give, so it raises like an unknown name.
    if (found == m_Profiles.end() || found->second.empty())
        KestromThrowCorlib("Exception", ("The edge profile " + profileName + " is not in the table").c_str());
    return found->second.back().x;
}

// Point 0 is used for index 0 alone; each repetition runs over points 1 to n - 1, and the last
// point of one stands in for the first of the next. With (0,0), (1,1), (2,0), index 3 gives a = 2,
// periods = 1, r = 1 and so (3,1), while index 4 gives r = 2 and so (4,0).
Vector2 ProfileTable::GetPoint(const std::string& profileName, int32_t index) const
{
    const auto found = m_Profiles.find(profileName);
    if (found == m_Profiles.end())
        KestromThrowCorlib("Exception", ("The edge profile " + profileName + " is not in the table").c_str());
    const std::vector<Vector2>& points = found->second;
    const int32_t n = int32_t(points.size());
    if (index < n - 1)
    {
        if (index < 0)
            KestromThrowCorlib("ArgumentOutOfRangeException", "Index was out of range.");
        return points[size_t(index)];
    }
    const int32_t a = index - 1;
    const int32_t m = n - 1;
    // A one-point profile has m = 0, which must not divide: index 0 then gives r = 0 and its only
    // point, and index 1 gives r = 1 and raises below.
    const int32_t periods = m == 0 ? 0 : a / m;
    const int32_t r = (m == 0 ? a : a % m) + 1;
    // An empty profile also ends here: m is -1, the remainder is 0 and r is 1, which is not below
    // n = 0.
    if (r < 0 || r >= n)
        KestromThrowCorlib("ArgumentOutOfRangeException", "Index was out of range.");
    return {float(periods) * points.back().x + points[size_t(r)].x, points[size_t(r)].y};
}
