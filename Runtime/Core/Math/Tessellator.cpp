// GLU-based tessellation and the greedy merge of its triangles into convex polygons.
#include "Runtime/Core/Math/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// What the GLU callbacks fill: the vertex positions (input vertices first, then
// those GLU creates at intersections) and the triangle corners. GLU hands back
// our per-vertex data pointer, which carries index + 1 so that no vertex is null.
struct TessContext
{
    dynamic_array<double>* positions;
    dynamic_array<int32_t>* triangles;
    bool failed;
};

void* EncodeIndex(size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1));
}

int32_t DecodeIndex(void* data)
{
    return int32_t(reinterpret_cast<uintptr_t>(data) - 1);
}

void GLAPIENTRY OnBegin(GLenum, void*) {}

// Registering an edge-flag callback makes GLU emit independent triangles only.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY OnVertex(void* vertexData, void* user)
{
    static_cast<TessContext*>(user)->triangles->push_back(DecodeIndex(vertexData));
}

void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user)
{
    TessContext* context = static_cast<TessContext*>(user);
    const size_t index = context->positions->size() / 2;
    context->positions->push_back(coords[0]);
    context->positions->push_back(coords[1]);
    *out = EncodeIndex(index);
}

void GLAPIENTRY OnError(GLenum, void* user)
{
    static_cast<TessContext*>(user)->failed = true;
}

template <typename F> _GLUfuncptr Callback(F* function)
{
    // GLU takes every callback through one generic function pointer type.
    return reinterpret_cast<_GLUfuncptr>(reinterpret_cast<void (*)()>(function));
}

GLenum WindingToGLU(TessWindingRule rule)
{
    switch (rule)
    {
    case kTessWindingNonZero:
        return GLU_TESS_WINDING_NONZERO;
    case kTessWindingPositive:
        return GLU_TESS_WINDING_POSITIVE;
    case kTessWindingNegative:
        return GLU_TESS_WINDING_NEGATIVE;
    case kTessWindingAbsGeqTwo:
        return GLU_TESS_WINDING_ABS_GEQ_TWO;
    default:
        return GLU_TESS_WINDING_ODD;
    }
}

// A polygon being merged: its vertex indices in counter-clockwise order.
struct MergePolygon
{
    int32_t vertices[Tessellator::kMaxPolygonSize];
    int32_t count;
    bool alive;
};

struct DirectedEdge
{
    int32_t from, to, triangle;
};

bool EdgeLess(const DirectedEdge& a, const DirectedEdge& b)
{
    return a.from != b.from ? a.from < b.from : a.to < b.to;
}

double TurnAt(const double* positions, int32_t a, int32_t b, int32_t c)
{
    const double abx = positions[2 * b] - positions[2 * a];
    const double aby = positions[2 * b + 1] - positions[2 * a + 1];
    const double bcx = positions[2 * c] - positions[2 * b];
    const double bcy = positions[2 * c + 1] - positions[2 * b + 1];
    return abx * bcy - aby * bcx;
}

