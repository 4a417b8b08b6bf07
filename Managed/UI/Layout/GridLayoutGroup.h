#pragma once
// GridLayoutGroup: places the layout children in a grid of equal cells, filling rows or columns
// from a chosen corner; the number of columns or rows is fixed or as many as fit. Children never
// change the cell size.
#include <cstdint>
#include <string>

#include "Managed/UI/Layout/LayoutGroupBase.h"

namespace OrvixEngine::UI
{
enum class GridCorner : int32_t
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3,
};

enum class GridAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

enum class GridCountMode : int32_t
{
    Flexible = 0,
    FixedColumns = 1,
    FixedRows = 2,
};

struct GridLayoutGroup : LayoutGroupBase
{
    GridCorner m_StartCorner;
    GridAxis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    GridCountMode m_CountMode;
    int32_t m_FixedCount;

    static KestromClass* ManagedClass();
    void Construct();

    GridCorner get_startCorner() { return m_StartCorner; }
    void set_startCorner(GridCorner value) { SetProperty(m_StartCorner, value); }
    GridAxis get_startAxis() { return m_StartAxis; }
    void set_startAxis(GridAxis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    GridCountMode get_countMode() { return m_CountMode; }
    void set_countMode(GridCountMode value) { SetProperty(m_CountMode, value); }
    int32_t get_fixedCount() { return m_FixedCount; }
    void set_fixedCount(int32_t value) { SetProperty(m_FixedCount, value < 1 ? 1 : value); }

    void PrepareHorizontal();
    void PrepareVertical();
    void ApplyHorizontal() { PlaceCells(0); }
    void ApplyVertical() { PlaceCells(1); }
    void PlaceCells(int32_t axis);

private:
    // A stored count below 1 counts as 1: the count divides the number of children.
    int32_t FixedCount() const { return m_FixedCount < 1 ? 1 : m_FixedCount; }
    // As many cells as fit along the axis, at least one; unbounded when cell plus spacing is not
    // positive.
    int32_t CellsThatFit(int32_t axis, float size);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::GridCorner>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.GridCorner"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::GridAxis>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.GridAxis"; }
};
template <> struct ManagedTypeOf<OrvixEngine::UI::GridCountMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.GridCountMode"; }
};
