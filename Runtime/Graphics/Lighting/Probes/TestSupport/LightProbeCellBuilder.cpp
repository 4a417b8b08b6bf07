// Probe cells for tests and benchmarks.
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
typedef std::array<int32_t, 3> FaceKey;

FaceKey SortedFace(int32_t a, int32_t b, int32_t c)
{
    FaceKey key{a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}

std::pair<int32_t, int32_t> SortedEdge(int32_t a, int32_t b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

void SetRow(Matrix3x4f& m, int row, const Vector3f& v, float constant)
{
    m.Get(row, 0) = v.x;
    m.Get(row, 1) = v.y;
    m.Get(row, 2) = v.z;
    m.Get(row, 3) = constant;
}

// The inner cell's map from (p - corner 3) to the weights of corners 0 to 2: the inverse of the matrix whose
// columns are the corners less corner 3.
Matrix3x4f InnerMatrix(const Vector3f* p, const std::array<int32_t, 4>& c)
{
    const Vector3f e0 = p[c[0]] - p[c[3]], e1 = p[c[1]] - p[c[3]], e2 = p[c[2]] - p[c[3]];
    const float det = Dot(e0, Cross(e1, e2));
    Matrix3x4f m;
    SetRow(m, 0, Cross(e1, e2) / det, 0.0f);
    SetRow(m, 1, Cross(e2, e0) / det, 0.0f);
    SetRow(m, 2, Cross(e0, e1) / det, 0.0f);
    return m;
}

// The outer cell's equation: p lies in the triangle pushed out by t along the rays when
// det(B(t) - A(t), C(t) - A(t), p - A(t)) = 0, a polynomial in t whose coefficients are affine in p.
void OuterEquation(const Vector3f& A, const Vector3f& B, const Vector3f& C, const Vector3f& rA, const Vector3f& rB,
                   const Vector3f& rC, Tetrahedron& cell)
{
    const Vector3f E1 = B - A, E2 = C - A, D1 = rB - rA, D2 = rC - rA;
    const Vector3f k2v = Cross(D1, D2);
    const Vector3f k1v = Cross(E1, D2) + Cross(D1, E2);
    const Vector3f k0v = Cross(E1, E2);
    const float k3 = -Dot(rA, k2v);
    // Each coefficient is g . (p - A) + h.
    const float k2h = -Dot(rA, k1v), k1h = -Dot(rA, k0v);
    if (std::fabs(k3) > 1e-4f)
    {
        cell.indices[3] = -1;
        SetRow(cell.matrix, 0, k2v / k3, (-Dot(k2v, A) + k2h) / k3);
        SetRow(cell.matrix, 1, k1v / k3, (-Dot(k1v, A) + k1h) / k3);
        SetRow(cell.matrix, 2, k0v / k3, -Dot(k0v, A) / k3);
    }
    else
    {
        cell.indices[3] = -2;
        SetRow(cell.matrix, 0, k2v, -Dot(k2v, A) + k2h);
        SetRow(cell.matrix, 1, k1v, -Dot(k1v, A) + k1h);
        SetRow(cell.matrix, 2, k0v, -Dot(k0v, A));
    }
}
} // namespace

void BuildLightProbeCells(LightProbeData& data, const std::vector<std::array<int32_t, 4>>& inner)
{
    const Vector3f* p = data.m_Positions.data();
    const size_t probeCount = data.m_Positions.size();
    Vector3f centre = Vector3f::zero;
    for (size_t i = 0; i < probeCount; ++i)
        centre += p[i];
    centre = centre / float(probeCount);
    dynamic_array<Vector3f>& rays = data.m_Tetrahedralization.m_HullRays;
    rays.resize(probeCount);
    for (size_t i = 0; i < probeCount; ++i)
        rays[i] = Normalize(p[i] - centre);

    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    cells.clear();
    std::map<FaceKey, std::vector<std::pair<int32_t, int>>> faces; // cell and the corner opposite the face
    for (size_t t = 0; t < inner.size(); ++t)
    {
        Tetrahedron cell;
        for (int i = 0; i < 4; ++i)
            cell.indices[i] = inner[t][i];
        cell.matrix = InnerMatrix(p, inner[t]);
        cells.push_back(cell);
        for (int i = 0; i < 4; ++i)
        {
            const int32_t* c = cell.indices;
            faces[SortedFace(c[(i + 1) % 4], c[(i + 2) % 4], c[(i + 3) % 4])].push_back({int32_t(t), i});
        }
    }
    // Hull triangles: faces of one inner cell, wound so that (C - A) x (B - A) points away from it.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> hullEdges;
    for (auto& [key, users] : faces)
    {
        if (users.size() != 1)
            continue;
        const Tetrahedron innerCell = cells[users[0].first];
        const int opposite = users[0].second;
        int32_t a = innerCell.indices[(opposite + 1) % 4], b = innerCell.indices[(opposite + 2) % 4],
                c = innerCell.indices[(opposite + 3) % 4];
        if (Dot(p[innerCell.indices[opposite]] - p[a], Cross(p[c] - p[a], p[b] - p[a])) > 0.0f)
            std::swap(b, c);
        Tetrahedron outer;
        outer.indices[0] = a;
        outer.indices[1] = b;
        outer.indices[2] = c;
        OuterEquation(p[a], p[b], p[c], rays[a], rays[b], rays[c], outer);
        outer.neighbors[3] = users[0].first;
        const int32_t index = int32_t(cells.size());
        cells.push_back(outer);
        users.push_back({index, 3});
        for (int k = 0; k < 3; ++k)
            hullEdges[SortedEdge(outer.indices[(k + 1) % 3], outer.indices[(k + 2) % 3])].push_back(index);
    }
    // Neighbours: inner cells across their faces; outer cells across their side edges to the next outer cell.
    for (size_t t = 0; t < cells.size(); ++t)
    {
        Tetrahedron& cell = cells[t];
        if (cell.indices[3] >= 0)
        {
            for (int i = 0; i < 4; ++i)
            {
                const int32_t* c = cell.indices;
                for (const auto& user : faces[SortedFace(c[(i + 1) % 4], c[(i + 2) % 4], c[(i + 3) % 4])])
                    if (user.first != int32_t(t))
                        cell.neighbors[i] = user.first;
            }
            continue;
        }
        for (int k = 0; k < 3; ++k)
            for (int32_t other : hullEdges[SortedEdge(cell.indices[(k + 1) % 3], cell.indices[(k + 2) % 3])])
                if (other != int32_t(t))
                    cell.neighbors[k] = other;
    }
}

void BuildLightProbeGrid(LightProbeData& data, int n, float spacing)
{
    data.m_Positions.clear();
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                data.m_Positions.push_back(Vector3f(float(x), float(y), float(z)) * spacing);
    auto index = [n](int x, int y, int z) { return int32_t(x + n * (y + n * z)); };
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<std::array<int32_t, 4>> inner;
    for (int z = 0; z + 1 < n; ++z)
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x)
                for (const auto& order : kOrders)
                {
                    // The path from the cube's low corner to its high one, one axis at a time.
                    int at[3] = {x, y, z};
                    std::array<int32_t, 4> cell;
                    cell[0] = index(at[0], at[1], at[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++at[order[step]];
                        cell[step + 1] = index(at[0], at[1], at[2]);
                    }
                    inner.push_back(cell);
                }
    BuildLightProbeCells(data, inner);
}