int32_t FindRoot(dynamic_array<int32_t>& parent, int32_t i)
{
    while (parent[i] != i)
    {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Greedy merge across shared edges while the result stays convex and small
// enough: each triangle remembers its edges, and a union-find maps a triangle to
// the polygon that absorbed it.
void MergeTriangles(const double* positions, const dynamic_array<int32_t>& triangles, int maxSize,
                    dynamic_array<MergePolygon>& polygons)
{
    const int32_t triangleCount = int32_t(triangles.size() / 3);
    polygons.resize(size_t(triangleCount));
    dynamic_array<DirectedEdge> edges(kMemTempAlloc);
    edges.reserve(size_t(triangleCount) * 3);
    dynamic_array<int32_t> parent(size_t(triangleCount), kMemTempAlloc);
    for (int32_t t = 0; t < triangleCount; ++t)
    {
        MergePolygon& polygon = polygons[t];
        polygon.count = 3;
        polygon.alive = true;
        for (int k = 0; k < 3; ++k)
        {
            polygon.vertices[k] = triangles[3 * t + k];
            edges.push_back(DirectedEdge{triangles[3 * t + k], triangles[3 * t + (k + 1) % 3], t});
        }
        parent[t] = t;
    }
    std::sort(edges.begin(), edges.end(), EdgeLess);

    for (int32_t p = 0; p < triangleCount; ++p)
    {
        MergePolygon& polygon = polygons[p];
        for (int e = 0; polygon.alive && e < polygon.count; ++e)
        {
            const int32_t a = polygon.vertices[e];
            const int32_t b = polygon.vertices[(e + 1) % polygon.count];
            const DirectedEdge key{b, a, 0};
            const DirectedEdge* found = std::lower_bound(edges.begin(), edges.end(), key, EdgeLess);
            if (found == edges.end() || found->from != b || found->to != a)
                continue;
            const int32_t q = FindRoot(parent, found->triangle);
            MergePolygon& other = polygons[q];
            if (q == p || !other.alive || polygon.count + other.count - 2 > maxSize)
                continue;

            // polygon from b round to a, then other from after a round to before b.
            int32_t merged[2 * Tessellator::kMaxPolygonSize];
            int32_t n = 0;
            for (int k = 0; k < polygon.count; ++k)
                merged[n++] = polygon.vertices[(e + 1 + k) % polygon.count];
            int start = 0;
            while (other.vertices[start] != a)
                ++start;
            for (int k = 1; k + 1 < other.count; ++k)
                merged[n++] = other.vertices[(start + k) % other.count];
            // Only the two joints can have become reflex.
            const int32_t jointA = polygon.count - 1;
            if (TurnAt(positions, merged[jointA - 1], merged[jointA], merged[(jointA + 1) % n]) < 0.0 ||
                TurnAt(positions, merged[n - 1], merged[0], merged[1]) < 0.0)
                continue;

            std::memcpy(polygon.vertices, merged, sizeof(int32_t) * size_t(n));
            polygon.count = n;
            other.alive = false;
            parent[q] = p;
            e = -1; // the edges changed: look at all of them again
        }
    }
}
} // namespace

Tessellator::Tessellator(MemoryLabel label)
    : m_Input(label), m_ContourStarts(label), m_Vertices(label), m_Elements(label), m_PolygonSize(0)
{
}

void Tessellator::AddContour(const float* xy, int strideBytes, int count)
{
    if (xy == nullptr || count < 3)
        return;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(xy);
    for (int i = 0; i < count; ++i)
    {
        const float* p = reinterpret_cast<const float*>(bytes + size_t(i) * size_t(strideBytes));
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
            return;
    }
    m_ContourStarts.push_back(int32_t(m_Input.size() / 2));
    for (int i = 0; i < count; ++i)
    {
        const float* p = reinterpret_cast<const float*>(bytes + size_t(i) * size_t(strideBytes));
        m_Input.push_back(double(p[0]));
        m_Input.push_back(double(p[1]));
    }
}

bool Tessellator::Tessellate(TessWindingRule rule, int maxPolygonSize)
{
    m_Vertices.clear();
    m_Elements.clear();
    m_PolygonSize = std::clamp(maxPolygonSize, 3, int(kMaxPolygonSize));

    dynamic_array<double> positions(m_Input, kMemTempAlloc);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    TessContext context{&positions, &triangles, false};

    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Callback(OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Callback(OnVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, Callback(OnEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Callback(OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, Callback(OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, WindingToGLU(rule));
    // A fixed +z normal: GLU then neither guesses the plane nor flips the output,
    // so polygons come out counter-clockwise in x, y.
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess, &context);
    const int32_t contourCount = int32_t(m_ContourStarts.size());
    const int32_t inputCount = int32_t(m_Input.size() / 2);
    for (int32_t c = 0; c < contourCount; ++c)
    {
        const int32_t end = c + 1 < contourCount ? m_ContourStarts[c + 1] : inputCount;
        gluTessBeginContour(tess);
        for (int32_t i = m_ContourStarts[c]; i < end; ++i)
        {
            GLdouble coords[3] = {m_Input[2 * i], m_Input[2 * i + 1], 0.0};
            gluTessVertex(tess, coords, EncodeIndex(size_t(i)));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (context.failed || triangles.size() % 3 != 0)
        return false;

    dynamic_array<MergePolygon> polygons(kMemTempAlloc);
    MergeTriangles(positions.data(), triangles, m_PolygonSize, polygons);

    // Output only the vertices the polygons use, numbered in first-use order.
    dynamic_array<int32_t> remap(positions.size() / 2, int32_t(-1), kMemTempAlloc);
    for (const MergePolygon& polygon : polygons)
    {
        if (!polygon.alive)
            continue;
        for (int k = 0; k < m_PolygonSize; ++k)
        {
            if (k >= polygon.count)
            {
                m_Elements.push_back(kUndef);
                continue;
            }
            const int32_t source = polygon.vertices[k];
            if (remap[source] < 0)
            {
                remap[source] = int32_t(m_Vertices.size() / 2);
                m_Vertices.push_back(float(positions[2 * source]));
                m_Vertices.push_back(float(positions[2 * source + 1]));
            }
            m_Elements.push_back(remap[source]);
        }
    }
    return true;
}
