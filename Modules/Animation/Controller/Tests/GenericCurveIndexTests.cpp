// Generic curve names found by their CRC-32. The hashes are the standard CRC-32 of the names,
// computed by an independent implementation (zlib's crc32).
#include "Modules/Animation/Clip/GenericCurveNames.h"

#include <gtest/gtest.h>

namespace
{

TEST(GenericCurveIndex, NamesAreFoundByTheirHash)
{
    const struct
    {
        const char* name;
        uint32_t hash;
        int32_t index;
    } cases[] = {
        {"MotionT.x", 0x0934fea1u, 0},
        {"RootQ.w", 0x87a3e40cu, 13},
        {"Spine Front-Back", 0x316cd34bu, 42},
        {"LeftHand.Thumb.1 Stretched", 0x65f9c0e9u, 97},
        {"RightShoulderTDOF.z", 0xbf61630au, 160},
        {"NoSuchCurve", 0x6eb9605eu, -1},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(FindGenericCurveIndex(test.hash), test.index) << test.name;
        if (test.index >= 0)
        {
            EXPECT_STREQ(GetGenericCurveName(test.index), test.name);
        }
    }
}

} // namespace
