#pragma once
// Decorates an outline by laying a named profile of the profile table along every edge in turn, the
// profile's index running on from edge to edge.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

class ProfileTable;

class EdgeProfileBuilder
{
public:
    EdgeProfileBuilder();
    explicit EdgeProfileBuilder(const ProfileTable& table) : m_Table(&table) {}

    // The decorated closed outline. Consecutive edges share their joining point exactly, and the
    // last point replaces the first, so the outline closes exactly.
    Outline Decorate(OutlineView points, const std::string& profileName, int32_t startIndex) const;
    // Lays the profile along start-end into segment; returns the next profile index.
    int32_t LayEdge(const std::string& profileName, int32_t index, std::vector<Vector3>& segment, Vector2 start,
                    Vector2 end) const;
    // Takes profile points until they cover length (the last moved back onto it); the next index.
    int32_t Sample(const std::string& profileName, int32_t index, std::vector<Vector3>& segment, float length) const;

private:
    const ProfileTable* m_Table;
};
