// The test images' definitions and the C++ bodies of their methods.
#include "Runtime/Mono/Tests/ScriptingTestImages.h"

#include <string>
#include <utility>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Builds the managed classes that the bridge tests run against and backs their methods with plain
// C++ functions. The images are built once, on first request, and the class and image lookups
// installed as the seam read from them. The method bodies report through one shared state object,
// which tests read and change to see calls or to force a failure. Log capture is separate: a
// scoped object registers itself as a log handler and collects entries until it is destroyed.
ScriptingTestState s_State;

// Reads a string reference at a byte offset from the start of the object, so the offset has to be
// that of a string field.
KestromString* ExceptionField(KestromObject* exception, int32_t offset)
{
    return *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + offset);
}

void ExtractStringFromExceptionInternal(KestromObject* exception, KestromString** message, KestromString** trace)
{
    // Throws before either output is written, so a caller sees both untouched when this switch is
    // on.
    if (s_State.extractionThrows)
        KestromThrowCorlib("ArgumentException", "cannot read that exception");
    *message = ExceptionField(exception, kKestromExceptionMessageOffset);
    *trace = ExceptionField(exception, kKestromExceptionStackTraceOffset);
}

// Marks its input visibly so that a test can tell processed text from raw: "ab" of length 2 comes
// back as "> ab" of length 4. The text must not be null, as its length is read first.
KestromString* PostprocessStacktrace(KestromString* text, bool stripEngineInternal)
{
    (void)stripEngineInternal;
    KestromString* result = KestromAllocateString(text->length + 2);
    result->chars[0] = '>';
    result->chars[1] = ' ';
    // Copies by the stored length and not up to a terminator, shifted by the two marker
    // characters.
    for (int32_t i = 0; i < text->length; ++i)
        result->chars[i + 2] = text->chars[i];
    return result;
}

void SetProjectFolder(KestromString* folder)
{
    (void)folder;
    ++s_State.projectFolderCalls;
}

KestromObject* ExtractStackTrace()
{
    return KestromCaptureStackTrace();
}

void ScriptTick(KestromObject* self, int32_t amount)
{
    (void)self;
    // Adds the argument, so this is a sum and not a number of calls: Tick(5) then Tick(2) leaves
    // it 7 higher.
    s_State.ticks += amount;
}

bool ScriptIsReady(KestromObject* self)
{
    (void)self;
    return true;
}

void ScriptThrow(KestromObject* self)
{
    (void)self;
    KestromThrowCorlib("InvalidOperationException", "script failed");
}

int32_t ScriptCount(int32_t value)
{
    return value + 1;
}

void ScriptRunStatic() {}
void ScriptRunInstance(KestromObject* self)
{
    (void)self;
}
void ScriptRunWithArgument(KestromObject* self, int32_t value)
{
    (void)self;
    (void)value;
}

void AudioUpdate()
{
    ++s_State.audioUpdates;
}

void AudioSourcePlay(KestromObject* source)
{
    // A null source raises before the counter moves. The counter is shared with AudioUpdate, so a
    // test that uses both sees their total.
    if (source == nullptr)
        KestromThrowCorlib("ArgumentNullException", "source");
    ++s_State.audioUpdates;
}

