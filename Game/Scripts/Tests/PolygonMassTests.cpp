// Signed mass, centre and moment about the origin of outlines, with the documented square values.
#include <gtest/gtest.h>

#include "Game/Scripts/Geometry/PolygonMass.h"

TEST(PolygonMassTest, SquaresInBothWindings)
{
    struct Case
    {
        Outline points;
        float mass, inertia;
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2.0f, 1.3333334f},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -2.0f, -1.3333334f},
    };
    for (const Case& c : cases)
    {
        MassProperties props;
        PolygonMass::FromPoints(c.points, props, 2.0f);
        EXPECT_FLOAT_EQ(props.mass, c.mass);
        EXPECT_FLOAT_EQ(props.center.x, 0.5f);
        EXPECT_FLOAT_EQ(props.center.y, 0.5f);
        EXPECT_FLOAT_EQ(props.inertia, c.inertia);
    }
}

TEST(PolygonMassTest, TwoPointsGiveTheirMidpoint)
{
    MassProperties props;
    PolygonMass::FromPoints(Outline{{0, 0}, {2, 4}}, props, 3.0f);
    EXPECT_EQ(props.center.x, 1.0f);
    EXPECT_EQ(props.center.y, 2.0f);
    EXPECT_EQ(props.mass, 0.0f);
    EXPECT_EQ(props.inertia, 0.0f);
}

// Zero area has no centre of area; the mean of the points stands in for the division by zero.
TEST(PolygonMassTest, ZeroAreaOutlinesGetTheMeanOfTheirPoints)
{
    struct Case
    {
        Outline points;
        float x, y;
    } cases[] = {{{{3, 4}}, 3, 4}, {{{0, 0}, {1, 1}, {2, 2}}, 1, 1}};
    for (const Case& c : cases)
    {
        MassProperties props;
        PolygonMass::FromPoints(c.points, props, 1.0f);
        EXPECT_EQ(props.mass, 0.0f);
        EXPECT_FLOAT_EQ(props.center.x, c.x);
        EXPECT_FLOAT_EQ(props.center.y, c.y);
    }
}
