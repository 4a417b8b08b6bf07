// The shape catalogue's content: which outlines the star check lets through, and the document the
// catalogue reads.
#include <gtest/gtest.h>

#include <string>

#include "Tools/GameContent/GameShapes.h"

namespace
{
size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(GameShapesTest, OnlyOutlinesEveryEdgeOfWhichFacesTheMeanPass)
{
    struct Case
    {
        const char* name;
        Outline points;
        bool star;
    };
    const Case cases[] = {
        {"square", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, true},
        {"clockwise square", {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}}, true},
        // The notch of an arrow's shaft turns two edges away from the mean.
        {"arrow",
         {{-2, -0.6f}, {0.5f, -0.6f}, {0.5f, -1.5f}, {2.2f, 0}, {0.5f, 1.5f}, {0.5f, 0.6f}, {-2, 0.6f}},
         false},
        // An L whose mean lies in the corner's notch.
        {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"two points", {{0, 0}, {1, 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStarShapedAboutMean(c.points), c.star) << c.name;
}

TEST(GameShapesTest, TheCatalogueHoldsFiveOutlinesAndTheDiscAndLeavesARefusedOneOut)
{
    const std::vector<GameShape>& shapes = GameShapes();
    ASSERT_EQ(shapes.size(), 6u);
    for (const GameShape& shape : shapes)
        EXPECT_TRUE(IsStarShapedAboutMean(shape.points)) << shape.name;
    EXPECT_EQ(shapes.back().name, "disc");
    EXPECT_EQ(shapes.back().points.size(), 64u);

    std::vector<GameShape> withBad = shapes;
    withBad.push_back({"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}});
    const std::string xml = GameShapesDocument(withBad);
    EXPECT_EQ(Count(xml, "<shape name="), 6u);
    EXPECT_EQ(Count(xml, "name=\"L\""), 0u);
    EXPECT_NE(xml.find("<shape name=\"square\"><point x=\"-2\" y=\"-2\"/><point x=\"2\" y=\"-2\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(xml, "<point "), 4u + 3u + 4u + 6u + 5u + 64u);
}
} // namespace
