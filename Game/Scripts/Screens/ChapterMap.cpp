// The chapter map's choice, its back key and the links menu over it.
#include "Game/Scripts/Screens/ChapterMap.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Screens/LinksMenu.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
KestromField* s_ChapterToOpenField = nullptr;
} // namespace

KestromClass* ChapterMap::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<ChapterMap>(GameImage(), "", "ChapterMap",
                                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&ChapterMap::carousel>("carousel")
                                  .Field<&ChapterMap::musicClips>("musicClips")
                                  .Field<&ChapterMap::busy>("busy", kKestromFieldPrivate)
                                  .Method<&ChapterMap::Update>("Update")
                                  .Method<&ChapterMap::OnChapterChosen>("OnChapterChosen")
                                  .Method<&ChapterMap::OpenPopup>("OpenPopup")
                                  .Method<&ChapterMap::OnPopupClosed>("OnPopupClosed")
                                  .Done();
        s_ChapterToOpenField = AddManagedStaticField<KestromString*>(klass, "chapterToOpen");
        return klass;
    }();
    return s_Class;
}

KestromString*& ChapterMap::chapterToOpen()
{
    ManagedClass();
    return ManagedStatic<KestromString*>(s_ChapterToOpenField);
}

void ChapterMap::Update()
{
    if (IInputService::BackRequestedOf(NotNull(InputAccess::get_Instance())) && !busy)
        OrvixEngine::Application::Quit();
}

void ChapterMap::OnChapterChosen(KestromString* chapterName)
{
    chapterToOpen() = chapterName;
    OrvixEngine::SceneManagement::SceneManager::LoadSceneAsyncNameIndexInternal(GameText::Of(kChapterScreenScene), -1,
                                                                                false, true);
}

void ChapterMap::OpenPopup()
{
    LinksMenu* menu = LinksMenu::get_Instance();
    if (menu == nullptr || !OrvixEngine::Object::op_Implicit(carousel) || busy)
        return;
    busy = true;
    carousel->set_enabled(false);
    menu->Show(ManagedDelegateTo<HostCallback, &ChapterMap::OnPopupClosed>(this));
}

void ChapterMap::OnPopupClosed()
{
    busy = false;
    carousel->set_enabled(true);
}

namespace
{
const KestromImageRegistrar s_ChapterMapRegistrar([] { ChapterMap::ManagedClass(); });
} // namespace
