// Playables bound to managed behaviours: the method cache, when each callback runs, exceptions in
// callbacks, and outputs' sources. The managed classes are defined here as the core module's
// assembly and a game assembly declare them.
#include <gtest/gtest.h>

#include <string>

#include "Modules/Animation/Director/PlayableHandleBindings.h"
#include "Modules/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// A Recorder behaviour: its one field names it in the events.
struct RecorderObject
{
    // Has to stay first, followed by id, to match the managed object in memory. Classes()
    // therefore declares "id" as the first field of Recorder and of Thrower.
    KestromObject header;
    int32_t id;
};

std::string Named(KestromObject* self, const char* method)
{
    // Reads id through a plain cast, so it fits objects whose class has id as its first field.
    return std::to_string(reinterpret_cast<RecorderObject*>(self)->id) + " " + method;
}

void Record(KestromObject* self, const char* method)
{
    DirectorEvents().push_back(Named(self, method));
}

// The functions from here on are the bodies of the managed methods. Classes() binds them through
// thunks, and each writes a line such as "1 OnGraphStart" into the list the native test classes
// also use, which gives one common order.
void OnGraphStart(KestromObject* self, PlayableHandle)
{
    Record(self, "OnGraphStart");
}
void OnGraphStop(KestromObject* self, PlayableHandle)
{
    Record(self, "OnGraphStop");
}
void OnPlayableCreate(KestromObject* self, PlayableHandle)
{
    Record(self, "OnPlayableCreate");
}
void OnPlayableDestroy(KestromObject* self, PlayableHandle)
{
    Record(self, "OnPlayableDestroy");
}
void OnBehaviourPlay(KestromObject* self, PlayableHandle, ScriptFrameData)
{
    Record(self, "OnBehaviourPlay");
}
void OnBehaviourPause(KestromObject* self, PlayableHandle, ScriptFrameData)
{
    Record(self, "OnBehaviourPause");
}
void PrepareFrame(KestromObject* self, PlayableHandle handle, ScriptFrameData frame)
{
    // The handle is the playable's own.
    Playable* playable = handle.Resolve();
    // Adds the flags, so tests can tell manual evaluation and seeks apart. A handle that does not
    // resolve adds " no playable" and thereby fails the comparison.
    DirectorEvents().push_back(Named(self, "PrepareFrame") + " flags " + std::to_string(frame.flags) +
                               (playable != nullptr ? "" : " no playable"));
}
void ProcessFrame(KestromObject* self, PlayableHandle, ScriptFrameData, KestromObject*)
{
    Record(self, "ProcessFrame");
}
void ThrowingPrepareFrame(KestromObject*, PlayableHandle, ScriptFrameData)
{
    // Throws before anything is recorded, so a Thrower leaves no PrepareFrame line in the events.
    KestromThrowCorlib("InvalidOperationException", "prepare failed");
}
void Nothing(KestromObject*, PlayableHandle) {}
// What the engine's log asks of a managed exception: its message (no trace here).
void ExtractStringFromException(KestromObject* exception, KestromString** message, KestromString** trace)
{
    *message = *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) + kKestromExceptionMessageOffset);
    *trace = nullptr;
}
void NothingWithFrame(KestromObject*, PlayableHandle, ScriptFrameData) {}

// The classes the tests pick from: the base with empty callbacks, a Recorder that overrides them,
// one that merely inherits from Recorder, a Silent one without overrides, and a Thrower that fails
// in PrepareFrame.
struct ManagedClasses
{
    KestromImage* core;
    KestromClass* behaviour;
    KestromClass* recorder;
    KestromClass* derivedRecorder;
    KestromClass* silent;
    KestromClass* thrower;
};

