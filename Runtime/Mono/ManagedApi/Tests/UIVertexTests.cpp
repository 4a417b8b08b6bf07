// The UI vertex record: the statics a new vertex starts from and the record's field layout, which the
// canvas renderer's stream calls read in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
using namespace OrvixEngine;

TEST(UIVertexTest, StaticsHoldTheDocumentedDefaults)
{
    const Color32 white = UIVertex::s_DefaultColor();
    // A channel holds at most 255, so the sum reaches 4 * 255 only if all four are at their
    // maximum.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);
    const Vector4 tangent = UIVertex::s_DefaultTangent();
    EXPECT_EQ(tangent.x, 1.0f);
    EXPECT_EQ(tangent.y, 0.0f);
    EXPECT_EQ(tangent.z, 0.0f);
    EXPECT_EQ(tangent.w, -1.0f);

    const UIVertex& simple = UIVertex::simpleVert();
    EXPECT_EQ(simple.position.x, 0.0f);
    EXPECT_EQ(simple.position.z, 0.0f);
    EXPECT_EQ(simple.normal.z, -1.0f);
    // Compares the raw bytes, so the whole colour has to match the default.
    EXPECT_EQ(std::memcmp(&simple.color, &white, sizeof white), 0);
    EXPECT_EQ(simple.uv0.x + simple.uv1.y + simple.uv2.x + simple.uv3.y, 0.0f);
    EXPECT_EQ(std::memcmp(&simple.tangent, &tangent, sizeof tangent), 0);
}

TEST(UIVertexTest, RecordListsItsFieldsInLayoutOrderAndItsStatics)
{
    // Offsets in bytes from the start of the vertex: three floats each for position and normal,
    // four bytes for the colour, two floats for each uv, then the tangent at 52 + 8 = 60.
    const struct
    {
        const char* name;
        int32_t offset;
    } expected[] = {{"position", 0}, {"normal", 12}, {"color", 24}, {"uv0", 28},
                    {"uv1", 36},     {"uv2", 44},    {"uv3", 52},   {"tangent", 60}};
    KestromClass* klass = UIVertex::ManagedClass();
    int instanceFields = 0;
    std::string statics;
    for (KestromField* field : klass->fields)
    {
        // 0x10 is the static bit of the field attributes. Static fields have no place in the
        // vertex, so their names are gathered apart.
        if ((field->flags & 0x10) != 0)
        {
            statics += std::string(field->name) + " ";
            continue;
        }
        // Stops before the table of eight is read past its end.
        ASSERT_LT(instanceFields, 8);
        EXPECT_EQ(std::string(field->name), expected[instanceFields].name);
        // The record counts offsets from the start of a boxed object, so the header is taken off
        // to get the place within the bare vertex.
        EXPECT_EQ(field->offset - kKestromObjectHeaderSize, expected[instanceFields].offset) << field->name;
        ++instanceFields;
    }
    EXPECT_EQ(instanceFields, 8);
    EXPECT_EQ(statics, "s_DefaultColor s_DefaultTangent simpleVert ");
}
} // namespace
