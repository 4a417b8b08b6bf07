// The tilemap module's messages and axis-order table.
#include "Modules/Tilemap/TilemapRegistrations.h"

#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// A change of the whole map carries its change flags; a tile's change carries its cell position.
MessageDescriptor kTilemapChangedMessage("OnTilemapChanged", 0, &PseudoTypes::Int);
MessageDescriptor kTilemapTilePreChangeMessage("kOnTilemapTilePreChange", 0, &PseudoTypes::Vector3f);
MessageDescriptor kTilemapTileChangedMessage("kOnTilemapTileChanged", 0, &PseudoTypes::Vector3f);

namespace
{
// Columns are the images of x, y and z (the constructor takes the elements row by row).
constexpr Matrix4x4f MakeAxisOrder(const float (&x)[3], const float (&y)[3], const float (&z)[3])
{
    return Matrix4x4f(x[0], y[0], z[0], 0.0f, x[1], y[1], z[1], 0.0f, x[2], y[2], z[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

constexpr float kX[3] = {1, 0, 0};
constexpr float kY[3] = {0, 1, 0};
constexpr float kZ[3] = {0, 0, 1};
constexpr float kNegX[3] = {-1, 0, 0};
constexpr float kNegY[3] = {0, -1, 0};
constexpr float kNegZ[3] = {0, 0, -1};

const Matrix4x4f kAxisOrders[kTilemapAxisOrderCount] = {
    MakeAxisOrder(kX, kY, kZ), MakeAxisOrder(kX, kZ, kNegY), MakeAxisOrder(kY, kX, kNegZ),
    MakeAxisOrder(kY, kZ, kX), MakeAxisOrder(kZ, kX, kY),    MakeAxisOrder(kZ, kY, kNegX),
};
} // namespace

const Matrix4x4f& GetTilemapAxisOrderMatrix(int entry)
{
    return entry >= 0 && entry < kTilemapAxisOrderCount ? kAxisOrders[entry] : Matrix4x4f::identity;
}
