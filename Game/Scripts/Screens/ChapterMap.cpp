// The chapter map's choice, its back key and the links menu over it.
#include "Game/Scripts/Screens/ChapterMap.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/LevelNode.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Pieces/PersistentSound.h"
#include "Game/Scripts/Screens/LinksMenu.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Opens the map at the right chapter, keeps music going and turns a chosen chapter into a scene
// load. Start takes the names of the chapter left and the chapter entered from ChapterTransition,
// clearing each one it uses; the first sets the row's opening position, the second starts a
// coroutine that moves the row after a pause. A choice is stored in the static chapterToOpen
// before the load is requested. The busy flag, set while the links menu is open, holds back both
// the back key and a second opening.
KestromField* s_ChapterToOpenField = nullptr;
} // namespace

KestromClass* ChapterMap::ManagedClass()
{
    // The lambda runs on the first call only, so the static field is added to the class once and
    // its handle is set together with the class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<ChapterMap>(GameImage(), "", "ChapterMap",
                                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&ChapterMap::carousel>("carousel")
                                  .Field<&ChapterMap::musicClips>("musicClips")
                                  .Field<&ChapterMap::busy>("busy", kKestromFieldPrivate)
                                  .Method<&ChapterMap::Start>("Start")
                                  .Method<&ChapterMap::StartMusic>("StartMusic")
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
    // Called for its side effect: the field handle is null until the class has been built. The
    // result is a reference, so callers can assign through it as well as read.
    ManagedClass();
    return ManagedStatic<KestromString*>(s_ChapterToOpenField);
}

void ChapterMap::StartMusic()
{
    OrvixEngine::GameObject* music = OrvixEngine::GameObject::Find(GameText::Of(kMusicObjectName));
    if (!OrvixEngine::Object::op_Implicit(music))
        return;
    PersistentSound* sound = music->GetComponent<PersistentSound>();
    if (sound == nullptr || sound->player == nullptr)
        return;
    SoundPlayer* player = sound->player;
    // A player that already has a clip list keeps it; the map's clips only fill the gap.
    if (!player->HasClipList())
        player->UseClips(musicClips);
    // Music already playing (kept from an earlier scene) goes on; a missing source plays nothing.
    if (OrvixEngine::Object::op_Implicit(player->source) && !player->source->get_isPlaying())
        player->PlayRandomClip();
}

void ChapterMap::Start()
{
    StartMusic();
    LevelCatalog* catalog = NotNull(LevelCatalog::get_Instance());
    int32_t index = 0;
    // The chapter just left wins over the current level's chapter; with neither, index stays 0.
    // The name is bound by reference, so setting it to null clears the stored value and a later
    // visit does not reuse it.
    if (KestromString*& leaving = ChapterTransition::leavingChapter(); leaving != nullptr)
    {
        index = catalog->IndexOfChapter(leaving);
        leaving = nullptr;
    }
    else if (LevelNode* current = NotNull(SceneFlow::get_Instance())->Current(); current != nullptr)
    {
        index = catalog->IndexOfChapter(current->chapter->name);
    }
    // Selected before Populate, because the items compare themselves with the row's selected index
    // while being set up, and Populate ends by selecting that index again.
    carousel->SelectIndex(index);
    carousel->Populate(catalog->get_Chapters(), ManagedDelegateTo<ChapterChosen, &ChapterMap::OnChapterChosen>(this));
    // Separate from the choice above: leaving chapter index 2 and entering index 3 shows the row
    // at 2 first, then moves it to 3.
    if (KestromString*& entering = ChapterTransition::enteringChapter(); entering != nullptr)
    {
        // The step counter is not set here, so MoveNext relies on a newly allocated object
        // starting at zero.
        auto* move = static_cast<ChapterMapEntering*>(KestromAllocateObject(ChapterMapEntering::ManagedClass()));
        move->carousel = carousel;
        move->index = catalog->IndexOfChapter(entering);
        entering = nullptr;
        StartCoroutine(move);
    }
}

KestromClass* ChapterMapEntering::ManagedClass()
{
    // Implementing the enumerator interface is what lets StartCoroutine drive this object through
    // MoveNext and get_Current.
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterMapEntering>(GameImage(), "", "ChapterMapEntering", nullptr)
            .Field<&ChapterMapEntering::carousel>("carousel")
            .Field<&ChapterMapEntering::index>("index")
            .Field<&ChapterMapEntering::step>("step", kKestromFieldPrivate)
            .Field<&ChapterMapEntering::current>("current", kKestromFieldPrivate)
            .Method<&ChapterMapEntering::MoveNext>("MoveNext")
            .Method<&ChapterMapEntering::get_Current>("get_Current")
            .Method<&ChapterMapEntering::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

bool ChapterMapEntering::MoveNext()
{
    // The first call raises step from 0 to 1 and yields the quarter-second wait. The second raises
    // it to 2, starts the move and returns false, which ends the coroutine. Further calls would
    // find step above 2 and move nothing.
    if (step++ == 0)
    {
        current = OrvixEngine::WaitForSeconds::New(kDelay);
        return true;
    }
    // The carousel is tested again here because it may have been destroyed during the wait.
    if (step == 2 && OrvixEngine::Object::op_Implicit(carousel))
        carousel->MoveTo(index, false, kMoveSpeed);
    current = nullptr;
    return false;
}

void ChapterMap::Update()
{
    // The input service is asked before busy is tested, so it is queried on each update even while
    // the menu is open.
    if (IInputService::BackRequestedOf(NotNull(InputAccess::get_Instance())) && !busy)
        OrvixEngine::Application::Quit();
}

void ChapterMap::OnChapterChosen(KestromString* chapterName)
{
    // Stored before the load is requested, so the name is in place whenever the next scene reads
    // it.
    chapterToOpen() = chapterName;
    OrvixEngine::SceneManagement::SceneManager::LoadSceneAsyncNameIndexInternal(GameText::Of(kChapterScreenScene), -1,
                                                                                false, true);
}

void ChapterMap::OpenPopup()
{
    LinksMenu* menu = LinksMenu::get_Instance();
    // All conditions are checked before busy is set; otherwise busy could stay true with no menu
    // open to report its closing and clear it.
    if (menu == nullptr || !OrvixEngine::Object::op_Implicit(carousel) || busy)
        return;
    // The flag and the disabled carousel are in place before Show, so the closing callback finds
    // both ready to undo, however soon it comes.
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
const KestromImageRegistrar s_ChapterMapRegistrar(
    []
    {
        ChapterMap::ManagedClass();
        ChapterMapEntering::ManagedClass();
    });
} // namespace