const ManagedClasses& Classes()
{
    // Built on the first call and kept for the whole process, so each test sees the same class
    // pointers and no class is defined twice.
    static ManagedClasses* classes = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        ManagedClasses* c = new ManagedClasses();
        c->core = KestromDefineImage("OrvixEngine.CoreModule.dll");
        KestromImage* game = KestromDefineImage("Assembly-CSharp.dll");
        KestromType* voidType = &corlib.voidClass->type;
        // The handle and the frame data are declared as value types because the callbacks receive
        // them by value, as the native functions behind the thunks do.
        KestromClass* handle =
            KestromDefineClass(c->core, "OrvixEngine.Playables", "PlayableHandle", nullptr, kKestromClassValueType);
        KestromAddField(handle, "m_Handle", &corlib.intPtrClass->type);
        KestromAddField(handle, "m_Version", &corlib.int32Class->type);
        KestromClass* frame =
            KestromDefineClass(c->core, "OrvixEngine.Playables", "FrameData", nullptr, kKestromClassValueType);
        KestromAddField(frame, "m_FrameID", &corlib.uint64Class->type);
        KestromAddField(frame, "m_DeltaTime", &corlib.doubleClass->type);
        for (const char* name : {"m_Weight", "m_EffectiveWeight", "m_EffectiveSpeed"})
            KestromAddField(frame, name, &corlib.singleClass->type);
        KestromAddField(frame, "m_Flags", &corlib.int32Class->type);
        KestromType* handleType = &handle->type;
        KestromType* frameType = &frame->type;
        KestromType* objectType = &corlib.objectClass->type;

        // Logging a managed exception goes through this static method to get its text. The test
        // with the Thrower relies on it to find "prepare failed" in the log.
        KestromClass* stackTrace = KestromDefineClass(c->core, "OrvixEngine", "StackTraceUtility", nullptr);
        KestromType* stringType = &corlib.stringClass->type;
        KestromAddMethod(stackTrace, "ExtractStringFromExceptionInternal", voidType,
                         {objectType, stringType, stringType}, kKestromMethodStatic,
                         KestromStaticThunk<&ExtractStringFromException>);
        // Needs no members: it is looked up as the type of playables that have no behaviour.
        KestromDefineClass(c->core, "OrvixEngine.Playables", "Playable", nullptr);
        KestromDefineClass(c->core, "OrvixEngine.Playables", "PlayableOutput", nullptr);
        // The base defines every callback as an empty virtual method.
        c->behaviour = KestromDefineClass(c->core, "OrvixEngine.Playables", "PlayableBehaviour", nullptr);
        // The base's callbacks are real methods with empty bodies. The method cache therefore has
        // to tell an override from the base's own method and can't go by the name alone.
        const uint32_t virtualMethod = kKestromMethodVirtual;
        for (const char* name : {"OnGraphStart", "OnGraphStop", "OnPlayableCreate", "OnPlayableDestroy"})
            KestromAddMethod(c->behaviour, name, voidType, {handleType}, virtualMethod, KestromInstanceThunk<&Nothing>);
        for (const char* name : {"OnBehaviourPlay", "OnBehaviourPause", "PrepareFrame"})
            KestromAddMethod(c->behaviour, name, voidType, {handleType, frameType}, virtualMethod,
                             KestromInstanceThunk<&NothingWithFrame>);

        // Lives in the game's image and in no namespace, unlike the base class.
        c->recorder = KestromDefineClass(game, "", "Recorder", c->behaviour);
        KestromAddField(c->recorder, "id", &corlib.int32Class->type);
        KestromAddMethod(c->recorder, "OnGraphStart", voidType, {handleType}, 0, KestromInstanceThunk<&OnGraphStart>);
        KestromAddMethod(c->recorder, "OnGraphStop", voidType, {handleType}, 0, KestromInstanceThunk<&OnGraphStop>);
        KestromAddMethod(c->recorder, "OnPlayableCreate", voidType, {handleType}, 0,
                         KestromInstanceThunk<&OnPlayableCreate>);
        KestromAddMethod(c->recorder, "OnPlayableDestroy", voidType, {handleType}, 0,
                         KestromInstanceThunk<&OnPlayableDestroy>);
        KestromAddMethod(c->recorder, "OnBehaviourPlay", voidType, {handleType, frameType}, 0,
                         KestromInstanceThunk<&OnBehaviourPlay>);
        KestromAddMethod(c->recorder, "OnBehaviourPause", voidType, {handleType, frameType}, 0,
                         KestromInstanceThunk<&OnBehaviourPause>);
        KestromAddMethod(c->recorder, "PrepareFrame", voidType, {handleType, frameType}, 0,
                         KestromInstanceThunk<&PrepareFrame>);
        // Takes a third argument, an object, and is not declared by the base above. The event
        // lists in these tests expect no call of it.
        KestromAddMethod(c->recorder, "ProcessFrame", voidType, {handleType, frameType, objectType}, 0,
                         KestromInstanceThunk<&ProcessFrame>);
        // Adds no methods, so callbacks found for it must come from Recorder.
        c->derivedRecorder = KestromDefineClass(game, "", "DerivedRecorder", c->recorder);
        c->silent = KestromDefineClass(game, "", "Silent", c->behaviour);
        c->thrower = KestromDefineClass(game, "", "Thrower", c->behaviour);
        // Placed first as in Recorder, because OnBehaviourPlay is shared and reads the id from
        // there.
        KestromAddField(c->thrower, "id", &corlib.int32Class->type);
        KestromAddMethod(c->thrower, "PrepareFrame", voidType, {handleType, frameType}, 0,
                         KestromInstanceThunk<&ThrowingPrepareFrame>);
        KestromAddMethod(c->thrower, "OnBehaviourPlay", voidType, {handleType, frameType}, 0,
                         KestromInstanceThunk<&OnBehaviourPlay>);
        return c;
    }();
    return *classes;
}

