// Strings and arrays from engine code.
#include <gtest/gtest.h>

#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "StandIns/Kestrom/KestromCorlib.h"

// Checks the calls that engine code uses to build and read managed arrays and strings. The tests
// pair each ordinary result with its edge: a zero-length array is a real object while a null one
// merely reads as size 0, and null strings convert to empty UTF-8.
TEST(ScriptingObjectApiTest, ArraysFromEngineCodeRefuseBadLengthsWithAnError)
{
    ScriptingClassPtr int32 = KestromCorlib().int32Class;
    ScriptingArrayPtr empty = CreateScriptingArray(int32, 4, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetScriptingArraySizeOrZero(empty), 0u);
    EXPECT_EQ(GetScriptingArraySizeOrZero(nullptr), 0u);

    // One below the smallest length, one above the largest int32_t, and the largest int64_t.
    const int64_t bad[] = {-1, 2147483648ll, INT64_MAX};
    for (int64_t length : bad)
    {
        // Made anew for each length, so the count of one error starts from zero every time.
        ScopedLogCapture log;
        EXPECT_EQ(CreateScriptingArray(int32, 4, length), nullptr) << length;
        EXPECT_EQ(log.entries.size(), 1u) << length;
    }

    ScriptingArrayPtr objects = CreateScriptingArray(KestromCorlib().objectClass, 8, 3);
    ScriptingStringPtr text = CreateScriptingString("x");
    SetScriptingArrayObjectElement(objects, 2, AsScriptingObject(text));
    EXPECT_EQ(GetScriptingArrayObjectElement(objects, 2), AsScriptingObject(text));
    EXPECT_EQ(GetScriptingArrayObjectElement(objects, 0), nullptr);
}

TEST(ScriptingObjectApiTest, StringsConvertToUTF8)
{
    EXPECT_STREQ(ScriptingStringToUTF8(nullptr).c_str(), "");
    EXPECT_EQ(ScriptingStringToUTF8(nullptr).get_memory_label(), kMemString);
    // U+1F600 is a surrogate pair in UTF-16 and one 4-byte sequence in UTF-8.
    ScriptingStringPtr smile = CreateScriptingString("a\xF0\x9F\x98\x80");
    // Length counts UTF-16 units: 1 for the letter plus 2 for the pair gives 3, though the UTF-8
    // text has 5 bytes.
    EXPECT_EQ(GetScriptingStringLength(smile), 3);
    EXPECT_STREQ(ScriptingStringToUTF8(smile).c_str(), "a\xF0\x9F\x98\x80");
    ScriptingStringPtr cut = CreateScriptingStringWithLength("abcdef", 3);
    EXPECT_STREQ(ScriptingStringToUTF8(cut).c_str(), "abc");

    ScriptingStringArg none = {nullptr};
    EXPECT_STREQ(none.ToUTF8().c_str(), "");
    EXPECT_EQ(none.GetLength(), 0);
    ScriptingStringArg some = {smile};
    EXPECT_EQ(some.GetLength(), 3);
    EXPECT_EQ(some.GetChars()[0], 'a');
}
