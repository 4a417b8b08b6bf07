// The managed text generator's internal calls, found by their managed names and called on managed
// objects of small stand-in classes: the native record's life, the counts, and the result lists.
#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextInternalCalls.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
typedef void (*ObjectCall)(ScriptingObjectPtr);
typedef int32_t (*CountCall)(ScriptingObjectPtr);
typedef void (*ListCall)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef void (*RectCall)(ScriptingObjectPtr, float*);
struct ManagedColor
{
    float r, g, b, a;
};
typedef bool (*PopulateCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, const ManagedColor*, int32_t,
                             float, float, int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, int32_t,
                             float, float, float, float, bool, bool, uint32_t*);

template <class Call> Call Lookup(const char* name)
{
    return reinterpret_cast<Call>(RuntimeLookupInternalCall(name));
}

struct ManagedClasses
{
    KestromClass* generator;
    KestromClass* font;
    KestromClass* charInfoList;
};

const ManagedClasses& Classes()
{
    static const ManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("TextInternalCallsTests.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        ManagedClasses c;
        c.generator = KestromDefineClass(image, "OrvixEngine", "TextGenerator", nullptr);
        KestromAddField(c.generator, "m_Ptr", &corlib.intPtrClass->type, 0x3);
        c.font = KestromDefineClass(image, "OrvixEngine", "Font", nullptr);
        KestromAddField(c.font, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
        KestromClass* charInfo =
            KestromDefineClass(image, "OrvixEngine", "UICharInfo", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(charInfo, "cursorPosX", &corlib.singleClass->type);
        KestromAddField(charInfo, "cursorPosY", &corlib.singleClass->type);
        KestromAddField(charInfo, "charWidth", &corlib.singleClass->type);
        c.charInfoList = KestromInflateClass(corlib.genericList, {charInfo});
        return c;
    }();
    return classes;
}

struct ListView
{
    KestromArray* items;
    int32_t size;
    int32_t version;
};

ListView ReadList(ScriptingObjectPtr list)
{
    const char* base = reinterpret_cast<const char*>(list);
    ScriptingClassPtr klass = GetScriptingObjectClass(list);
    auto at = [&](const char* name) { return base + GetScriptingFieldOffset(GetScriptingFieldByName(klass, name)); };
    return {*reinterpret_cast<KestromArray* const*>(at("_items")), *reinterpret_cast<const int32_t*>(at("_size")),
            *reinterpret_cast<const int32_t*>(at("_version"))};
}

class TextInternalCallsTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        RegisterTextInternalCalls();
        RegisterTextInternalCalls();
        ScriptingRuntime::RegisterInternalCalls();
        m_Generator = CreateScriptingObject(Classes().generator);
        Lookup<ObjectCall>("OrvixEngine.TextGenerator::Init")(m_Generator);
    }
    void TearDown() override
    {
        Lookup<ObjectCall>("OrvixEngine.TextGenerator::Dispose_cpp")(m_Generator);
        TextTest::TearDown();
    }
    ScriptingObjectPtr m_Generator = nullptr;
};

