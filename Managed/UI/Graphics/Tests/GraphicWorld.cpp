#include <gtest/gtest.h>

#include "Managed/UI/Graphics/Tests/GraphicWorld.h"

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace UITest
{
namespace
{
void (*s_RegisterMoreClasses)() = nullptr;

// Rect transforms for the graphics; the time manager for the fixed frame clock of fades.
void RegisterWorldClasses()
{
    RegisterRectTransformClass();
    RegisterTimeManagerClass();
    if (s_RegisterMoreClasses != nullptr)
        s_RegisterMoreClasses();
}
} // namespace

void GraphicWorld::SetUp()
{
    // What every call slot's name is registered as now: put back once the world stops, so that no
    // call a fixture registers (the engine's own, say) answers in a later world standing it in.
    m_CallsBefore.clear();
    for (const InternalCallSlot* slot : InternalCallSlot::All())
        m_CallsBefore.emplace_back(slot->Name(), RuntimeLookupTypedInternalCall(slot->Name()));
    s_RegisterMoreClasses = m_RegisterMoreClasses;
    StartWithEngineClasses(kUIImage, &RegisterWorldClasses);
    RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
}

void GraphicWorld::TearDown()
{
    // The registries are the package's statics: what this world queued and registered is gone.
    ResetPackageStatics();
    KestromCollect();
    StopWithEngineClasses();
    ClearCanvasStandIns();
    // What the world left to the collector is finalized through the calls it was made with.
    KestromCollect();
    for (const auto& [name, call] : m_CallsBefore)
        RuntimeAddTypedInternalCall(name, call.function, call.shape);
    InternalCallSlot::ForgetAllResolved();
}

GameObject* GraphicWorld::NewRectObject(const char* name, GameObject* parent, Vector2 size)
{
    ::GameObject* native = NewRectNative(name);
    if (parent != nullptr)
        static_cast<::Transform*>(native->GetTransformComponent())
            ->SetParent(static_cast<::Transform*>(
                            static_cast<::GameObject*>(parent->GetNativePointer())->GetTransformComponent()),
                        ::Transform::kLocalPositionStays);
    native->Activate();
    auto* gameObject = static_cast<GameObject*>(GetOrCreateScriptingWrapper(native));
    static_cast<RectTransform*>(gameObject->get_transform())->set_sizeDelta(size);
    return gameObject;
}

KestromObject* GraphicWorld::AddBehaviour(GameObject* gameObject, KestromClass* klass)
{
    ::MonoBehaviour* behaviour = AddScript(*static_cast<::GameObject*>(gameObject->GetNativePointer()), klass);
    return GetOrCreateScriptingWrapper(static_cast<::Object*>(behaviour));
}

void GraphicWorld::GiveRenderer(Graphic* graphic)
{
    graphic->m_CanvasRenderer = NewStandInRenderer();
}

RendererState& GraphicWorld::Renderer(Graphic* graphic)
{
    return RendererStateOf(graphic->m_CanvasRenderer);
}

Texture* GraphicWorld::NewTexture(int32_t width, int32_t height)
{
    return NewStandInTexture(width, height);
}

Canvas* GraphicWorld::NewCanvasWrapper(const char* name)
{
    auto* canvas = static_cast<Canvas*>(KestromAllocateObject(Canvas::ManagedClass()));
    canvas->m_CachedPointer = NewGameObject(name);
    return canvas;
}

void GraphicWorld::RunRebuild()
{
    Canvas::SendWillRenderCanvases();
}
} // namespace UITest
