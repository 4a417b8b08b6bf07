// Chain shape: owned vertex array, links served as edges with neighbours.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"

#include <cstring>
#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Runtime/Core/Log/LogMessage.h"

// Finite points with no two neighbours welded together (a zero-length link has no normal).
static bool ValidChainPoints(const b2Vec2* vertices, int32_t count)
{
    // Finiteness is tested before distance because a NaN distance compares false and would pass
    // the weld test. The first and last points are not compared here; CreateLoop does that for its
    // closing link.
    for (int32_t i = 0; i < count; ++i)
    {
        if (!vertices[i].IsValid())
            return false;
        if (i > 0 && b2DistanceSquared(vertices[i - 1], vertices[i]) <= b2_weldDistanceSquared)
            return false;
    }
    return true;
}

b2ChainShape::b2ChainShape()
{
    m_Type = e_chain;
    m_Radius = b2_defaultContactOffset;
}

b2ChainShape::~b2ChainShape()
{
    Clear();
}

// Pointer and count are reset together, so GetChildCount reports 0 afterwards. The outer neighbour
// vertices and their flags keep their values.
void b2ChainShape::Clear()
{
    b2Free(m_Vertices);
    m_Vertices = nullptr;
    m_Count = 0;
}

bool b2ChainShape::CreateLoop(const b2Vec2* vertices, int32_t count)
{
    // The extra distance test covers the closing link. Callers must leave the first point out of
    // the end of the list, since a repeated one is at distance 0 and is refused.
    if (vertices == nullptr || count < 3 || !ValidChainPoints(vertices, count) ||
        b2DistanceSquared(vertices[0], vertices[count - 1]) <= b2_weldDistanceSquared)
    {
        WarningString("b2ChainShape::CreateLoop: points refused");
        return false;
    }

    // The old array is freed before the new one replaces it, and just after validation has passed.
    // The input must therefore not point into this shape's own array.
    Clear();
    m_Count = count + 1;
    m_Vertices = static_cast<b2Vec2*>(b2Alloc(m_Count * static_cast<int32_t>(sizeof(b2Vec2))));
    memcpy(m_Vertices, vertices, count * sizeof(b2Vec2));
    m_Vertices[count] = m_Vertices[0];
    // The neighbours wrap around the joint: points A, B, C, D are stored as A, B, C, D, A, so the
    // vertex before the first link is D and the one after the last link is B.
    m_PrevVertex = m_Vertices[m_Count - 2];
    m_NextVertex = m_Vertices[1];
    m_HasPrevVertex = true;
    m_HasNextVertex = true;
    return true;
}

bool b2ChainShape::CreateChain(const b2Vec2* vertices, int32_t count)
{
    if (vertices == nullptr || count < 2 || !ValidChainPoints(vertices, count))
    {
        WarningString("b2ChainShape::CreateChain: points refused");
        return false;
    }

    Clear();
    m_Count = count;
    m_Vertices = static_cast<b2Vec2*>(b2Alloc(count * static_cast<int32_t>(sizeof(b2Vec2))));
    memcpy(m_Vertices, vertices, count * sizeof(b2Vec2));
    // An open chain starts without outer neighbours, even if the shape was a loop before.
    // SetPrevVertex and SetNextVertex must therefore be called after this method, not before it.
    m_HasPrevVertex = false;
    m_HasNextVertex = false;
    m_PrevVertex.SetZero();
    m_NextVertex.SetZero();
    return true;
}

void b2ChainShape::SetPrevVertex(const b2Vec2& prevVertex)
{
    // GetChildEdge serves this as the vertex before link 0; other links take theirs from the
    // array.
    m_PrevVertex = prevVertex;
    m_HasPrevVertex = true;
}

void b2ChainShape::SetNextVertex(const b2Vec2& nextVertex)
{
    m_NextVertex = nextVertex;
    m_HasNextVertex = true;
}

