#include "Managed/UI/Layout/GridLayoutGroup.h"

#include <limits>

#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// The lower bound wins when the bounds cross, so an empty grid still counts one cell.
int32_t ClampCells(int32_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    return value > high ? high : value;
}

// ceil(count / per - 0.001): the slack keeps an exact division from rounding up.
int32_t LinesFor(int32_t count, int32_t per)
{
    return Mathf::CeilToInteger(static_cast<float>(count) / static_cast<float>(per) - 0.001f);
}
} // namespace

KestromClass* GridLayoutGroup::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<GridLayoutGroup> definition(UIImage(), "OrvixEngine.UI", "GridLayoutGroup",
                                                           ManagedClassOf<LayoutGroupBase>());
        definition.Field<&GridLayoutGroup::m_StartCorner>("m_StartCorner")
            .Field<&GridLayoutGroup::m_StartAxis>("m_StartAxis")
            .Field<&GridLayoutGroup::m_CellSize>("m_CellSize")
            .Field<&GridLayoutGroup::m_Spacing>("m_Spacing")
            .Field<&GridLayoutGroup::m_CountMode>("m_CountMode")
            .Field<&GridLayoutGroup::m_FixedCount>("m_FixedCount")
            .Method<&GridLayoutGroup::Construct>(".ctor")
            .Method<&GridLayoutGroup::get_startCorner>("get_startCorner")
            .Method<&GridLayoutGroup::set_startCorner>("set_startCorner")
            .Method<&GridLayoutGroup::get_startAxis>("get_startAxis")
            .Method<&GridLayoutGroup::set_startAxis>("set_startAxis")
            .Method<&GridLayoutGroup::get_cellSize>("get_cellSize")
            .Method<&GridLayoutGroup::set_cellSize>("set_cellSize")
            .Method<&GridLayoutGroup::get_spacing>("get_spacing")
            .Method<&GridLayoutGroup::set_spacing>("set_spacing")
            .Method<&GridLayoutGroup::get_countMode>("get_countMode")
            .Method<&GridLayoutGroup::set_countMode>("set_countMode")
            .Method<&GridLayoutGroup::get_fixedCount>("get_fixedCount")
            .Method<&GridLayoutGroup::set_fixedCount>("set_fixedCount")
            .Method<&GridLayoutGroup::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Overriding()
            .Method<&GridLayoutGroup::PrepareVertical>("PrepareVertical", kVirtual)
            .Overriding()
            .Method<&GridLayoutGroup::ApplyHorizontal>("ApplyHorizontal", kVirtual)
            .Overriding()
            .Method<&GridLayoutGroup::ApplyVertical>("ApplyVertical", kVirtual)
            .Overriding()
            .Method<&GridLayoutGroup::PlaceCells>("PlaceCells");
        return LayoutGroupBase::WithGroupInterfaces(definition).Done();
    }();
    return s_Class;
}

void GridLayoutGroup::Construct()
{
    m_StartCorner = GridCorner::UpperLeft;
    m_StartAxis = GridAxis::Horizontal;
    m_CellSize = Vector2{100.0f, 100.0f};
    m_Spacing = Vector2{0.0f, 0.0f};
    m_CountMode = GridCountMode::Flexible;
    m_FixedCount = 2;
    LayoutGroupBase::Construct();
}

