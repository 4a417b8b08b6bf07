// The UI vertex stream calls on managed lists of small stand-in classes (the UI vertex and the
// vector types laid out as the managed ones are): the split into channel lists, the index list, the
// rebuild from them, and the refusal of null lists and bad indices with the outputs untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/UI/Bindings/UIVertexStreamBindings.h"
#include "Modules/UI/UIVertexStreams.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// The AddressSanitizer runtime looks this function up by its unmangled name at startup, hence the
// C linkage. With the option off, locals stay on the real stack instead of in separately allocated
// fake frames. The tests hold managed objects in plain locals, and a collector that scans the
// thread's stack can see references only there.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
// The closed list classes, one for each element type. Positions and normals share the Vector3 list
// and the four coordinate channels share the Vector2 list.
struct ManagedClasses
{
    KestromClass* vertexList;
    KestromClass* vector3List;
    KestromClass* vector2List;
    KestromClass* vector4List;
    KestromClass* colorList;
    KestromClass* intList;
};

// Defines a struct whose float fields are laid out in the order given. The order matters because
// the lists' elements are copied as raw bytes to and from the native types.
KestromClass* ValueType(KestromImage* image, const char* name, std::initializer_list<const char*> floats)
{
    KestromClass* klass = KestromDefineClass(image, "OrvixEngine", name, nullptr, kKestromClassValueType, 0x9);
    for (const char* field : floats)
        KestromAddField(klass, field, &KestromCorlib().singleClass->type);
    return klass;
}

const ManagedClasses& Classes()
{
    // The lambda runs on the first call only, so the image and its classes are defined once per
    // process and the tests share the same class pointers.
    static const ManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("UIVertexStreamBindingsTests.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromClass* vector2 = ValueType(image, "Vector2", {"x", "y"});
        KestromClass* vector3 = ValueType(image, "Vector3", {"x", "y", "z"});
        KestromClass* vector4 = ValueType(image, "Vector4", {"x", "y", "z", "w"});
        // 76 bytes: position, normal, colour bytes, four coordinate pairs, tangent.
        KestromClass* vertex = ValueType(image, "UIVertex", {"px", "py", "pz", "nx", "ny", "nz"});
        // Fields take their offsets from the order of these calls. Six floats put the colour at
        // byte 24, its four bytes put u0 at 28, the eight coordinate floats put tx at 60, and the
        // tangent ends at 76.
        KestromAddField(vertex, "color", &corlib.uint32Class->type);
        for (const char* field : {"u0", "v0", "u1", "v1", "u2", "v2", "u3", "v3", "tx", "ty", "tz", "tw"})
            KestromAddField(vertex, field, &corlib.singleClass->type);
        ManagedClasses c;
        c.vertexList = KestromInflateClass(corlib.genericList, {vertex});
        c.vector3List = KestromInflateClass(corlib.genericList, {vector3});
        c.vector2List = KestromInflateClass(corlib.genericList, {vector2});
        c.vector4List = KestromInflateClass(corlib.genericList, {vector4});
        c.colorList = KestromInflateClass(corlib.genericList, {corlib.uint32Class});
        c.intList = KestromInflateClass(corlib.genericList, {corlib.int32Class});
        return c;
    }();
    return classes;
}

// A native copy of a list's contents together with its version counter. The tests use the version
// to tell whether a call changed the list: 0 means that it is as created.
template <class T> struct ListRead
{
    std::vector<T> values;
    int32_t version;
};

// Reads the list through its private fields, found by name, so no managed code runs. T must have
// the size of the managed element, since the bytes are copied unconverted.
template <class T> ListRead<T> Read(ScriptingObjectPtr list)
{
    const char* base = reinterpret_cast<const char*>(list);
    ScriptingClassPtr klass = GetScriptingObjectClass(list);
    auto at = [&](const char* name) { return base + GetScriptingFieldOffset(GetScriptingFieldByName(klass, name)); };
    ScriptingArrayPtr items = *reinterpret_cast<ScriptingArrayPtr const*>(at("_items"));
    const int32_t size = *reinterpret_cast<const int32_t*>(at("_size"));
    ListRead<T> read{std::vector<T>(size_t(size)), *reinterpret_cast<const int32_t*>(at("_version"))};
    // An empty list has no element 0 whose address could be taken, so the copy is skipped.
    if (size > 0)
        std::memcpy(read.values.data(), GetScriptingArrayElementPtr(items, 0, int32_t(sizeof(T))), size * sizeof(T));
    return read;
}

