// Object, string and array layout and the element sizes by type code.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

TEST(KestromLayout, ElementSizeFollowsTheTypeCode)
{
    struct Case
    {
        int32_t code;
        int32_t size;
    };
    // Sizes as the runtime interface fixes them for each element-type code.
    const Case cases[] = {
        {kKestromTypeVoid, 0},   {kKestromTypeBoolean, 1},     {kKestromTypeChar, 2},      {kKestromTypeI1, 1},
        {kKestromTypeU1, 1},     {kKestromTypeI2, 2},          {kKestromTypeU2, 2},        {kKestromTypeI4, 4},
        {kKestromTypeU4, 4},     {kKestromTypeI8, 8},          {kKestromTypeU8, 8},        {kKestromTypeR4, 4},
        {kKestromTypeR8, 8},     {kKestromTypeString, 8},      {kKestromTypePtr, 8},       {kKestromTypeClass, 8},
        {kKestromTypeArray, 8},  {kKestromTypeGenericInst, 8}, {kKestromTypeI, 8},         {kKestromTypeU, 8},
        {kKestromTypeObject, 8}, {kKestromTypeSZArray, 8},     {kKestromTypeValueType, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(KestromElementSizeForTypeCode(c.code, 12), c.size) << "code " << c.code;
}

TEST(KestromLayout, PrimitiveClassesReportTheirElementSizes)
{
    for (int32_t code = kKestromTypeVoid; code <= kKestromTypeR8; ++code)
    {
        KestromClass* klass = KestromCorlibClassForTypeCode(code);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(RuntimeClassArrayElementSize(klass), KestromElementSizeForTypeCode(code, 0)) << klass->name;
        EXPECT_EQ(RuntimeTypeGetTypeCode(RuntimeClassGetType(klass)), code);
    }
    EXPECT_EQ(RuntimeClassArrayElementSize(KestromCorlib().stringClass), 8);
}

TEST(KestromLayout, StringsAndArraysLieWhereNativeCodeReadsThem)
{
    KestromString* text = RuntimeStringNew("h\xC3\xA9llo");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(text) + 16), 5);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(text) + 20)[1], 0xE9);
    EXPECT_EQ(RuntimeStringChars(text), reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(text) + 20));

    KestromArray* numbers = RuntimeArrayNew(KestromCorlib().int32Class, 3);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(*reinterpret_cast<uint64_t*>(reinterpret_cast<char*>(numbers) + 24), 3u);
    EXPECT_EQ(numbers->bounds, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(numbers->elements) - reinterpret_cast<char*>(numbers), 32);
    EXPECT_EQ(RuntimeArrayElementSize(RuntimeObjectGetClass(&numbers->object)), 4);
}

TEST(KestromLayout, ArrayLengthAboveInt32MaxRaisesOverflow)
{
    bool raised = false;
    try
    {
        RuntimeArrayNew(KestromCorlib().int32Class, 2147483648ull);
    }
    catch (const KestromException& exception)
    {
        raised = RuntimeObjectGetClass(exception.GetObject()) == KestromCorlib().overflowExceptionClass;
    }
    EXPECT_TRUE(raised);
}

// A struct field aligns as the struct's most aligned field, not by its size: two three-float
// vectors lie 12 bytes apart, as the engine's own records do; a struct holding a double (or a
// reference) still aligns to 8.
TEST(KestromLayout, StructFieldsAlignAsTheirMostAlignedMember)
{
    KestromImage* image = KestromDefineImage("KestromLayoutAlignmentTests.dll");
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* vector = KestromDefineClass(image, "", "Vector", nullptr, kKestromClassValueType);
    for (const char* name : {"x", "y", "z"})
        KestromAddField(vector, name, &corlib.singleClass->type);
    KestromClass* wide = KestromDefineClass(image, "", "Wide", nullptr, kKestromClassValueType);
    KestromAddField(wide, "stamp", &corlib.doubleClass->type);
    KestromAddField(wide, "count", &corlib.int32Class->type);

    KestromClass* pair = KestromDefineClass(image, "", "Pair", nullptr, kKestromClassValueType);
    const KestromField* first = KestromAddField(pair, "first", &vector->type);
    const KestromField* second = KestromAddField(pair, "second", &vector->type);
    const KestromField* after = KestromAddField(pair, "wide", &wide->type);
    EXPECT_EQ(second->offset - first->offset, 12);
    EXPECT_EQ(after->offset % 8, 0);
    EXPECT_EQ(after->offset - first->offset, 24);
}

// A struct's size is padded to its alignment, as C++ (and the class library) lay it out: what
// follows a {double, int} value starts 16 bytes after it, not 12, and its array elements are 16
// apart. Before, the next field sat in the struct's padding and read the wrong bytes.
TEST(KestromLayout, FieldsAfterAStructStartPastItsPadding)
{
    struct Wide
    {
        double stamp;
        int32_t count;
    };
    struct Holder
    {
        Wide wide;
        bool flag;
    };
    KestromImage* image = KestromDefineImage("KestromLayoutPaddingTests.dll");
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* wide = KestromDefineClass(image, "", "Wide", nullptr, kKestromClassValueType);
    KestromAddField(wide, "stamp", &corlib.doubleClass->type);
    KestromAddField(wide, "count", &corlib.int32Class->type);
    KestromClass* holder = KestromDefineClass(image, "", "Holder", nullptr, kKestromClassValueType);
    const KestromField* first = KestromAddField(holder, "wide", &wide->type);
    const KestromField* flag = KestromAddField(holder, "flag", &corlib.booleanClass->type);
    EXPECT_EQ(KestromClassValueSize(wide), int32_t(sizeof(Wide)));
    EXPECT_EQ(flag->offset - first->offset, int32_t(offsetof(Holder, flag)));
    EXPECT_EQ(KestromClassValueSize(holder), int32_t(sizeof(Holder)));
}