int32_t GridLayoutGroup::CellsThatFit(int32_t axis, float size)
{
    const float cell = axis == 0 ? m_CellSize.x : m_CellSize.y;
    const float spacing = axis == 0 ? m_Spacing.x : m_Spacing.y;
    if (cell + spacing <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    const int32_t fit = Mathf::FloorToInteger((size - PaddingOnAxis(axis) + spacing + 0.001f) / (cell + spacing));
    return fit < 1 ? 1 : fit;
}

void GridLayoutGroup::PrepareHorizontal()
{
    LayoutGroupBase::PrepareHorizontal();
    const int32_t n = m_RectChildren->Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_CountMode == GridCountMode::FixedColumns)
        minColumns = preferredColumns = FixedCount();
    else if (m_CountMode == GridCountMode::FixedRows)
        minColumns = preferredColumns = LinesFor(n, FixedCount());
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInteger(Mathf::SquareRoot(static_cast<float>(n)));
    }
    const float padding = PaddingOnAxis(0);
    const float step = m_CellSize.x + m_Spacing.x;
    SetAxisTotals(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                  padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::PrepareVertical()
{
    const int32_t n = m_RectChildren->Count();
    int32_t rows = 0;
    if (m_CountMode == GridCountMode::FixedColumns)
        rows = LinesFor(n, FixedCount());
    else if (m_CountMode == GridCountMode::FixedRows)
        rows = FixedCount();
    else
    {
        const int32_t columns = CellsThatFit(0, RectSizeOnAxis(get_rectTransform(), 0));
        rows = Mathf::CeilToInteger(static_cast<float>(n) / static_cast<float>(columns));
    }
    const float total = PaddingOnAxis(1) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
    SetAxisTotals(total, total, -1.0f, 1);
}

void GridLayoutGroup::PlaceCells(int32_t axis)
{
    const int32_t n = m_RectChildren->Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = (*m_RectChildren)[i];
            child->set_anchorMin(Vector2{0.0f, 1.0f});
            child->set_anchorMax(Vector2{0.0f, 1.0f});
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const float width = RectSizeOnAxis(get_rectTransform(), 0);
    const float height = RectSizeOnAxis(get_rectTransform(), 1);
    int32_t cellsX = 1;
    int32_t cellsY = 1;
    if (m_CountMode == GridCountMode::FixedColumns)
    {
        cellsX = FixedCount();
        cellsY = LinesFor(n, cellsX);
    }
    else if (m_CountMode == GridCountMode::FixedRows)
    {
        cellsY = FixedCount();
        cellsX = LinesFor(n, cellsY);
    }
    else
    {
        cellsX = CellsThatFit(0, width);
        cellsY = CellsThatFit(1, height);
    }
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;
    const bool rowsFirst = m_StartAxis == GridAxis::Horizontal;
    // At least one cell per line: a fixed count far above the number of children would give none.
    int32_t perMain = rowsFirst ? cellsX : cellsY;
    if (perMain < 1)
        perMain = 1;
    const int32_t lines = Mathf::CeilToInteger(static_cast<float>(n) / static_cast<float>(perMain));
    const int32_t actualX = rowsFirst ? ClampCells(cellsX, 1, n) : ClampCells(cellsX, 1, lines);
    const int32_t actualY = rowsFirst ? ClampCells(cellsY, 1, lines) : ClampCells(cellsY, 1, n);
    const float requiredX = static_cast<float>(actualX) * m_CellSize.x + static_cast<float>(actualX - 1) * m_Spacing.x;
    const float requiredY = static_cast<float>(actualY) * m_CellSize.y + static_cast<float>(actualY - 1) * m_Spacing.y;
    const float startX = StartOffset(0, requiredX);
    const float startY = StartOffset(1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column = rowsFirst ? i % perMain : i / perMain;
        int32_t row = rowsFirst ? i / perMain : i % perMain;
        if (cornerX == 1)
            column = actualX - 1 - column;
        if (cornerY == 1)
            row = actualY - 1 - row;
        RectTransform* child = (*m_RectChildren)[i];
        PlaceChild(child, 0, startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column), m_CellSize.x);
        PlaceChild(child, 1, startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row), m_CellSize.y);
    }
}

namespace
{
const KestromImageRegistrar s_GridLayoutGroupRegistrar(
    []
    {
        ManagedTypeOf<GridCorner>::Class();
        ManagedTypeOf<GridAxis>::Class();
        ManagedTypeOf<GridCountMode>::Class();
        GridLayoutGroup::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::GridCorner>::Class()
{
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "GridCorner",
                                                        {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::GridAxis>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "GridAxis", {"Horizontal", "Vertical"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::GridCountMode>::Class()
{
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "GridCountMode", {"Flexible", "FixedColumns", "FixedRows"});
    return s_Class;
}
