// The aspect ratio fitter (applied at once) and the content size fitter (applied by the rebuild).
#include <gtest/gtest.h>

#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Layout/AspectRatioFitter.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Layout/LinearLayoutGroup.h"

namespace UITest
{
namespace
{
// The objects are built and read through GraphicWorld. The aspect ratio fitter is checked right
// after each setter call, while the content size fitter is checked only after RunRebuild.
class FitterTest : public GraphicWorld
{
protected:
    // The cast is unchecked, so the object's transform must be a RectTransform; the tests pass
    // objects made by NewRectObject.
    static RectTransform* RectOf(GameObject* gameObject)
    {
        return static_cast<RectTransform*>(gameObject->get_transform());
    }
    // Reads the resulting rect rather than sizeDelta, because the two differ once the anchors are
    // apart, as in the parent cases below.
    static Vector2 SizeOf(GameObject* gameObject) { return RectOf(gameObject)->get_rect().GetSize(); }
};

TEST_F(FitterTest, TheWidthDrivesTheHeightAtOnce)
{
    // With a ratio of 2 the width of 200 gives a height of 200 / 2 = 100, in place of the 50 it
    // starts with.
    GameObject* box = NewRectObject("Box", nullptr, Vector2{200.0f, 50.0f});
    auto* fitter = Add<AspectRatioFitter>(box);
    fitter->set_aspectRatio(2.0f);
    fitter->set_aspectMode(AspectMode::WidthDrivesHeight);
    EXPECT_EQ(SizeOf(box).y, 100.0f);
    // The height of 100 passed here does not last: the fitter answers the size change with 300 / 2
    // = 150.
    RectOf(box)->set_sizeDelta(Vector2{300.0f, 100.0f});
    EXPECT_EQ(SizeOf(box).y, 150.0f) << "a size change applies the rule at once";

    // Now the height of 150 is the input, and 150 x 2 gives back the width of 300.
    fitter->set_aspectMode(AspectMode::HeightDrivesWidth);
    EXPECT_EQ(SizeOf(box).x, 300.0f);
    // A ratio of 0 would make the height infinite: the rect is left alone.
    fitter->set_aspectMode(AspectMode::WidthDrivesHeight);
    // The mode was switched while the ratio was still 2, so the height is already 150 and has to
    // stay there.
    fitter->set_aspectRatio(0.0f);
    EXPECT_EQ(SizeOf(box).y, 150.0f);
}

TEST_F(FitterTest, FittingInsideOrCoveringTheParent)
{
    // The ratio is left at its default, and the expected boxes are square. In a 400 x 200 parent
    // the largest square inside has side 200 and the smallest one covering it has side 400. The
    // anchors end up stretched over the parent, so sizeDelta is size minus parent size: 200 - 400
    // = -200 across when fitting, 400 - 200 = 200 down when covering.
    struct Case
    {
        AspectMode mode;
        Vector2 size;
        Vector2 sizeDelta;
    } cases[] = {
        {AspectMode::FitInsideParent, {200.0f, 200.0f}, {-200.0f, 0.0f}},
        {AspectMode::CoverParent, {400.0f, 400.0f}, {0.0f, 200.0f}},
    };
    for (const Case& c : cases)
    {
        GameObject* parent = NewRectObject("Parent", nullptr, Vector2{400.0f, 200.0f});
        GameObject* box = NewRectObject("Box", parent, Vector2{10.0f, 10.0f});
        auto* fitter = Add<AspectRatioFitter>(box);
        fitter->set_aspectMode(c.mode);
        EXPECT_EQ(SizeOf(box).x, c.size.x) << static_cast<int>(c.mode);
        EXPECT_EQ(SizeOf(box).y, c.size.y) << static_cast<int>(c.mode);
        EXPECT_EQ(RectOf(box)->get_sizeDelta().x, c.sizeDelta.x);
        EXPECT_EQ(RectOf(box)->get_sizeDelta().y, c.sizeDelta.y);
    }
    // Without a rect-transform parent the parent counts as (0, 0).
    GameObject* loose = NewRectObject("Loose", nullptr, Vector2{10.0f, 10.0f});
    // Covering a parent of (0, 0) shrinks the 10 x 10 box to nothing.
    Add<AspectRatioFitter>(loose)->set_aspectMode(AspectMode::CoverParent);
    EXPECT_EQ(SizeOf(loose).x, 0.0f);
    EXPECT_EQ(SizeOf(loose).y, 0.0f);
}

TEST_F(FitterTest, TheContentFitterTakesTheReportedSizeAtTheRebuild)
{
    struct Case
    {
        FitMode fit;
        float height;
    } cases[] = {{FitMode::PreferredSize, 42.0f}, {FitMode::MinimumSize, 12.0f}, {FitMode::NoFit, 100.0f}};
    for (const Case& c : cases)
    {
        GameObject* label = NewRectObject("Label", nullptr, Vector2{100.0f, 100.0f});
        auto* element = Add<LayoutElement>(label);
        element->set_minHeight(12.0f);
        element->set_preferredHeight(42.0f);
        auto* fitter = Add<ContentSizeFitter>(label);
        fitter->set_verticalFit(c.fit);
        // Setting the fit only asks for a rebuild; the rect keeps its old height until the queue
        // is run.
        EXPECT_EQ(SizeOf(label).y, 100.0f) << "not before the rebuild";
        RunRebuild();
        EXPECT_EQ(SizeOf(label).y, c.height) << static_cast<int>(c.fit);
        EXPECT_EQ(SizeOf(label).x, 100.0f) << "no horizontal fit";
    }
    GameObject* label = NewRectObject("Same");
    auto* fitter = Add<ContentSizeFitter>(label);
    // Empties the queue, so that the counts below come from the setter calls alone.
    RunRebuild();
    fitter->set_horizontalFit(FitMode::NoFit);
    EXPECT_EQ(CanvasRebuildRegistry::Instance()->m_LayoutQueue->get_Count(), 0) << "the same value asks nothing";
    fitter->set_horizontalFit(FitMode::PreferredSize);
    EXPECT_EQ(CanvasRebuildRegistry::Instance()->m_LayoutQueue->get_Count(), 1);
}
TEST_F(FitterTest, AContentFitterOnAColumnTakesTheColumnsPreferredHeight)
{
    // Three rows of preferred height 16, spacing 2, padding 4 at the top: 4 + 3 x 16 + 2 x 2.
    GameObject* column = NewRectObject("Column", nullptr, Vector2{100.0f, 10.0f});
    auto* group = Add<VerticalLayoutGroup>(column);
    group->set_spacing(2.0f);
    group->get_padding()->set_top(4);
    // The fitter may come before the rows, since the column's height is read only when the rebuild
    // runs.
    Add<ContentSizeFitter>(column)->set_verticalFit(FitMode::PreferredSize);
    for (int32_t i = 0; i < 3; ++i)
        Add<LayoutElement>(NewRectObject("Row", column))->set_preferredHeight(16.0f);
    RunRebuild();
    EXPECT_EQ(SizeOf(column).y, 56.0f);
}
} // namespace
} // namespace UITest