// Defines every image, class and method once. Base classes come before the classes derived from
// them, because each definition takes a pointer to its parent. The result is never freed, so
// pointers taken from it stay usable for the whole run.
ScriptingTestImages* Build()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromType* voidType = &corlib.voidClass->type;
    KestromType* i4 = &corlib.int32Class->type;
    KestromType* str = &corlib.stringClass->type;
    KestromType* obj = &corlib.objectClass->type;
    ScriptingTestImages* t = new ScriptingTestImages();
    t->core = KestromDefineImage("OrvixEngine.CoreModule.dll");
    t->physics = KestromDefineImage("OrvixEngine.PhysicsModule.dll");

    t->engineObject = KestromDefineClass(t->core, "OrvixEngine", "Object", nullptr);
    // Component, Behaviour, Script and the classes below them derive from this class, so they all
    // carry this field.
    KestromAddField(t->engineObject, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
    t->component = KestromDefineClass(t->core, "OrvixEngine", "Component", t->engineObject);
    t->behaviour = KestromDefineClass(t->core, "OrvixEngine", "Behaviour", t->component);
    KestromDefineClass(t->core, "OrvixEngine", "OrvixException", corlib.exceptionClass);

    KestromClass* utility = KestromDefineClass(t->core, "OrvixEngine", "StackTraceUtility", nullptr);
    KestromAddMethod(utility, "ExtractStringFromExceptionInternal", voidType, {obj, str, str}, kKestromMethodStatic,
                     KestromStaticThunk<&ExtractStringFromExceptionInternal>);
    KestromAddMethod(utility, "PostprocessStacktrace", str, {str, &corlib.booleanClass->type}, kKestromMethodStatic,
                     KestromStaticThunk<&PostprocessStacktrace>);
    KestromAddMethod(utility, "SetProjectFolder", voidType, {str}, kKestromMethodStatic,
                     KestromStaticThunk<&SetProjectFolder>);
    KestromAddMethod(utility, "ExtractStackTrace", str, {}, kKestromMethodStatic,
                     KestromStaticThunk<&ExtractStackTrace>);
    // The managed API defines the real utility in this image first; the bridge's lookups by name
    // find the recording one here instead.
    t->core->byName[std::make_pair(std::string("OrvixEngine"), std::string("StackTraceUtility"))] = utility;

    t->script = KestromDefineClass(t->core, "Game", "Script", t->behaviour);
    t->tick = KestromAddMethod(t->script, "Tick", voidType, {i4}, 0, KestromInstanceThunk<&ScriptTick>);
    t->isReady =
        KestromAddMethod(t->script, "IsReady", &corlib.booleanClass->type, {}, 0, KestromInstanceThunk<&ScriptIsReady>);
    t->throwing = KestromAddMethod(t->script, "Throw", voidType, {}, 0, KestromInstanceThunk<&ScriptThrow>);
    KestromAddMethod(t->script, "Count", i4, {i4}, kKestromMethodStatic, KestromStaticThunk<&ScriptCount>);
    // Overloads in declaration order for the flag filters.
    KestromAddMethod(t->script, "Run", voidType, {i4}, 0, KestromInstanceThunk<&ScriptRunWithArgument>);
    KestromAddMethod(t->script, "Run", voidType, {}, 0, KestromInstanceThunk<&ScriptRunInstance>);
    // This overload and the one before it share a name and an empty parameter list, so the static
    // flag alone tells them apart.
    KestromAddMethod(t->script, "Run", voidType, {}, kKestromMethodStatic, KestromStaticThunk<&ScriptRunStatic>);
    // Reuses the empty static body; what matters here is the generic-definition flag.
    KestromAddMethod(t->script, "Make", voidType, {}, kKestromMethodStatic | kKestromMethodGenericDefinition,
                     KestromStaticThunk<&ScriptRunStatic>);
    t->derivedScript = KestromDefineClass(t->core, "Game", "DerivedScript", t->script);
    KestromAddMethod(t->derivedScript, "Derived", voidType, {}, 0, KestromInstanceThunk<&ScriptRunInstance>);

    t->failingConstructor = KestromDefineClass(t->core, "Game", "Broken", t->script);
    // Shares the body of Throw, so constructing this class raises InvalidOperationException.
    KestromAddMethod(t->failingConstructor, ".ctor", voidType, {}, 0, KestromInstanceThunk<&ScriptThrow>);

    t->outer = KestromDefineClass(t->core, "Game", "Outer", nullptr);
    KestromClass* inner = KestromDefineNestedClass(t->outer, "Inner", nullptr);
    KestromDefineNestedClass(inner, "Core", nullptr);

    // Kept out of the returned struct and of TestImage, so it is reached by assembly name and not
    // by position.
    KestromImage* audio = KestromDefineImage("OrvixEngine.AudioModule.dll");
    KestromClass* settings = KestromDefineClass(audio, "OrvixEngine", "AudioSettings", nullptr);
    KestromAddMethod(settings, "InvokeOnAudioManagerUpdate", voidType, {}, kKestromMethodStatic,
                     KestromStaticThunk<&AudioUpdate>);
    KestromAddMethod(settings, "InvokeOnAudioSourcePlay", voidType, {obj}, kKestromMethodStatic,
                     KestromStaticThunk<&AudioSourcePlay>);

    KestromDefineClass(t->physics, "OrvixEngine", "BoxCollider", nullptr);
    KestromClass* physics = KestromDefineClass(t->physics, "OrvixEngine", "Physics", nullptr);
    KestromAddMethod(physics, "Raycast", &corlib.booleanClass->type, {}, kKestromMethodStatic,
                     KestromStaticThunk<&ScriptIsReady>);
    return t;
}

