// Native layouts of managed records: booleans widened, strings as UTF-8, nested records in place,
// delegates and plain objects round-tripped through handles, and the refusals with the runtime's
// marshal-directive messages. Sizes follow C's alignment rules on this platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMarshal.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/Tests/KestromTestImage.h"

namespace
{
// Managed classes that cover the accepted and the refused native forms. Only request is a
// reference type, so its instances start with an object header, while the value types are passed
// to the marshaller as bare field data.
struct Records
{
    KestromClass* point;   // struct { bool on; int32 count; float x; }
    KestromClass* labeled; // struct { Point at; string name; double weight; }
    KestromClass* request; // class { IntPtr pointer; Handler callback; object state; }
    KestromClass* hit;     // struct { float distance; Animal target; }
    KestromClass* path;    // struct { int32 count; int32[] points; }
    KestromClass* holder;  // struct { Hit last; }
    KestromClass* handler;
};

// Defines the records once, on first use. Order matters: point is complete before labeled embeds
// it, and hit before holder does, since a field of a value type takes its size and alignment from
// the type as it then stands.
const Records& TestRecords()
{
    static const Records records = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* image = GetKestromTestImage().image;
        Records r;
        r.point = KestromDefineClass(image, "Marshal", "Point", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(r.point, "on", &corlib.booleanClass->type);
        KestromAddField(r.point, "count", &corlib.int32Class->type);
        KestromAddField(r.point, "x", &corlib.singleClass->type);
        r.labeled = KestromDefineClass(image, "Marshal", "Labeled", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(r.labeled, "at", &r.point->type);
        KestromAddField(r.labeled, "name", &corlib.stringClass->type);
        KestromAddField(r.labeled, "weight", &corlib.doubleClass->type);
        r.handler = KestromDefineDelegateClass(image, "Marshal", "Handler", &corlib.voidClass->type, {});
        r.request = KestromDefineClass(image, "Marshal", "Request", nullptr);
        KestromAddField(r.request, "pointer", &corlib.intPtrClass->type);
        KestromAddField(r.request, "callback", &r.handler->type);
        KestromAddField(r.request, "state", &corlib.objectClass->type);
        r.hit = KestromDefineClass(image, "Marshal", "Hit", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(r.hit, "distance", &corlib.singleClass->type);
        KestromAddField(r.hit, "target", &GetKestromTestImage().animal->type);
        r.path = KestromDefineClass(image, "Marshal", "Path", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(r.path, "count", &corlib.int32Class->type);
        KestromAddField(r.path, "points", &KestromArrayClass(corlib.int32Class, 1)->type);
        r.holder = KestromDefineClass(image, "Marshal", "Holder", nullptr, kKestromClassValueType, 0x9);
        KestromAddField(r.holder, "last", &r.hit->type);
        return r;
    }();
    return records;
}

// Turns the outcome of a size query into one comparable string: "Namespace.Class: message" for a
// refusal, "not refused" otherwise. Asking for the size is enough to provoke the refusal, so no
// instance or native buffer is needed.
std::string Refusal(KestromClass* klass)
{
    try
    {
        KestromNativeSize(klass);
    }
    catch (const KestromException& raised)
    {
        KestromObject* exception = raised.GetObject();
        const KestromField* message = nullptr;
        // The message field may be declared by a base class of the thrown exception, so the search
        // climbs the parents until it finds one. The string is then read at that field's offset
        // from the start of the object.
        for (KestromClass* c = exception->klass; c != nullptr && message == nullptr; c = c->parent)
            for (const KestromField* f : c->fields)
                if (f->name == "_message")
                    message = f;
        const std::string text = message != nullptr ? KestromStringToUTF8(*reinterpret_cast<KestromString**>(
                                                          reinterpret_cast<char*>(exception) + message->offset))
                                                    : "";
        return exception->klass->nameSpace + "." + exception->klass->name + ": " + text;
    }
    return "not refused";
}

TEST(KestromMarshalTest, ValuesTakeTheNativeLayoutAndComeBack)
{
    const Records& r = TestRecords();
    // bool widened to 4 bytes, then int32 and float: 12 bytes; the nested record, a pointer, a
    // double: 12 + pad 4 + 8 + 8.
    EXPECT_EQ(KestromNativeSize(r.point), 12);
    EXPECT_EQ(KestromNativeSize(r.labeled), 32);

    // The managed side of labeled, written as a C++ struct. Its members must keep the order and
    // types of the fields added in TestRecords, because the marshaller is given only an untyped
    // pointer to it.
    struct Labeled
    {
        struct
        {
            bool on;
            int32_t count;
            float x;
        } at;
        KestromString* name;
        double weight;
    } value{{true, 7, 1.5f}, KestromStringFromUTF8("kettle \xC3\xA9"), 0.25};
    unsigned char native[32];
    KestromMarshalToNative(r.labeled, &value, native);
    int32_t on = 0;
    // All four bytes are read because the native boolean is an int32. The buffer was not
    // initialised, so a marshaller that wrote a single byte would leave the other three undefined.
    std::memcpy(&on, native, 4);
    EXPECT_EQ(on, 1);
    const char* text = nullptr;
    // The string slot lies at 16: the nested record takes bytes 0 to 11, and 12 to 15 are padding
    // to align the pointer. The slot holds a pointer to the UTF-8 text, not the text itself.
    std::memcpy(&text, native + 16, sizeof(text));
    EXPECT_STREQ(text, "kettle \xC3\xA9");

    Labeled back{};
    KestromMarshalFromNative(r.labeled, native, &back);
    EXPECT_TRUE(back.at.on);
    EXPECT_EQ(back.at.count, 7);
    EXPECT_EQ(back.at.x, 1.5f);
    EXPECT_EQ(KestromStringToUTF8(back.name), "kettle \xC3\xA9");
    EXPECT_EQ(back.weight, 0.25);
    KestromMarshalCleanUp(r.labeled, native);
    // The slot is read again because the local pointer still holds the old address. Clean-up must
    // leave null in the slot and not a pointer to released text.
    std::memcpy(&text, native + 16, sizeof(text));
    EXPECT_EQ(text, nullptr);

    // Any non-zero native integer reads back as true.
    int32_t seven = 7;
    // This runs after the clean-up on purpose: the whole record is converted again, and its string
    // slot is now null, so only the boolean carries a new value.
    std::memcpy(native, &seven, 4);
    KestromMarshalFromNative(r.labeled, native, &back);
    EXPECT_TRUE(back.at.on);
}

TEST(KestromMarshalTest, CallbacksAndObjectsComeBackAsTheSameObjects)
{
    const Records& r = TestRecords();
    // Unlike the value records, this one begins with the object header, because request is a
    // class. The header has no native counterpart, which is why the native size below is three
    // pointers, 24 bytes with 8-byte pointers.
    struct Request
    {
        KestromObject header;
        void* pointer;
        KestromObject* callback;
        KestromObject* state;
    };
    auto* request = reinterpret_cast<Request*>(KestromAllocateObject(r.request));
    // An arbitrary pattern that is only copied and compared, never dereferenced.
    request->pointer = reinterpret_cast<void*>(uintptr_t(0x1234));
    request->callback = KestromDelegateNew(r.handler, nullptr, GetKestromTestImage().speak);
    request->state = KestromAllocateObject(GetKestromTestImage().dog);
    ASSERT_EQ(KestromNativeSize(r.request), 3 * int32_t(sizeof(void*)));
    std::vector<unsigned char> native(size_t(KestromNativeSize(r.request)));
    KestromMarshalToNative(r.request, request, native.data());
    // A second, separate instance receives the values, so the equalities below can hold only if
    // they travelled through the native buffer. The callback and the state are compared by
    // address: the same objects must return, not copies.
    auto* back = reinterpret_cast<Request*>(KestromAllocateObject(r.request));
    KestromMarshalFromNative(r.request, native.data(), back);
    EXPECT_EQ(back->pointer, request->pointer);
    EXPECT_EQ(back->callback, request->callback);
    EXPECT_EQ(back->state, request->state);
    // Clean-up comes last, since the native slots have to stand for their objects until they have
    // been read back.
    KestromMarshalCleanUp(r.request, native.data());
}

TEST(KestromMarshalTest, ReferencesWithoutANativeFormAreRefused)
{
    const Records& r = TestRecords();
    // Messages are compared in full. The class reference in hit gets an extra sentence that the
    // array in path does not. holder has no reference of its own, only a nested hit, and its
    // message names the outer field 'last' and type 'Holder' instead of the inner 'target'.
    const struct
    {
        KestromClass* klass;
        const char* refusal;
    } cases[] = {
        {r.hit,
         "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field 'target' of type 'Hit': "
         "Reference type field marshaling is not supported."},
        {r.path, "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field 'points' of type "
                 "'Path'."},
        {r.holder, "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field 'last' of type "
                   "'Holder'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.klass), c.refusal) << c.klass->name;
    // The counter-example: a nested record and a string are both accepted, so the refusals above
    // come from the field kinds and not from nesting or references as such.
    EXPECT_EQ(Refusal(r.labeled), "not refused");
}
} // namespace