// The class look-up given to the scripting seam. An assembly that was never defined gives null,
// not an error.
ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    KestromImage* image = KestromFindImage(assembly);
    return image != nullptr ? GetScriptingClassFromImage(image, nameSpace, name) : nullptr;
}

class ScriptPlayableTest : public DirectorTest
{
protected:
    // The order matters: the classes must exist and the seam must be set before
    // BuildCoreScriptingClasses looks them up, and the handle backend must be in place before a
    // playable can hold a managed object.
    void SetUp() override
    {
        Classes();
        InstallScriptingGCHandleBackend();
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        SetScriptingManagerSeam(&seam);
        BuildCoreScriptingClasses();
        DirectorTest::SetUp();
    }
    void TearDown() override
    {
        // Undone in reverse. The base goes first, so that what is left of the graphs is torn down
        // while the seam and the handle backend still work.
        DirectorTest::TearDown();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }
    // A behaviour object of the class named by its id.
    KestromObject* NewBehaviour(KestromClass* klass, int32_t id)
    {
        KestromObject* object = CreateScriptingObject(klass);
        reinterpret_cast<RecorderObject*>(object)->id = id;
        return object;
    }
    TestPlayable* NewScriptPlayable(PlayableGraph* graph, KestromClass* klass, int32_t id)
    {
        TestPlayable* playable =
            graph->CreatePlayable<TestPlayable>("script", kPlayableKindAnimation, NewBehaviour(klass, id));
        // Keeps the native playable out of the event list, so that the lines come from the managed
        // callbacks and the output's processor.
        playable->m_RecordEvents = false;
        return playable;
    }
    // A graph whose output's source is the playable of the class.
    PlayableGraph* NewScriptGraph(KestromClass* klass, int32_t id, TestPlayable** playable)
    {
        PlayableGraph* graph = Manager().CreateGraph();
        graph->SetTimeUpdateMode(kGraphTimeUpdateScaledTime);
        *playable = NewScriptPlayable(graph, klass, id);
        // The playable is of the animation kind, which TestOutput accepts, so it becomes the
        // source from which passes start.
        graph->CreateOutput<TestOutput>("out")->SetSourcePlayable(*playable);
        return graph;
    }
};

