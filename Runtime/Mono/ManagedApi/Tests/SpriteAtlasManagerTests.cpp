// The managed end of late atlas binding, with the engine's Register call recorded: a request nobody
// listens to answers false and makes nothing; listeners run in subscription order with the tag and
// the one registration delegate, through which an atlas reaches the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/SpriteAtlasManager.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::U2D::SpriteAtlas;
using OrvixEngine::U2D::SpriteAtlasManager;

std::vector<std::string> s_Heard;
std::vector<SpriteAtlas*> s_Registered;
SpriteAtlasManager::AtlasRegistration* s_HandedRegistration = nullptr;

void RecordRegister(SpriteAtlas* atlas)
{
    s_Registered.push_back(atlas);
}

// Two scripts' listeners: the first loads an atlas and hands it back, the second only notes the tag.
struct AtlasLoader
{
    static KestromClass* ManagedClass();

    static void Load(KestromString* tag, SpriteAtlasManager::AtlasRegistration* registration)
    {
        s_Heard.push_back("load " + std::string(ScriptingStringToUTF8(tag).c_str()));
        s_HandedRegistration = registration;
        void* arguments[] = {KestromAllocateObject(SpriteAtlas::ManagedClass())};
        KestromDelegateInvoke(registration, arguments);
    }
    static void Note(KestromString* tag, SpriteAtlasManager::AtlasRegistration*)
    {
        s_Heard.push_back("note " + std::string(ScriptingStringToUTF8(tag).c_str()));
    }
};

KestromClass* AtlasLoader::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AtlasLoader>(KestromDefineImage("Assembly-SpriteAtlasManagerTests.dll"), "",
                                            "AtlasLoader", nullptr)
            .Method<&AtlasLoader::Load>("Load")
            .Method<&AtlasLoader::Note>("Note")
            .Done();
    return s_Class;
}

SpriteAtlasManager::AtlasRequestHandler* Listener(const char* method)
{
    return static_cast<SpriteAtlasManager::AtlasRequestHandler*>(
        KestromDelegateNew(SpriteAtlasManager::AtlasRequestHandler::ManagedClass(), nullptr,
                           ManagedMethodNamed(AtlasLoader::ManagedClass(), method)));
}

TEST(SpriteAtlasManagerTest, UnheardRequestAnswersFalseAndHeardOnesReachEveryListenerInOrder)
{
    RegisterInternalCall("OrvixEngine.U2D.SpriteAtlasManager::Register",
                         reinterpret_cast<const void*>(&RecordRegister));
    s_Heard.clear();
    s_Registered.clear();
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(KestromStringFromUTF8("ui")));
    EXPECT_EQ(SpriteAtlasManager::RegistrationDelegate(), nullptr);
    EXPECT_TRUE(s_Heard.empty());

    SpriteAtlasManager::AtlasRequestHandler* load = Listener("Load");
    SpriteAtlasManager::AtlasRequestHandler* note = Listener("Note");
    SpriteAtlasManager::add_atlasRequested(load);
    SpriteAtlasManager::add_atlasRequested(note);
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(KestromStringFromUTF8("ui")));
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(KestromStringFromUTF8("icons")));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"load ui", "note ui", "load icons", "note icons"}));
    ASSERT_EQ(s_Registered.size(), 2u);
    EXPECT_NE(s_Registered[0], nullptr);
    // One registration delegate, made at the first heard request and handed to every listener.
    ASSERT_NE(SpriteAtlasManager::RegistrationDelegate(), nullptr);
    EXPECT_EQ(s_HandedRegistration, SpriteAtlasManager::RegistrationDelegate());

    SpriteAtlasManager::remove_atlasRequested(load);
    SpriteAtlasManager::remove_atlasRequested(note);
    s_Heard.clear();
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(KestromStringFromUTF8("ui")));
    EXPECT_TRUE(s_Heard.empty());
}
} // namespace