TEST_F(TextInternalCallsTest, RegistersOnceUnderTheManagedNames)
{
    EXPECT_EQ(ScriptingRuntime::GetInternalCallRegistrations().GetNumRegistered(), 1u);
    for (const char* name :
         {"OrvixEngine.TextGenerator::Init", "OrvixEngine.TextGenerator::Dispose_cpp",
          "OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
          "OrvixEngine.TextGenerator::INTERNAL_get_rectExtents", "OrvixEngine.TextGenerator::GetVerticesInternal",
          "OrvixEngine.TextGenerator::get_characterCount", "OrvixEngine.TextGenerator::GetCharactersInternal",
          "OrvixEngine.TextGenerator::get_lineCount", "OrvixEngine.TextGenerator::GetLinesInternal",
          "OrvixEngine.Font::HasCharacter", "OrvixEngine.Font::get_dynamic", "OrvixEngine.Font::get_fontSize",
          "OrvixEngine.Font::get_material"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
}

TEST_F(TextInternalCallsTest, AFreshGeneratorHasNoCharactersAndZeroExtents)
{
    EXPECT_NE(GetCachedPtrFromScriptingObject(m_Generator), nullptr);
    EXPECT_EQ(Lookup<CountCall>("OrvixEngine.TextGenerator::get_characterCount")(m_Generator), 0);
    EXPECT_EQ(Lookup<CountCall>("OrvixEngine.TextGenerator::get_lineCount")(m_Generator), 0);
    float rect[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    Lookup<RectCall>("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents")(m_Generator, rect);
    for (float v : rect)
        EXPECT_EQ(v, 0.0f);
    ScriptingObjectPtr list = CreateScriptingObject(Classes().charInfoList);
    Lookup<ListCall>("OrvixEngine.TextGenerator::GetCharactersInternal")(m_Generator, list);
    EXPECT_EQ(ReadList(list).size, 0);
    EXPECT_EQ(ReadList(list).version, 1);
}

TEST_F(TextInternalCallsTest, ANullListIsRefusedBeforeTheReceiver)
{
    const ListCall get = Lookup<ListCall>("OrvixEngine.TextGenerator::GetCharactersInternal");
    const RaisedException raised = CatchRaised([&] { get(nullptr, nullptr); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_EQ(raised.message, "The results list cannot be null");
}

TEST_F(TextInternalCallsTest, DisposeClearsThePointerSoLaterCallsRaiseGetRef)
{
    ScriptingObjectPtr disposed = CreateScriptingObject(Classes().generator);
    Lookup<ObjectCall>("OrvixEngine.TextGenerator::Init")(disposed);
    const ObjectCall dispose = Lookup<ObjectCall>("OrvixEngine.TextGenerator::Dispose_cpp");
    dispose(disposed);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(disposed), nullptr);
    dispose(disposed); // a second dispose reaches nothing
    const CountCall count = Lookup<CountCall>("OrvixEngine.TextGenerator::get_characterCount");
    const RaisedException raised = CatchRaised([&] { count(disposed); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "GetRef");
}

TEST_F(TextInternalCallsTest, PopulateFillsTheListsAndALargerBackingArrayIsKept)
{
    ScriptingObjectPtr font = CreateScriptingObject(Classes().font);
    SetCachedPtrOfScriptingObject(font, NewStaticFont());
    const ManagedColor white{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t error = 7;
    const bool populated = Lookup<PopulateCall>("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp")(
        m_Generator, CreateScriptingString("ab"), font, &white, 0, 1.0f, 1.0f, 0, false, false, 0, 0, 0, 0, false, 0,
        100.0f, 50.0f, 0.0f, 1.0f, false, false, &error);
    EXPECT_TRUE(populated);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Lookup<CountCall>("OrvixEngine.TextGenerator::get_characterCount")(m_Generator), 3);

    const ListCall get = Lookup<ListCall>("OrvixEngine.TextGenerator::GetCharactersInternal");
    ScriptingObjectPtr list = CreateScriptingObject(Classes().charInfoList);
    get(m_Generator, list);
    const ListView first = ReadList(list);
    ASSERT_NE(first.items, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(first.items), 3u);
    EXPECT_EQ(first.size, 3);
    const float* b = static_cast<const float*>(GetScriptingArrayElementPtr(first.items, 1, 12));
    EXPECT_EQ(b[0], 6.0f); // 'b''s cursor x
    EXPECT_EQ(b[2], 5.0f); // and width

    Lookup<PopulateCall>("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp")(
        m_Generator, CreateScriptingString(""), font, &white, 0, 1.0f, 1.0f, 0, false, false, 0, 0, 0, 0, false, 0,
        100.0f, 50.0f, 0.0f, 1.0f, false, false, nullptr);
    get(m_Generator, list);
    const ListView second = ReadList(list);
    EXPECT_EQ(second.items, first.items);
    EXPECT_EQ(second.size, 1);
    EXPECT_EQ(second.version, first.version + 1);
}
} // namespace
