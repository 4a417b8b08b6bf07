// Start-up against the metadata file, internal calls, assemblies, class queries,
// dispatch and invocation with caught exceptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromThreading.h"
#include "StandIns/Kestrom/KestromThunks.h"
#include "StandIns/Kestrom/Tests/KestromTestImage.h"

namespace
{
std::string MakeTempDirectory()
{
    char pattern[] = "/tmp/kestrom-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp";
}

void InternalA() {}
void InternalB() {}
} // namespace

TEST(KestromRuntime, StartsOnlyWithMetadataThatDescribesItsImages)
{
    GetKestromTestImage();
    const std::string directory = MakeTempDirectory();
    const std::string path = directory + "/global-metadata.dat";
    RuntimeSetDataDir(directory.c_str());
    EXPECT_FALSE(RuntimeInit("KESTROM Root Domain")); // no file yet

    std::string error;
    ASSERT_TRUE(KestromWriteGlobalMetadata(path.c_str(), error)) << error;
    EXPECT_TRUE(RuntimeInit("KESTROM Root Domain"));
    EXPECT_TRUE(RuntimeIsInitialized());

    // A class defined after the file was written makes the file stale.
    KestromImage* late = KestromDefineImage("KestromLate.dll");
    EXPECT_FALSE(KestromCheckGlobalMetadata(path.c_str(), error));
    KestromDefineClass(late, "Late", "Thing", nullptr);
    ASSERT_TRUE(KestromWriteGlobalMetadata(path.c_str(), error)) << error;
    EXPECT_TRUE(KestromCheckGlobalMetadata(path.c_str(), error)) << error;

    // A truncated or foreign file is refused, never read past its end.
    FILE* file = fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(ftruncate(fileno(file), 14), 0);
    fclose(file);
    EXPECT_FALSE(KestromCheckGlobalMetadata(path.c_str(), error));
    EXPECT_NE(error.find("corrupt"), std::string::npos);
    remove(path.c_str());
    rmdir(directory.c_str());
}