// Derives the channels from x so that a mix-up shows. Vertex(2) has position (2, 4, 6), normal (0,
// 0, -2), colour bytes 2, 1, 2, 3, uv0 (2, 0), uv3 (0, 2) and tangent (2, 0, 0, -1). As x also
// becomes a colour byte, it should lie between 0 and 255.
UI::UIVertex Vertex(float x)
{
    // Zeroes uv1 and uv2, which are not set below. The rebuilt vertices are compared byte for
    // byte, so no member may be left indeterminate.
    UI::UIVertex v = {};
    v.position = Vector3f(x, 2 * x, 3 * x);
    v.normal = Vector3f(0, 0, -x);
    const uint8_t color[4] = {uint8_t(x), 1, 2, 3};
    std::memcpy(v.color, color, 4);
    v.uv0 = Vector2f(x, 0);
    v.uv3 = Vector2f(0, x);
    v.tangent = Vector4f(x, 0, 0, -1);
    return v;
}

// The eight channel lists and the index list, empty.
struct Streams
{
    ScriptingObjectPtr positions = CreateScriptingObject(Classes().vector3List);
    ScriptingObjectPtr colors = CreateScriptingObject(Classes().colorList);
    ScriptingObjectPtr uv[4] = {
        CreateScriptingObject(Classes().vector2List), CreateScriptingObject(Classes().vector2List),
        CreateScriptingObject(Classes().vector2List), CreateScriptingObject(Classes().vector2List)};
    ScriptingObjectPtr normals = CreateScriptingObject(Classes().vector3List);
    ScriptingObjectPtr tangents = CreateScriptingObject(Classes().vector4List);
    ScriptingObjectPtr indices = CreateScriptingObject(Classes().intList);

    // Splitting takes two calls: one fills the eight channel lists, the other the index list,
    // which depends only on how many vertices there are.
    void Split(ScriptingObjectPtr verts)
    {
        CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(verts, positions, colors, uv[0], uv[1], uv[2], uv[3],
                                                           normals, tangents);
        CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(verts, indices);
    }
    // The same channel lists are now the input and verts is the output. The index list is a
    // parameter rather than the member, so a test can repeat indices or pass a bad one.
    void Create(ScriptingObjectPtr verts, ScriptingObjectPtr indexList)
    {
        CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(verts, positions, colors, uv[0], uv[1], uv[2], uv[3],
                                                           normals, tangents, indexList);
    }
};

// A managed list of the class holding the values (its backing array exactly as long).
template <class T> ScriptingObjectPtr ListOf(KestromClass* listClass, const std::vector<T>& values)
{
    // Fills the list's fields directly instead of adding elements, so the version stays at 0 and a
    // later change can be counted from there.
    ScriptingObjectPtr list = CreateScriptingObject(listClass);
    ScriptingClassPtr klass = GetScriptingObjectClass(list);
    char* base = reinterpret_cast<char*>(list);
    auto at = [&](const char* name) { return base + GetScriptingFieldOffset(GetScriptingFieldByName(klass, name)); };
    ScriptingFieldPtr items = GetScriptingFieldByName(klass, "_items");
    // The array's element class is taken from the type of the list's own _items field, so it
    // matches whichever list class was passed. The size of T has to agree with it.
    ScriptingArrayPtr array =
        CreateScriptingArray(GetScriptingClassOrElementClassFromType(GetScriptingFieldType(items)), int32_t(sizeof(T)),
                             int64_t(values.size()));
    // With no values there is no first element to address and data() may be null, so only the
    // zero-length array is stored.
    if (!values.empty())
        std::memcpy(GetScriptingArrayElementPtr(array, 0, int32_t(sizeof(T))), values.data(),
                    values.size() * sizeof(T));
    *reinterpret_cast<ScriptingArrayPtr*>(at("_items")) = array;
    *reinterpret_cast<int32_t*>(at("_size")) = int32_t(values.size());
    return list;
}

ScriptingObjectPtr VertexListOf(const std::vector<UI::UIVertex>& vertices)
{
    return ListOf(Classes().vertexList, vertices);
}
} // namespace

