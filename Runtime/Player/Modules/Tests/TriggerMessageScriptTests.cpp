// What a script's 3D trigger handlers may take: the messages carry the other collider, whose native
// class this system does not register, so a handler with one parameter is kept only when that
// parameter is System.Object; one naming the managed Collider is reported and ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
struct TriggerScriptClasses
{
    KestromClass* engineObject;
    KestromClass* monoBehaviour;
    KestromClass* script;
};

const TriggerScriptClasses& Classes()
{
    static TriggerScriptClasses* s_Classes = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        TriggerScriptClasses* c = new TriggerScriptClasses();
        KestromImage* engine = KestromDefineImage("OrvixEngine.TriggerTests.dll");
        KestromImage* game = KestromDefineImage("Assembly-TriggerTests.dll");
        c->engineObject = KestromDefineClass(engine, "OrvixEngine", "Object", nullptr);
        KestromClass* component = KestromDefineClass(engine, "OrvixEngine", "Component", c->engineObject);
        KestromClass* collider = KestromDefineClass(engine, "OrvixEngine", "Collider", component);
        c->monoBehaviour = KestromDefineClass(engine, "OrvixEngine", "MonoBehaviour", component);
        c->script = KestromDefineClass(game, "Game", "TriggerZone", c->monoBehaviour);
        KestromType* returns = &corlib.voidClass->type;
        KestromAddMethod(c->script, "OnTriggerEnter", returns, {&corlib.objectClass->type}, 0, nullptr);
        KestromAddMethod(c->script, "OnTriggerStay", returns, {&collider->type}, 0, nullptr);
        KestromAddMethod(c->script, "OnTriggerExit", returns, {}, 0, nullptr);
        return c;
    }();
    return *s_Classes;
}

int32_t SlotOf(const MessageDescriptor& message)
{
    const MessageDescriptorList& list = GetMessageDescriptorList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == &message)
            return kFixedMethodSlotCount + int32_t(i);
    return -1;
}

TEST(TriggerMessageScripts, OnlyAnObjectParameterTakesTheOtherCollider)
{
    const TriggerScriptClasses& c = Classes();
    const ManagedSerializationClasses savedSerialization = GetManagedSerializationClasses();
    const CommonScriptingClasses savedCommon = GetCommonScriptingClasses();
    GetManagedSerializationClasses().engineObject = c.engineObject;
    GetManagedSerializationClasses().monoBehaviour = c.monoBehaviour;
    GetCommonScriptingClasses().systemObject = KestromCorlib().objectClass;

    LogRecorder log;
    MonoScriptCache* cache = CreateScriptCache(c.script, nullptr, 0);
    ASSERT_NE(cache, nullptr);
    struct Case
    {
        const MessageDescriptor* message;
        bool kept;
    };
    const Case cases[] = {
        {&kTriggerEnterMessage, true},
        {&kTriggerStayMessage, false},
        {&kTriggerExitMessage, true},
    };
    for (const Case& k : cases)
    {
        const int32_t slot = SlotOf(*k.message);
        ASSERT_GE(slot, 0) << k.message->messageName;
        EXPECT_EQ(cache->GetMethod(slot) != nullptr, k.kept) << k.message->messageName;
    }
    // The script's reports (the bridge's lookups of its core classes, which this world lacks, aside).
    std::vector<std::string> reports;
    for (const LogRecorder::Entry& entry : log.Entries())
        if (entry.message.rfind("Script error", 0) == 0)
            reports.push_back(entry.message);
    EXPECT_EQ(reports, std::vector<std::string>{"Script error: OnTriggerStay\nThis message parameter has to be of "
                                                "type: [UNREGISTERED]\nThe message will be ignored."});
    DestroyScriptCache(cache);
    GetManagedSerializationClasses() = savedSerialization;
    GetCommonScriptingClasses() = savedCommon;
    // The core list was built without the engine's images; the next user builds it from its own.
    FreeCoreScriptingClasses();
}
} // namespace
