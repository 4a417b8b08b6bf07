// UTF-8 texts decoded into managed strings on both sides of the short-text buffer: the units and
// the length come out the same whether the text decodes on the stack or on the heap.
#include <gtest/gtest.h>

#include <string>

#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
TEST(KestromStringTest, TextsOfEveryLengthAroundTheShortBufferRoundTrip)
{
    for (size_t length : {size_t(0), size_t(1), size_t(126), size_t(127), size_t(128), size_t(129), size_t(4000)})
    {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += char('a' + i % 26);
        KestromString* string = KestromStringFromUTF8(text.c_str());
        ASSERT_NE(string, nullptr) << length;
        EXPECT_EQ(size_t(string->length), length);
        EXPECT_EQ(KestromStringToUTF8(string), text) << length;
    }
    // Two bytes a character: 100 of them take 200 bytes, past the buffer, in 100 units.
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\xC3\xA9";
    KestromString* string = KestromStringFromUTF8(accented.c_str());
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->length, 100);
    EXPECT_EQ(KestromStringToUTF8(string), accented);
}
} // namespace
