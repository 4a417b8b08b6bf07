// Block sizes of the shape kinds and destruction of cloned shapes.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

// The world's allocator hands out exactly these block sizes; fixtures free by the same sizes.
static_assert(sizeof(b2CircleShape) == 24, "circle block size");
static_assert(sizeof(b2EdgeShape) == 56, "edge block size");
// With 8-byte pointers: 16 bytes of base (virtual table pointer, type, radius), 8 of centroid, 128
// of vertices and normals and 4 of count make 156, padded to 160. A new member must come with a
// new number here.
static_assert(sizeof(b2PolygonShape) == 160, "polygon block size");
static_assert(sizeof(b2ChainShape) == 48, "chain block size");
static_assert(sizeof(b2CapsuleShape) == 32, "capsule block size");

int32_t b2Shape::GetBlockSize(Type type)
{
    switch (type)
    {
    case e_circle:
        return static_cast<int32_t>(sizeof(b2CircleShape));
    case e_edge:
        return static_cast<int32_t>(sizeof(b2EdgeShape));
    case e_polygon:
        return static_cast<int32_t>(sizeof(b2PolygonShape));
    case e_chain:
        return static_cast<int32_t>(sizeof(b2ChainShape));
    case e_capsule:
        return static_cast<int32_t>(sizeof(b2CapsuleShape));
    default:
        return 0;
    }
}

void b2Shape::Destroy(b2Shape* shape, b2BlockAllocator* allocator)
{
    if (shape == nullptr)
        return;
    // Read before the destructor runs, because the type is gone afterwards and Free needs the size
    // that matches the block.
    int32_t size = GetBlockSize(shape->GetType());
    shape->~b2Shape();
    allocator->Free(shape, size);
}

float b2Shape::GetSkinOrRounding() const
{
    // A radius equal to the offset still counts as skin. If the offset were 0.01, a radius of 0.01
    // would give 0.01 and one of 0.21 would give 0.2.
    return m_Radius <= b2_defaultContactOffset ? m_Radius : m_Radius - b2_defaultContactOffset;
}