// Having no callbacks and being fit for a job are separate questions: a playable with a managed
// behaviour stays on the main thread even if there is nothing to call.
TEST_F(ScriptPlayableTest, ClassesWithoutCallbacksCacheMinusOneYetStayOnTheMainThread)
{
    EXPECT_EQ(-1, Manager().GetScriptMethods(Classes().silent));
    // Asked a second time, so that the remembered answer is checked as well as the first one.
    EXPECT_EQ(-1, Manager().GetScriptMethods(Classes().silent));
    // The base's own methods do not count; inherited overrides do.
    EXPECT_EQ(-1, Manager().GetScriptMethods(Classes().behaviour));
    const int16_t recorder = Manager().GetScriptMethods(Classes().recorder);
    const int16_t derived = Manager().GetScriptMethods(Classes().derivedRecorder);
    // The ids of method sets go up in steps of four. The numbers between are used after a cache
    // clear, as the test with stale ids shows.
    EXPECT_EQ(4, recorder);
    EXPECT_EQ(8, derived);
    // DerivedRecorder declares nothing itself, so this method was found in its parent.
    EXPECT_NE(nullptr, Manager().GetMethods(derived).methods[kScriptPlayableOnGraphStart]);
    EXPECT_NE(nullptr, Manager().GetMethods(recorder).methods[kScriptPlayableOnPlayableCreate]);

    TestPlayable* playable = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().silent, 1, &playable);
    EXPECT_EQ(-1, playable->GetMethodSetId());
    EXPECT_FALSE(playable->CanEvaluateInJob());
    // One playable that can't run in a job is enough to keep its whole graph out of the job list.
    EXPECT_FALSE(graph->IsJobSafe());
    graph->Play();
    Frame(0.1f);
    EXPECT_TRUE(Manager().GetJobList(kPlayablePhaseAfterScripts).empty());
    EXPECT_EQ(1u, Manager().GetMainThreadList(kPlayablePhaseAfterScripts).size());
    // Time still advances without a single callback, and the processor's line is all that is
    // recorded.
    EXPECT_FLOAT_EQ(0.1f, float(playable->GetTime()));
    EXPECT_EQ(std::vector<std::string>({"process 3 1"}), DirectorEvents());
}

TEST_F(ScriptPlayableTest, CallbacksFollowTheGraphsLifeAndThePlayState)
{
    TestPlayable* playable = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().recorder, 1, &playable);
    TestPlayable* paused = NewScriptPlayable(graph, Classes().recorder, 2);
    // Paused before the graph starts, to see whether a behaviour that never played is told of its
    // state.
    paused->SetPlayState(kPlayableStatePaused);
    Playable::Connect(paused, playable, 0, -1);
    // Copied now, because the pointer is of no use once the playable has been freed.
    const PlayableHandle pausedHandle = paused->GetHandle();

    graph->Play();
    Frame(0.1f);
    // Both commands are queued and carried out in order in the next frame, so the behaviours hear
    // of a full stop and a new start.
    graph->Stop();
    graph->Play();
    Frame(0.1f);
    // A behaviour paused from the start hears of it in its first pass.
    const std::vector<std::string> started = {
        "1 OnGraphStart",         "1 OnBehaviourPlay", "2 OnGraphStart",     "2 OnBehaviourPause",
        "1 PrepareFrame flags 0", "process 3 1",       "1 OnBehaviourPause", "1 OnGraphStop",
        "2 OnGraphStop",          "1 OnGraphStart",    "1 OnBehaviourPlay",  "2 OnGraphStart",
        "1 PrepareFrame flags 0", "process 3 1",
    };
    // On the stop, behaviour 1 gets its pause before OnGraphStop, while 2 was paused already and
    // gets OnGraphStop alone. On the restart, 2 is not told of its pause again. No
    // OnPlayableCreate appears, since creating from native code does not call it.
    EXPECT_EQ(started, DirectorEvents());

    // Destroying a started playable stops it first; its handle dies before it is freed.
    DirectorEvents().clear();
    graph->DestroyPlayable(pausedHandle);
    // The pass for behaviour 1 comes first; the pending playable is stopped and destroyed after
    // the processors.
    Frame(0.1f);
    EXPECT_FALSE(pausedHandle.IsValid());
    EXPECT_EQ(
        std::vector<std::string>({"1 PrepareFrame flags 0", "process 3 1", "2 OnGraphStop", "2 OnPlayableDestroy"}),
        DirectorEvents());

    // One that never started only hears of its destruction; a stopped graph's playables were told.
    PlayableGraph* idle = Manager().CreateGraph();
    TestPlayable* unstarted = NewScriptPlayable(idle, Classes().recorder, 3);
    DirectorEvents().clear();
    idle->DestroyPlayable(unstarted->GetHandle());
    // Frees the playable without a frame. This graph was never played, so OnGraphStop would have
    // no OnGraphStart to match.
    idle->DestroyPendingPlayables();
    EXPECT_EQ(std::vector<std::string>({"3 OnPlayableDestroy"}), DirectorEvents());

    DirectorEvents().clear();
    // The graph is still playing here, so its remaining behaviour is paused, stopped and
    // destroyed, in that order. Behaviour 2 is gone and must not appear again.
    Manager().DestroyGraph(graph->GetHandle());
    Manager().ProcessCommands();
    EXPECT_EQ(std::vector<std::string>({"1 OnBehaviourPause", "1 OnGraphStop", "1 OnPlayableDestroy"}),
              DirectorEvents());
}