// Picks the image from the assembly name in three steps: the core library, the engine's umbrella
// name, then the name as given. The class is then looked up in that image by namespace and name.
ScriptingClassPtr FindTestClass(const char* assembly, const char* nameSpace, const char* name)
{
    const ScriptingTestImages& t = GetScriptingTestImages();
    // A std::string can't be built from a null pointer, so null is compared as an empty name.
    const std::string wanted(assembly != nullptr ? assembly : "");
    if (wanted == "mscorlib.dll" || wanted == "mscorlib")
        return RuntimeClassFromName(RuntimeGetCorlib(), nameSpace, name);
    if (wanted == "OrvixEngine.dll")
    {
        // The core module is asked first and wins if both modules have the name. BoxCollider is
        // defined only in physics, so it is found by the second lookup.
        ScriptingClassPtr klass = RuntimeClassFromName(t.core, nameSpace, name);
        return klass != nullptr ? klass : RuntimeClassFromName(t.physics, nameSpace, name);
    }
    return RuntimeClassFromName(RuntimeAssemblyGetImage(RuntimeDomainAssemblyOpen(RuntimeDomainGet(), assembly)),
                                nameSpace, name);
}

// Has to agree with TestImage, which tells apart positions 0 and 1.
int32_t TestImageCount()
{
    return 2;
}

ScriptingImagePtr TestImage(int32_t index)
{
    // Any position other than 0 gives physics, so callers must stay below the count.
    return index == 0 ? GetScriptingTestImages().core : GetScriptingTestImages().physics;
}

void CaptureLog(void* userData, const LogRecord& record, LogType type, bool isMainThread)
{
    (void)type;
    (void)isMainThread;
    // The user data is the capture object that registered itself. Text goes into std::string
    // members, so entries stay readable after the record is gone, and a null file name is stored
    // as empty text.
    static_cast<ScopedLogCapture*>(userData)->entries.push_back(
        {record.message, record.strippedStackTrace, record.stackTrace, record.file != nullptr ? record.file : "",
         record.line, record.mode, record.instanceID});
}
} // namespace

const ScriptingTestImages& GetScriptingTestImages()
{
    // A function-local static is initialised once even if threads race to the first call, so all
    // tests share the same class pointers and can compare them.
    static const ScriptingTestImages* images = Build();
    return *images;
}

void InstallScriptingTestSeam()
{
    // Sets the lookups by name and by position but not getClassForNativeType; a test that wraps
    // native objects supplies that one itself.
    ScriptingManagerSeam seam;
    seam.findClass = &FindTestClass;
    seam.getImageCount = &TestImageCount;
    seam.getImage = &TestImage;
    SetScriptingManagerSeam(&seam);
}

void RemoveScriptingTestSeam()
{
    SetScriptingManagerSeam(nullptr);
}

ScriptingTestState& GetScriptingTestState()
{
    // Handed out by reference so tests can flip the switch and read the counters. The state is not
    // reset between tests, so compare with an earlier value or restore it after use.
    return s_State;
}

ScopedLogCapture::ScopedLogCapture()
{
    // Registers its own address as user data, which is why the class can't be copied.
    GetLogHandlerCallbacks().Register(nullptr, &CaptureLog, this);
}

ScopedLogCapture::~ScopedLogCapture()
{
    // Passes the same function and user data as the registration. The destructor body runs before
    // the members are destroyed, so the handler is gone before the entries are.
    GetLogHandlerCallbacks().Unregister(&CaptureLog, this);
}

// Counts entries, not occurrences: a message that holds the text twice adds 1. The search is
// case-sensitive and looks at the message alone, not at the stack traces or file.
size_t ScopedLogCapture::CountContaining(const char* text) const
{
    size_t count = 0;
    for (const Entry& entry : entries)
        if (entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

// Fake stacks would hide the roots that the collector must find on real stacks.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}