// Splits two vertices, then rebuilds from the channels, first with an index outside them and then
// with a repeated one. The same output list serves both rebuilds, so its version shows that only
// the second one wrote to it.
TEST(UIVertexStreamBindings, SplitThenRebuildWithRepeatedIndices)
{
    const UI::UIVertex a = Vertex(1), b = Vertex(2);
    ScriptingObjectPtr verts = VertexListOf({a, b});
    Streams streams;
    streams.Split(verts);
    const ListRead<Vector3f> positions = Read<Vector3f>(streams.positions);
    ASSERT_EQ(positions.values.size(), 2u);
    EXPECT_EQ(positions.values[1], b.position);
    // Two elements arrived but the version rose by one: the split counts as a single change to the
    // list.
    EXPECT_EQ(positions.version, 1);
    // The last coordinate channel of the first vertex is (0, 1), while uv0 is (1, 0), so channels
    // passed in the wrong order would be noticed.
    EXPECT_EQ(Read<Vector2f>(streams.uv[3]).values[0], a.uv3);
    EXPECT_EQ(Read<Vector4f>(streams.tangents).values[1].x, 2.0f);
    EXPECT_EQ(Read<int32_t>(streams.indices).values, (std::vector<int32_t>{0, 1}));

    ScriptingObjectPtr rebuilt = CreateScriptingObject(Classes().vertexList);
    // Two channel entries: index 2 is outside them.
    const RaisedException raised = CatchRaised(
        [&] {
            // The first index is valid and only the second is not. An untouched output therefore
            // means that the whole index list is checked before anything is written.
            streams.Create(rebuilt, ListOf(Classes().intList, std::vector<int32_t>{0, 2}));
        });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_EQ(Read<UI::UIVertex>(rebuilt).version, 0) << "the output is untouched";

    // Three indices over two channel entries give three vertices, a, a and b: the length of the
    // output follows the index list, not the channels.
    streams.Create(rebuilt, ListOf(Classes().intList, std::vector<int32_t>{0, 0, 1}));
    const ListRead<UI::UIVertex> made = Read<UI::UIVertex>(rebuilt);
    ASSERT_EQ(made.values.size(), 3u);
    EXPECT_EQ(made.version, 1);
    // Comparing all the bytes also covers the channels not checked one by one above, such as
    // normals, colours and the middle coordinate pairs.
    EXPECT_EQ(std::memcmp(&made.values[0], &a, sizeof(UI::UIVertex)), 0);
    EXPECT_EQ(std::memcmp(&made.values[1], &a, sizeof(UI::UIVertex)), 0);
    EXPECT_EQ(std::memcmp(&made.values[2], &b, sizeof(UI::UIVertex)), 0);
}

// A null list, an object that is no list, or a list whose count passes its items is refused before
// any output is written.
TEST(UIVertexStreamBindings, NullOrForeignListsAreRefusedWithTheOutputsKept)
{
    ScriptingObjectPtr verts = VertexListOf({Vertex(1)});
    Streams streams;
    ScriptingObjectPtr notAList = CreateScriptingObject(KestromCorlib().exceptionClass);
    ScriptingObjectPtr overCounted = VertexListOf({Vertex(1)});
    {
        // Sets the count to 5 over an array of one element. For the index call below the list has
        // the right class, so the count is the only thing wrong with it.
        ScriptingClassPtr klass = GetScriptingObjectClass(overCounted);
        *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(overCounted) +
                                    GetScriptingFieldOffset(GetScriptingFieldByName(klass, "_size"))) = 5;
    }
    // The explicit ScriptingObjectPtr around nullptr gives the braced list a single element type.
    // The streams are shared by the three rounds, so a write in any round would leave a version
    // other than 0 for the later ones too.
    for (ScriptingObjectPtr bad : {ScriptingObjectPtr(nullptr), notAList, overCounted})
    {
        const RaisedException raised = CatchRaised(
            [&]
            {
                // The bad list goes in as the last argument, behind eight good ones. Positions
                // staying at version 0 shows that all the lists are checked before the first is
                // filled.
                CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(verts, streams.positions, streams.colors,
                                                                   streams.uv[0], streams.uv[1], streams.uv[2],
                                                                   streams.uv[3], streams.normals, bad);
            });
        EXPECT_EQ(raised.className, "ArgumentException");
        EXPECT_EQ(Read<Vector3f>(streams.positions).version, 0);
        EXPECT_EQ(
            CatchRaised([&] { CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(bad, streams.indices); }).className,
            "ArgumentException");
        EXPECT_EQ(Read<int32_t>(streams.indices).version, 0);
    }
}