// With a manual graph, Play alone calls nothing. The first Evaluate has to make up for the start
// before it prepares the playable.
TEST_F(ScriptPlayableTest, ManualEvaluationStartsTheGraphAndFlagsItsFrames)
{
    TestPlayable* playable = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().recorder, 1, &playable);
    graph->SetTimeUpdateMode(kGraphTimeUpdateManual);
    graph->Play();
    Frame(0.1f);
    EXPECT_EQ(std::vector<std::string>(), DirectorEvents());
    graph->Evaluate(0.5);
    // Setting the time, even back to 0, is a seek that the next evaluation must report.
    playable->SetTime(0.0);
    graph->Evaluate(0.5);
    // Flag 1 marks a manual evaluation, and the seek adds 2, which makes 3. The second Evaluate
    // does not start the graph again.
    EXPECT_EQ(std::vector<std::string>({"1 OnGraphStart", "1 OnBehaviourPlay", "1 PrepareFrame flags 1", "process 3 1",
                                        "1 PrepareFrame flags 3", "process 3 1"}),
              DirectorEvents());
}

TEST_F(ScriptPlayableTest, AfterACacheClearStaleIdsResolveToNothing)
{
    TestPlayable* before = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().recorder, 1, &before);
    // Kept so that the playable's id can be compared before and after the clear.
    const int16_t staleId = before->GetMethodSetId();
    graph->Play();
    Frame(0.1f);
    DirectorEvents().clear();

    Manager().ClearScriptMethodCache();
    // An id from before the clear resolves to a set whose methods are all null. Passes find
    // nothing to call and never reach an outdated method.
    for (ScriptingMethodPtr method : Manager().GetMethods(staleId).methods)
        EXPECT_EQ(nullptr, method);
    TestPlayable* after = NewScriptPlayable(graph, Classes().recorder, 2);
    Playable::Connect(after, before, 0, -1);
    EXPECT_EQ(staleId, before->GetMethodSetId());
    // The same class is looked up anew and gets 5 where it had 4, so the old id can't be taken for
    // the new one.
    EXPECT_EQ(4 + 1, after->GetMethodSetId());
    Frame(0.1f);
    // The stale playable still is not one for jobs, but says nothing any more.
    EXPECT_FALSE(graph->IsJobSafe());
    // Behaviour 2 joined a graph that had already started, so it gets no OnGraphStart, just its
    // play state and the preparation.
    EXPECT_EQ(std::vector<std::string>({"2 OnBehaviourPlay", "2 PrepareFrame flags 0", "process 3 1"}),
              DirectorEvents());
    // The playable with the stale id is still advanced, 0.1 in each of the two frames. Only its
    // callbacks are lost.
    EXPECT_FLOAT_EQ(0.2f, float(before->GetTime()));
}

TEST_F(ScriptPlayableTest, ManagedExceptionsAreLoggedAndThePassGoesOn)
{
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().thrower, 1, &root);
    // Placed below the thrower, so it is reached after the exception and shows whether the
    // traversal went on.
    TestPlayable* input = NewScriptPlayable(graph, Classes().recorder, 2);
    Playable::Connect(input, root, 0, -1);
    graph->Play();
    Frame(0.1f);
    // The input's callbacks and the processor all run after the failed PrepareFrame. The missing
    // "1 OnGraphStart" is no failure: Thrower does not override it.
    EXPECT_EQ(std::vector<std::string>({"1 OnBehaviourPlay", "2 OnGraphStart", "2 OnBehaviourPlay",
                                        "2 PrepareFrame flags 0", "process 3 1"}),
              DirectorEvents());
    EXPECT_EQ("prepare failed", m_Log.Messages().back());
}

