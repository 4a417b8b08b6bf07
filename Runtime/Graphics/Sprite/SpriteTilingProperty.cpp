// The tiling record's comparison and the sprite messages' descriptors.
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"

#include <cmath>

#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

MessageDescriptor kSpriteTilingPropertyChangeMessage("OnSpriteTilingPropertyChange", 0);
MessageDescriptor kSetPolygon2DMessage("OnSetPolygon2D", 0, &PseudoTypes::Polygon2D);

// The threshold tolerance is absolute: 0.5 and 0.5000005 match, 0.5 and 0.50001 do not. A NaN
// threshold matches nothing, not even itself, so a record that holds one compares as changed each
// time.
bool operator==(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return a.border == b.border && a.pivot == b.pivot && a.oldSize == b.oldSize && a.newSize == b.newSize &&
           a.drawMode == b.drawMode && a.adaptiveTiling == b.adaptiveTiling &&
           std::fabs(a.adaptiveTilingThreshold - b.adaptiveTilingThreshold) <= 1e-6f;
}
