#pragma once
// The edge profiles by name, read once from the text asset "game/profiles":
//   <profiles><profile id="zigzag"><point x="0" y="0"/>...</profile></profiles>
// Indices beyond a profile's points continue it with the period of its last point's x.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct KestromString;

class ProfileTable
{
public:
    static const char* const kResourcePath;

    // Loaded on first use and published only once whole, as the fraction table is.
    static ProfileTable& get_Instance();
    static void ClearInstance();

    // From the text asset; a missing asset raises FileNotFoundException.
    void Load();
    // A duplicate name raises; a missing x or y attribute raises NullReferenceException.
    void LoadFromText(const KestromString* text);
    // An unknown name raises; so does an index past a one-point profile.
    Vector2 GetPoint(const std::string& profileName, int32_t index) const;
    int32_t get_Count() const { return int32_t(m_Profiles.size()); }
    // How far one repetition of the profile advances along x: its last point's x (an unknown name
    // raises).
    float GetPeriod(const std::string& profileName) const;

private:
    std::map<std::string, std::vector<Vector2>> m_Profiles;
};