TEST(KestromRuntime, InternalCallRegisteredTwiceKeepsTheSecondAndLookupCutsTheParameterList)
{
    RuntimeAddInternalCall("Zoo.Counter::Bind", reinterpret_cast<const void*>(&InternalA));
    RuntimeAddInternalCall("Zoo.Counter::Bind", reinterpret_cast<const void*>(&InternalB));
    RuntimeAddInternalCall("Zoo.Counter::Exact(int)", reinterpret_cast<const void*>(&InternalA));
    struct Case
    {
        const char* name;
        const void* expected;
    };
    const Case cases[] = {
        {"Zoo.Counter::Bind", reinterpret_cast<const void*>(&InternalB)},
        {"Zoo.Counter::Bind(int,float)", reinterpret_cast<const void*>(&InternalB)},
        {"Zoo.Counter::Exact(int)", reinterpret_cast<const void*>(&InternalA)},
        {"Zoo.Counter::Exact", nullptr},
        {"Zoo.Counter::Missing(int)", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RuntimeLookupInternalCall(c.name), c.expected) << c.name;
}

TEST(KestromRuntime, AssembliesOpenByFileNameOrAssemblyName)
{
    GetKestromTestImage();
    KestromDomain* domain = RuntimeDomainGet();
    EXPECT_EQ(domain, RuntimeDomainGet());
    KestromAssembly* byFile = RuntimeDomainAssemblyOpen(domain, "KestromTests.dll");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(RuntimeDomainAssemblyOpen(domain, "KestromTests"), byFile);
    EXPECT_EQ(RuntimeDomainAssemblyOpen(domain, "KestromTests.exe"), nullptr);
    EXPECT_STREQ(RuntimeImageGetName(RuntimeAssemblyGetImage(byFile)), "KestromTests.dll");
    EXPECT_STREQ(RuntimeImageGetName(RuntimeGetCorlib()), "mscorlib.dll");
    EXPECT_EQ(RuntimeDomainAssemblyOpen(domain, "mscorlib"), RuntimeDomainAssemblyOpen(domain, "mscorlib.dll"));
}

TEST(KestromRuntime, ClassQueriesAnswerFromTheRecords)
{
    const KestromTestImage& t = GetKestromTestImage();
    const KestromCorlibClasses& corlib = KestromCorlib();
    EXPECT_EQ(RuntimeClassFromName(t.image, "Zoo", "Dog"), t.dog);
    EXPECT_EQ(RuntimeClassFromName(t.image, "Zoo", "Cat"), nullptr);
    KestromClass* inner = KestromDefineNestedClass(t.dog, "Tail", nullptr);
    EXPECT_EQ(RuntimeClassFromName(t.image, "", "Tail"), nullptr); // nested types are not found by name
    EXPECT_EQ(RuntimeClassGetDeclaringType(inner), t.dog);
    void* iterator = nullptr;
    EXPECT_EQ(RuntimeClassGetNestedTypes(t.dog, &iterator), inner);
    EXPECT_EQ(RuntimeClassGetNestedTypes(t.dog, &iterator), nullptr);

    EXPECT_TRUE(RuntimeClassIsSubclassOf(t.dog, t.animal, false));
    EXPECT_FALSE(RuntimeClassIsSubclassOf(t.dog, corlib.idisposable, false));
    EXPECT_TRUE(RuntimeClassIsSubclassOf(t.dog, corlib.idisposable, true));
    EXPECT_FALSE(RuntimeClassHasParent(t.animal, t.dog));
    EXPECT_EQ(RuntimeClassGetParent(corlib.objectClass), nullptr);
    EXPECT_STREQ(RuntimeClassGetAssemblyName(t.dog), "KestromTests");
    EXPECT_EQ(RuntimeClassInstanceSize(t.animal), 20);
    EXPECT_EQ(RuntimeFieldGetOffset(RuntimeClassGetFieldFromName(t.dog, "m_Legs")), 16);
    EXPECT_EQ(RuntimeClassGetFieldFromName(t.dog, "m_Tail"), nullptr);

    KestromClass* list = KestromInflateClass(corlib.genericList, {corlib.int32Class});
    EXPECT_EQ(list, KestromInflateClass(corlib.genericList, {corlib.int32Class}));
    EXPECT_STREQ(RuntimeClassGetName(list), "List`1");
    EXPECT_TRUE(RuntimeClassIsInflated(list));
    EXPECT_TRUE(RuntimeClassIsGeneric(corlib.genericList));
    char* name = RuntimeTypeGetName(RuntimeClassGetType(list));
    EXPECT_STREQ(name, "System.Collections.Generic.List`1<System.Int32>");
    RuntimeFree(name);
    name = RuntimeTypeGetName(RuntimeClassGetType(RuntimeArrayClassGet(corlib.singleClass, 1)));
    EXPECT_STREQ(name, "System.Single[]");
    RuntimeFree(name);

    KestromObject* typeObject = RuntimeTypeGetObject(RuntimeClassGetType(t.dog));
    EXPECT_EQ(typeObject, RuntimeTypeGetObject(RuntimeClassGetType(t.dog)));
    EXPECT_EQ(RuntimeClassFromSystemType(typeObject), t.dog);
}

TEST(KestromRuntime, VirtualAndInterfaceMethodsResolveInTheObjectsClass)
{
    const KestromTestImage& t = GetKestromTestImage();
    KestromObject* dog = RuntimeObjectNewNoThrow(t.dog);
    KestromObject* animal = RuntimeObjectNewNoThrow(t.animal);
    KestromObject* exception = nullptr;
    RuntimeObjectInit(dog, &exception);
    EXPECT_EQ(exception, nullptr);

    KestromMethod* speak = RuntimeObjectGetVirtualMethod(dog, t.speak);
    KestromObject* result = RuntimeInvokeMethod(speak, dog, nullptr, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(RuntimeObjectUnbox(result)), 104);
    EXPECT_EQ(RuntimeObjectGetVirtualMethod(animal, t.speak), t.speak);

    KestromMethod* dispose = RuntimeObjectGetVirtualMethod(dog, t.dispose);
    ASSERT_NE(dispose, t.dispose);
    RuntimeInvokeMethod(dispose, dog, nullptr, &exception);
    EXPECT_EQ(reinterpret_cast<int32_t*>(dog)[4], 0);

    // An interface implemented by the base's virtual method runs the object's override of it.
    static KestromClass* s_Speaker = [&t]
    {
        KestromClass* speaker = KestromDefineClass(t.image, "Zoo", "ISpeaker", nullptr,
                                                   kKestromClassInterface | kKestromClassAbstract, 0xA1);
        KestromAddMethod(speaker, "Speak", &KestromCorlib().int32Class->type, {}, kKestromMethodVirtual, nullptr);
        KestromImplementInterface(t.animal, speaker);
        KestromMapInterfaceMethod(t.animal, speaker->methods[0], t.speak);
        return speaker;
    }();
    KestromMethod* spoken = RuntimeObjectGetVirtualMethod(dog, s_Speaker->methods[0]);
    EXPECT_EQ(spoken, speak);
    EXPECT_EQ(RuntimeObjectGetVirtualMethod(animal, s_Speaker->methods[0]), t.speak);
}

// System.Object's Equals is identity and its hash the same for an object on every call; every class
// inherits both through its virtual table (the test image's classes override neither).
TEST(KestromRuntime, ObjectEqualityIsIdentityAndTheHashStaysWithTheObject)
{
    const KestromTestImage& t = GetKestromTestImage();
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromObject* dog = RuntimeObjectNewNoThrow(t.dog);
    KestromObject* otherDog = RuntimeObjectNewNoThrow(t.dog);
    auto equals = [&](KestromObject* target, KestromObject* other)
    {
        void* arguments[] = {other};
        KestromObject* result =
            RuntimeInvokeMethod(RuntimeObjectGetVirtualMethod(target, corlib.objectEquals), target, arguments, nullptr);
        return *static_cast<bool*>(RuntimeObjectUnbox(result));
    };
    auto hash = [&](KestromObject* target)
    {
        KestromObject* result = RuntimeInvokeMethod(RuntimeObjectGetVirtualMethod(target, corlib.objectGetHashCode),
                                                    target, nullptr, nullptr);
        return *static_cast<int32_t*>(RuntimeObjectUnbox(result));
    };
    EXPECT_TRUE(equals(dog, dog));
    EXPECT_FALSE(equals(dog, otherDog));
    EXPECT_FALSE(equals(dog, nullptr));
    EXPECT_EQ(hash(dog), hash(dog));
    EXPECT_EQ(RuntimeObjectGetVirtualMethod(dog, corlib.objectEquals), corlib.objectEquals);
    EXPECT_EQ(corlib.objectEquals->returnType, &corlib.booleanClass->type);
    EXPECT_EQ(corlib.objectGetHashCode->returnType, &corlib.int32Class->type);
}

TEST(KestromRuntime, ManagedExceptionsAreCaughtIntoTheSlotOrPropagateWithoutOne)
{
    const KestromTestImage& t = GetKestromTestImage();
    KestromObject* exception = nullptr;
    void* arguments[] = {nullptr};
    EXPECT_EQ(RuntimeInvokeMethod(t.fail, nullptr, arguments, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(RuntimeObjectGetClass(exception), KestromCorlib().invalidOperationExceptionClass);
    // The trace names the method that raised it.
    KestromString* trace =
        *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + kKestromExceptionStackTraceOffset);
    ASSERT_NE(trace, nullptr);
    std::string text;
    for (int32_t i = 0; i < trace->length; ++i)
        text += static_cast<char>(trace->chars[i]);
    EXPECT_EQ(text, "Zoo.Counter:Fail (System.String)\n");
    EXPECT_EQ(KestromShadowStackDepth(), 0);

    EXPECT_THROW(RuntimeInvokeMethod(t.fail, nullptr, arguments, nullptr), KestromException);
    EXPECT_EQ(KestromShadowStackDepth(), 0);
}

TEST(KestromRuntime, VoidCallWithAnIntArgumentAllocatesNothing)
{
    const KestromTestImage& t = GetKestromTestImage();
    int32_t value = 3;
    void* arguments[] = {&value};
    KestromObject* exception = nullptr;
    const int32_t before = GetKestromTestCounter();
    const uint64_t allocations = KestromGetAllocationCount();
    RuntimeInvokeMethod(t.add, nullptr, arguments, &exception);
    EXPECT_EQ(KestromGetAllocationCount(), allocations);
    EXPECT_EQ(GetKestromTestCounter(), before + 3);
    KestromObject* boxed = RuntimeInvokeMethod(t.twice, nullptr, arguments, &exception);
    EXPECT_EQ(KestromGetAllocationCount(), allocations + 1);
    EXPECT_EQ(*static_cast<int32_t*>(RuntimeObjectUnbox(boxed)), 6);
}

namespace
{
void NativeFailure()
{
    throw std::runtime_error("native failure");
}
} // namespace

TEST(KestromRuntime, NativeExceptionInAMethodBodyBecomesAManagedOne)
{
    KestromClass* klass = KestromDefineClass(GetKestromTestImage().image, "Zoo", "Native", nullptr);
    KestromMethod* method = KestromAddMethod(klass, "Fail", &KestromCorlib().voidClass->type, {}, kKestromMethodStatic,
                                             KestromStaticThunk<&NativeFailure>);
    KestromObject* exception = nullptr;
    EXPECT_EQ(RuntimeInvokeMethod(method, nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(RuntimeObjectGetClass(exception), KestromCorlib().exceptionClass);
    KestromString* message =
        *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + kKestromExceptionMessageOffset);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->length, 14);
    EXPECT_EQ(KestromShadowStackDepth(), 0);
}

// Interlocked.CompareExchange stores only over the expected reference and always answers what was
// there; threads racing a compare-exchange loop lose no step.
TEST(KestromRuntime, CompareExchangeStoresOnlyOverTheExpectedReference)
{
    const KestromTestImage& t = GetKestromTestImage();
    KestromObject* a = RuntimeObjectNewNoThrow(t.animal);
    KestromObject* b = RuntimeObjectNewNoThrow(t.animal);
    struct Case
    {
        KestromObject* held;
        KestromObject* value;
        KestromObject* comparand;
        KestromObject* after;
    };
    const Case cases[] = {
        {a, b, a, b},             // expected: swapped
        {a, b, b, a},             // another reference: unchanged
        {nullptr, a, nullptr, a}, // an empty location fills
        {a, nullptr, nullptr, a}, // null expected where a reference is: unchanged
    };
    for (const Case& c : cases)
    {
        KestromObject* location = c.held;
        EXPECT_EQ(KestromInterlockedCompareExchange(&location, c.value, c.comparand), c.held);
        EXPECT_EQ(location, c.after);
        EXPECT_EQ(KestromVolatileRead(&location), c.after);
    }
    EXPECT_THROW(KestromInterlockedCompareExchange(static_cast<KestromObject**>(nullptr), a, b), KestromException);
    EXPECT_THROW(KestromVolatileRead(static_cast<KestromObject* const*>(nullptr)), KestromException);

    // Steps along a chain of objects: each successful exchange moves the location one object on.
    const int kThreads = 4, kSteps = 500;
    KestromArray* chain = RuntimeArrayNew(KestromCorlib().objectClass, kThreads * kSteps + 1);
    const uint32_t handle = RuntimeGCHandleNew(reinterpret_cast<KestromObject*>(chain), true);
    auto** items = reinterpret_cast<KestromObject**>(chain->elements);
    for (int i = 0; i <= kThreads * kSteps; ++i)
        items[i] = RuntimeObjectNewNoThrow(t.animal);
    KestromObject* location = items[0];
    auto next = [&](KestromObject* current)
    {
        int i = 0;
        while (items[i] != current)
            ++i;
        return items[i + 1];
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&]
            {
                for (int step = 0; step < kSteps; ++step)
                {
                    KestromObject* read = KestromVolatileRead(&location);
                    for (;;)
                    {
                        KestromObject* found = KestromInterlockedCompareExchange(&location, next(read), read);
                        if (found == read)
                            break;
                        read = found;
                    }
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(location, items[kThreads * kSteps]);
    RuntimeGCHandleFree(handle);
}

// The text buffer keeps what is appended in order, grows past its capacity by doubling (or to what
// one append needs), and refuses a negative capacity.
TEST(KestromRuntime, StringBuilderAppendsAndGrows)
{
    GetKestromTestImage();
    auto text = [](const KestromString* string)
    {
        std::u16string units;
        for (int32_t i = 0; i < string->length; ++i)
            units += static_cast<char16_t>(string->chars[i]);
        return units;
    };
    KestromStringBuilder* builder = KestromStringBuilderNew(4);
    EXPECT_EQ(RuntimeObjectGetClass(&builder->object), KestromCorlib().stringBuilderClass);
    EXPECT_EQ(KestromStringBuilderCapacity(builder), 4);
    EXPECT_EQ(text(KestromStringBuilderToString(builder)), u"");
    struct Step
    {
        const char* utf8;
        const char16_t* after;
        int32_t capacity;
    };
    const Step steps[] = {
        {"ab", u"ab", 4},
        {"cd", u"abcd", 4},                                // exactly full: no growth
        {"e", u"abcde", 8},                                // doubled
        {nullptr, u"abcde", 8},                            // null appends nothing
        {"\xC3\xA9\xE2\x98\x85", u"abcde\u00E9\u2605", 8}, // two UTF-16 units from five bytes
        {"0123456789ABCDEFGHIJ",
         u"abcde\u00E9\u2605"
         u"0123456789ABCDEFGHIJ",
         27}, // more than double: what is needed
    };
    for (const Step& step : steps)
    {
        KestromStringBuilderAppendUTF8(builder, step.utf8);
        EXPECT_EQ(text(KestromStringBuilderToString(builder)), step.after) << (step.utf8 ? step.utf8 : "null");
        EXPECT_EQ(KestromStringBuilderCapacity(builder), step.capacity);
        EXPECT_EQ(KestromStringBuilderLength(builder), static_cast<int32_t>(std::u16string(step.after).size()));
    }
    KestromStringBuilder* copy = KestromStringBuilderNew(0);
    KestromStringBuilderAppend(copy, KestromStringBuilderToString(builder));
    KestromStringBuilderAppend(copy, nullptr);
    EXPECT_EQ(text(KestromStringBuilderToString(copy)), text(KestromStringBuilderToString(builder)));
    EXPECT_THROW(KestromStringBuilderNew(-1), KestromException);
}
