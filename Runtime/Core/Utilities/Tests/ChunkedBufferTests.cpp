// The chunked text builder.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Core/Utilities/ChunkedBuffer.h"

// Checks that text spread over several chunks reads back unchanged, and that chunks are created
// only when bytes need them. The expected text is built separately in a std::string.
TEST(ChunkedBuffer, LongAppendsFillChunksInOrder)
{
    std::string text;
    for (int i = 0; i < 1300; ++i)
        text.push_back(char('a' + i % 26));

    ChunkedBuffer buffer(kMemFont, 512);
    buffer.Append(text.c_str());
    // 1300 characters at 512 per chunk fill two chunks and put 276 in a third.
    EXPECT_EQ(buffer.GetChunkCount(), 3u);
    core::string out = buffer.ToString();
    EXPECT_EQ(std::string(out.c_str(), out.size()), text);
    EXPECT_EQ(out.get_memory_label(), kMemFont);
}

TEST(ChunkedBuffer, SmallAppendsShareAChunk)
{
    ChunkedBuffer buffer;
    std::string expected;
    for (int i = 0; i < 200; ++i)
    {
        buffer.Append("x=", 2);
        buffer.AppendInt(-i);
        buffer.Append(";");
        // Above the signed 32-bit maximum, so printing it as signed would show.
        buffer.AppendUInt(4000000000u);
        expected += "x=" + std::to_string(-i) + ";4000000000";
    }
    core::string out = buffer.ToString();
    EXPECT_EQ(std::string(out.c_str(), out.size()), expected);
    EXPECT_EQ(buffer.GetSize(), expected.size());
    // Rounds up: the 3289 characters need 7 chunks, although 800 appends were made.
    EXPECT_EQ(buffer.GetChunkCount(), (expected.size() + 511) / 512);
}

TEST(ChunkedBuffer, EmptyAppendsCreateNoChunk)
{
    ChunkedBuffer buffer;
    buffer.Append("");
    // The explicit length wins over the text, so nothing is appended.
    buffer.Append("abc", 0);
    EXPECT_EQ(buffer.GetChunkCount(), 0u);
    EXPECT_TRUE(buffer.ToString().empty());
}
