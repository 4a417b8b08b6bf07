#pragma once
// The named piece outlines, read once from the text asset "game/shapes":
//   <shapes><shape name="square"><point x="-1" y="-1"/>...</shape></shapes>
// The file's y axis points down, so a point (x, y) is stored as (x, -y); each outline is kept sorted
// by angle about its mean, as meshes take it.
#include <map>
#include <string>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct KestromString;

class ShapeCatalog
{
public:
    static const char* const kResourcePath;

    // Loaded on first use and published only once whole: a failed load raises again next time.
    static ShapeCatalog& get_Instance();
    static void ClearInstance();

    // From the text asset; a missing asset raises FileNotFoundException.
    void Load();
    // A repeated name raises ArgumentException; a point without x or y NullReferenceException.
    void LoadFromText(const KestromString* text);
    // Null when the catalogue has no outline of the name.
    const Outline* Get(const std::string& name) const;
    int32_t get_Count() const { return int32_t(m_Shapes.size()); }

private:
    std::map<std::string, Outline> m_Shapes;
};