TEST_F(ScriptPlayableTest, OutputsRefuseSourcesOfOtherKinds)
{
    PlayableGraph* graph = Manager().CreateGraph();
    TestPlayable* accepted = graph->CreatePlayable<TestPlayable>("animation", kPlayableKindAnimation);
    // A kind that is neither animation nor any, so the output has to refuse it.
    TestPlayable* other = graph->CreatePlayable<TestPlayable>("other", 1);
    TestPlayable* any = graph->CreatePlayable<TestPlayable>("any", kPlayableKindAny);
    TestOutput* output = graph->CreateOutput<TestOutput>("out");
    EXPECT_EQ(PlayableOutputNameHash("out"), output->GetNameHash());
    // The CRC-32 check value of the standard polynomial.
    EXPECT_EQ(int32_t(0xCBF43926u), PlayableOutputNameHash("123456789"));
    EXPECT_EQ(1.0f, output->GetWeight());
    // No source has been set yet, and -1 stands for no port.
    EXPECT_EQ(-1, output->GetSourceOutputPort());
    EXPECT_TRUE(output->SetSourcePlayable(accepted));
    // A refused source changes nothing: the accepted one is still in place in the next line.
    EXPECT_FALSE(output->SetSourcePlayable(other));
    EXPECT_EQ(accepted, output->GetSourcePlayable());
    EXPECT_TRUE(output->SetSourcePlayable(any));
    EXPECT_EQ(any, output->GetSourcePlayable());
    // Null is a valid argument that takes the source away, so the call succeeds.
    EXPECT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    // Taken before the graph goes, because the output is freed with it and its pointer can't be
    // used afterwards.
    const PlayableOutputHandle handle = output->GetHandle();
    Manager().DestroyGraph(graph->GetHandle());
    Manager().ProcessCommands();
    EXPECT_FALSE(handle.IsValid());
}
TEST_F(ScriptPlayableTest, HandleQueriesAnswerValidityAndTheManagedType)
{
    TestPlayable* scripted = nullptr;
    PlayableGraph* graph = NewScriptGraph(Classes().recorder, 1, &scripted);
    TestPlayable* native = graph->CreatePlayable<TestPlayable>("native");
    PlayableHandle scriptedHandle = scripted->GetHandle();
    PlayableHandle nativeHandle = native->GetHandle();
    // A default handle, which stands for null in the queries below.
    PlayableHandle none;
    EXPECT_TRUE(PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(&scriptedHandle));
    EXPECT_FALSE(PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(&none));
    // For a playable with a behaviour the answer is the behaviour's class, not the class of the
    // playable itself.
    EXPECT_EQ(GetScriptingSystemTypeOfClass(Classes().recorder),
              PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(&scriptedHandle));
    // A playable without a behaviour is of the core Playable class.
    EXPECT_EQ(GetScriptingSystemTypeOfClass(GetCoreScriptingClasses().playable),
              PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(&nativeHandle));
    // Leaves nativeHandle as a handle to a deleted playable, which the table below needs as its
    // second case.
    graph->DestroyPlayable(nativeHandle);
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(&nativeHandle));

    // The three invalid handles raise their own errors (the documented texts).
    PlayableHandle versionZero;
    // Differs from the default handle in the version alone, and still gets another error than it.
    // The version is therefore part of what tells the cases apart.
    versionZero.m_Version = 0;
    const struct
    {
        PlayableHandle* handle;
        const char* exceptionClass;
        const char* message;
    } invalid[] = {
        {&versionZero, "ArgumentException",
         "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate "
         "Create method"},
        {&nativeHandle, "InvalidOperationException",
         "The playable passed as an argument is invalid. It may have been deleted."},
        {&none, "ArgumentNullException",
         "The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid "
         "before you use them."},
    };
    for (const auto& c : invalid)
    {
        // Both stay empty if nothing is thrown, so a missing exception fails the comparisons after
        // the block.
        std::string raised, text;
        try
        {
            PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(c.handle);
        }
        catch (const KestromException& thrown)
        {
            // The null case names its text as the argument, as the runtime's constructor takes it.
            const bool argumentNull = thrown.GetObject()->klass == KestromCorlib().argumentNullExceptionClass;
            // The constructor of ArgumentNullException that takes one string treats it as the
            // parameter name, so the text sits in that field. For the other two classes it is the
            // message.
            const size_t offset =
                argumentNull ? kKestromArgumentExceptionParamNameOffset : kKestromExceptionMessageOffset;
            raised = thrown.GetObject()->klass->name;
            // Reads the string reference straight from the exception object at the chosen offset.
            text = ScriptingStringToUTF8(
                       *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(thrown.GetObject()) + offset))
                       .c_str();
        }
        EXPECT_EQ(raised, c.exceptionClass);
        EXPECT_EQ(text, c.message);
    }
}
} // namespace