b2Shape* b2ChainShape::Clone(b2BlockAllocator* allocator) const
{
    // Fields are copied one by one because assignment is deleted: a plain copy would share the
    // vertex array, and both destructors would free it.
    void* memory = allocator->Allocate(sizeof(b2ChainShape));
    b2ChainShape* clone = new (memory) b2ChainShape;
    clone->m_Radius = m_Radius;
    // An empty chain leaves the clone with the null array and zero count it was constructed with.
    if (m_Count > 0)
    {
        clone->m_Count = m_Count;
        clone->m_Vertices = static_cast<b2Vec2*>(b2Alloc(m_Count * static_cast<int32_t>(sizeof(b2Vec2))));
        memcpy(clone->m_Vertices, m_Vertices, m_Count * sizeof(b2Vec2));
    }
    clone->m_PrevVertex = m_PrevVertex;
    clone->m_NextVertex = m_NextVertex;
    clone->m_HasPrevVertex = m_HasPrevVertex;
    clone->m_HasNextVertex = m_HasNextVertex;
    return clone;
}

int32_t b2ChainShape::GetChildCount() const
{
    // Links lie between vertices, so 5 stored vertices make 4 links; 0 or 1 vertex makes none.
    return m_Count > 1 ? m_Count - 1 : 0;
}

void b2ChainShape::GetChildEdge(b2EdgeShape* edge, int32_t index) const
{
    // The caller may reuse one edge for many links, so both neighbour flags are written on every
    // path to drop those of the link before.
    edge->m_Type = e_edge;
    edge->m_Radius = m_Radius;
    if (index < 0 || index >= GetChildCount())
    {
        // No such link: a degenerate edge at the origin keeps callers safe.
        edge->m_Vertex1.SetZero();
        edge->m_Vertex2.SetZero();
        edge->m_HasVertex0 = false;
        edge->m_HasVertex3 = false;
        return;
    }

    edge->m_Vertex1 = m_Vertices[index];
    edge->m_Vertex2 = m_Vertices[index + 1];

    if (index > 0)
    {
        edge->m_Vertex0 = m_Vertices[index - 1];
        edge->m_HasVertex0 = true;
    }
    else
    {
        edge->m_Vertex0 = m_PrevVertex;
        edge->m_HasVertex0 = m_HasPrevVertex;
    }

    // Link m_Count - 2 is the last one. With 4 vertices that is link 2, from vertex 2 to vertex 3,
    // and index + 2 would read past the array, so the stored outer neighbour is used instead.
    if (index < m_Count - 2)
    {
        edge->m_Vertex3 = m_Vertices[index + 2];
        edge->m_HasVertex3 = true;
    }
    else
    {
        edge->m_Vertex3 = m_NextVertex;
        edge->m_HasVertex3 = m_HasNextVertex;
    }
}

float b2ChainShape::GetSkinRadius() const
{
    return GetSkinOrRounding();
}

bool b2ChainShape::TestPoint(const b2Transform&, const b2Vec2&) const
{
    // A chain encloses no area.
    return false;
}

bool b2ChainShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
                           int32_t childIndex) const
{
    // A bad index is a miss here; without this test the ray would be cast at the degenerate edge
    // that GetChildEdge returns.
    if (childIndex < 0 || childIndex >= GetChildCount())
        return false;
    b2EdgeShape edge;
    GetChildEdge(&edge, childIndex);
    return edge.RayCast(output, input, xf, 0);
}

void b2ChainShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t childIndex, bool addSkin) const
{
    b2EdgeShape edge;
    // There is no range test here: a bad index yields bounds around the transformed shape origin.
    GetChildEdge(&edge, childIndex);
    edge.ComputeAABB(aabb, xf, 0, addSkin);
}

void b2ChainShape::ComputeMass(b2MassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center.SetZero();
    massData->I = 0.0f;
    massData->area = 0.0f;
}
