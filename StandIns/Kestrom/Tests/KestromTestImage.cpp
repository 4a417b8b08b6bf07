// The test classes: definitions and their C++ bodies.
#include "StandIns/Kestrom/Tests/KestromTestImage.h"

#include <cstring>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Nothing sets this back to 0, so totals carry over between tests in one process; a test has to
// compare with the value it read before its own calls.
int32_t s_Counter = 0;

// Native view of an Animal. The layout has to agree with the single int field that Build adds,
// because the bodies below reach it by cast and not through the field's offset.
struct AnimalObject
{
    KestromObject header;
    int32_t legs;
};

void AnimalConstruct(KestromObject* self)
{
    reinterpret_cast<AnimalObject*>(self)->legs = 4;
}
int32_t AnimalSpeak(KestromObject* self)
{
    (void)self;
    return 1;
}
int32_t DogSpeak(KestromObject* self)
{
    // Tells the override from Animal's 1 and proves that self arrived intact: 104 after the
    // constructor's 4 legs, 100 once DogDispose has cleared them.
    return 100 + reinterpret_cast<AnimalObject*>(self)->legs;
}
void DogDispose(KestromObject* self)
{
    reinterpret_cast<AnimalObject*>(self)->legs = 0;
}
void CounterAdd(int32_t value)
{
    s_Counter += value;
}
int32_t CounterTwice(int32_t value)
{
    return value * 2;
}
void CounterFail(KestromString* message)
{
    (void)message;
    KestromThrowCorlib("InvalidOperationException", "failed on purpose");
}

KestromTestImage* Build()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromTestImage* t = new KestromTestImage();
    t->image = KestromDefineImage("KestromTests.dll");
    KestromType* i4 = &corlib.int32Class->type;
    KestromType* voidType = &corlib.voidClass->type;

    t->animal = KestromDefineClass(t->image, "Zoo", "Animal", nullptr);
    KestromAddField(t->animal, "m_Legs", i4);
    KestromAddMethod(t->animal, ".ctor", voidType, {}, 0, KestromInstanceThunk<&AnimalConstruct>);
    t->speak = KestromAddMethod(t->animal, "Speak", i4, {}, kKestromMethodVirtual, KestromInstanceThunk<&AnimalSpeak>);

    // Dog adds no fields of its own, which is why its bodies can use AnimalObject too.
    t->dog = KestromDefineClass(t->image, "Zoo", "Dog", t->animal);
    KestromMethod* dogSpeak = KestromAddMethod(t->dog, "Speak", i4, {}, 0, KestromInstanceThunk<&DogSpeak>);
    // Dog's Speak is added without the virtual flag; this call ties it to Animal's method, so
    // t->speak must exist by now.
    KestromOverrideMethod(dogSpeak, t->speak);
    KestromImplementInterface(t->dog, corlib.idisposable);
    // This is the interface's own method, not Dog's, so calling through it exercises the mapping
    // made next.
    t->dispose = corlib.idisposable->methods[0];
    KestromMapInterfaceMethod(
        t->dog, t->dispose,
        KestromAddMethod(t->dog, "Dispose", voidType, {}, kKestromMethodFinal, KestromInstanceThunk<&DogDispose>));

    t->counter = KestromDefineClass(t->image, "Zoo", "Counter", nullptr);
    t->add = KestromAddMethod(t->counter, "Add", voidType, {i4}, kKestromMethodStatic, KestromStaticThunk<&CounterAdd>);
    t->twice = KestromAddMethod(t->counter, "Twice", i4, {i4}, kKestromMethodStatic, KestromStaticThunk<&CounterTwice>);
    t->fail = KestromAddMethod(t->counter, "Fail", voidType, {&corlib.stringClass->type}, kKestromMethodStatic,
                               KestromStaticThunk<&CounterFail>);

    t->holder = KestromDefineClass(t->image, "Zoo", "Holder", nullptr);
    KestromAddField(t->holder, "m_Other", &corlib.objectClass->type);
    return t;
}
} // namespace

const KestromTestImage& GetKestromTestImage()
{
    // Built on the first call and kept for the life of the process, so the class and method
    // pointers handed out stay valid.
    static const KestromTestImage* image = Build();
    return *image;
}

int32_t GetKestromTestCounter()
{
    return s_Counter;
}

// Kept out of line so that the buffer gets a frame of its own, over the stretch of stack that
// earlier calls used.
__attribute__((noinline)) void ScrubStack()
{
    volatile char buffer[16384];
    memset(const_cast<char*>(buffer), 0, sizeof(buffer));
}

// Fake stacks would hide the roots that the collector must find on real stacks.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}
