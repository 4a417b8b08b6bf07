// The tag manager as a global game manager: produced from its type record,
// found in manager-table slot 2, and its messages attached to its instance ID.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Takes one TagManager through its life as a global manager: its class is registered, the object
// produced by type record, stored in its table slot, queried, reset and destroyed. A recorder,
// alive only for an inner block, registers with the log handler callbacks and copies the text and
// instance ID of each message. The test then compares those IDs with the manager's own, which
// shows that messages raised in the tag tables are reported against the manager object.
struct AttachedMessage
{
    std::string message;
    int32_t instanceID;
};

// Callbacks receive this object's address, so it must stay in place until the destructor
// unregisters the same function and pointer pair. The previous console hook is read in the
// initializer list, before the body replaces it, so the destructor can put it back.
class AttachedMessageRecorder
{
public:
    AttachedMessageRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &AttachedMessageRecorder::Record, this);
        SetConsoleHook(&AttachedMessageRecorder::Swallow);
    }
    ~AttachedMessageRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&AttachedMessageRecorder::Record, this);
    }
    std::vector<AttachedMessage> messages;

private:
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<AttachedMessageRecorder*>(self)->messages.push_back({record.message, record.instanceID});
    }
    static bool Swallow(int, const char*, va_list) { return false; }
    ConsoleHookFunc m_PreviousHook;
};
} // namespace

TEST(TagManager, GlobalManagerInSlotTwo)
{
    ObjectRegistryTestScope scope;
    RegisterGameManagerClasses();
    RegisterTagManagerClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    EXPECT_EQ(GetManagerTypeFromTable(kTagManagerSlot), TagManager::GetClassTypeRecord());
    // The slot already knows its type here but holds no object yet.
    EXPECT_EQ(GetTagManager(), nullptr);

    Object* object = Object::Produce(TagManager::GetClassTypeRecord(), TagManager::GetClassTypeRecord(), 0,
                                     kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    TagManager* manager = static_cast<TagManager*>(object);
    SetManagerInTable(kTagManagerSlot, manager);
    ASSERT_EQ(GetTagManager(), manager);
    EXPECT_STREQ(manager->GetName(), "TagManager");
    EXPECT_TRUE(manager->SkipReferenceTracking());

    EXPECT_EQ(GetTagManager()->StringToTag("MainCamera"), 5);
    {
        AttachedMessageRecorder log;
        manager->RegisterDefaultTag(20000, "Enemy");
        manager->RegisterDefaultTag(20001, "Enemy");
        EXPECT_EQ(manager->LayerToName(40).size(), 0u);
        // Three calls give two messages: the first "Enemy" is silent, the second repeats the name,
        // and layer 40 lies past the last layer, 31. The assertion also guards the indexing below.
        ASSERT_EQ(log.messages.size(), 2u);
        EXPECT_EQ(log.messages[0].message, "Default GameObject Tag: Enemy already registered");
        EXPECT_EQ(log.messages[1].message, "Layer index out of bounds");
        for (const AttachedMessage& message : log.messages)
            EXPECT_EQ(message.instanceID, manager->GetInstanceID());
    }
    EXPECT_EQ(manager->StringToTag("Enemy"), 20000);

    // Going back to defaults drops user tags, so "Enemy" is unknown again.
    manager->SetDefaultValues();
    EXPECT_EQ(manager->StringToTag("Enemy"), -1);
    EXPECT_EQ(manager->GetSortingLayerValueFromID(0), 0);

    // Destruction must also empty the slot; the local pointer is not used after this.
    DestroyAndFreeObject(manager);
    EXPECT_EQ(GetTagManager(), nullptr);
}
