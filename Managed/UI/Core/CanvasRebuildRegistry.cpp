/*
 * Collects elements that need rebuilding in two duplicate-free queues and works through them when
 * the canvases are about to render. Constructing the single instance subscribes PerformRebuild to
 * the canvas event, so the first registration also arranges the pass that serves it. Two flags
 * mark which queue is being run, and the registration and removal methods consult them before
 * changing a queue. Elements are reached through virtual calls on ICanvasRebuildable, and each
 * gets a completion call before its queue is emptied.
 */
#include "Managed/UI/Core/CanvasRebuildRegistry.h"

#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const char kNamespace[] = "OrvixEngine.UI";
const uint32_t kPrivate = 0x1;
const uint32_t kInterface = kKestromClassInterface | kKestromClassAbstract;
const uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;
// Handle to the managed static field holding the instance; null until
// CanvasRebuildRegistry::ManagedClass has run.
KestromField* s_Instance = nullptr;

typedef IndexedCollection<ICanvasRebuildable*> Queue;

// Logs an error and returns, so the caller still has to leave the queue alone itself. A null
// element is reported as "null".
void LogRefused(const char* format, KestromObject* element)
{
    // The element by its class: the text form of every element kind without a call into it.
    const std::string text = element != nullptr ? element->klass->name : std::string("null");
    Debug::LogErrorMessage(ManagedStringObject(KestromStringFromUTF8((std::string(format) + text).c_str())));
}
} // namespace

// Every member is registered as abstract, so a call is answered by the implementing class and not
// by the empty bodies in the header.
KestromClass* ICanvasRebuildable::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ICanvasRebuildable>(
                                       UIImage(), kNamespace, "ICanvasRebuildable", nullptr, kInterface, 0xA1)
                                       .Method<&ICanvasRebuildable::RebuildForStage>("RebuildForStage", kAbstract)
                                       .Method<&ICanvasRebuildable::ElementTransform>("ElementTransform", kAbstract)
                                       .Method<&ICanvasRebuildable::OnLayoutRebuilt>("OnLayoutRebuilt", kAbstract)
                                       .Method<&ICanvasRebuildable::OnGraphicRebuilt>("OnGraphicRebuilt", kAbstract)
                                       .Method<&ICanvasRebuildable::IsDestroyed>("IsDestroyed", kAbstract)
                                       .Done();
    return s_Class;
}

KestromClass* CanvasRebuildRegistry::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<CanvasRebuildRegistry> definition(UIImage(), kNamespace, "CanvasRebuildRegistry",
                                                                 nullptr);
        // Several managed field names differ from the C++ members, such as "layoutQueue" for
        // m_LayoutQueue, so a lookup by name must use the strings given here.
        definition.Field<&CanvasRebuildRegistry::m_LayoutQueue>("layoutQueue", kPrivate)
            .Field<&CanvasRebuildRegistry::m_GraphicQueue>("graphicQueue", kPrivate)
            .Field<&CanvasRebuildRegistry::m_RebuildingLayout>("isRebuildingLayout", kPrivate)
            .Field<&CanvasRebuildRegistry::m_RebuildingGraphics>("isRebuildingGraphics", kPrivate)
            .Field<&CanvasRebuildRegistry::m_OnWillRender>("m_OnWillRender", kPrivate)
            .Method<&CanvasRebuildRegistry::Construct>(".ctor")
            .Method<&CanvasRebuildRegistry::Instance>("Instance")
            .Method<&CanvasRebuildRegistry::RegisterForLayoutRebuild>("RegisterForLayoutRebuild")
            .Method<&CanvasRebuildRegistry::TryRegisterForLayoutRebuild>("TryRegisterForLayoutRebuild")
            .Method<&CanvasRebuildRegistry::RegisterForGraphicRebuild>("RegisterForGraphicRebuild")
            .Method<&CanvasRebuildRegistry::TryRegisterForGraphicRebuild>("TryRegisterForGraphicRebuild")
            .Method<&CanvasRebuildRegistry::UnregisterFromRebuild>("UnregisterFromRebuild")
            .Method<&CanvasRebuildRegistry::IsRebuildingLayout>("IsRebuildingLayout")
            .Method<&CanvasRebuildRegistry::IsRebuildingGraphics>("IsRebuildingGraphics")
            .Method<&CanvasRebuildRegistry::PerformRebuild>("PerformRebuild")
            .Method<&CanvasRebuildRegistry::IsValidForRebuild>("IsValidForRebuild")
            .Method<&CanvasRebuildRegistry::RemoveInvalidElements>("RemoveInvalidElements")
            .Method<&CanvasRebuildRegistry::CountAncestors>("CountAncestors")
            .Method<&CanvasRebuildRegistry::CompareByDepth>("CompareByDepth");
        s_Instance = AddManagedStaticField<CanvasRebuildRegistry*>(definition.Class(), "s_Instance");
        return definition.Done();
    }();
    return s_Class;
}

CanvasRebuildRegistry* CanvasRebuildRegistry::Instance()
{
    ManagedClass();
    CanvasRebuildRegistry*& instance = ManagedStatic<CanvasRebuildRegistry*>(s_Instance);
    if (instance == nullptr)
    {
        // The object is stored in the static before Construct runs, so a call to Instance made
        // during construction would get this object instead of starting a second one.
        instance = static_cast<CanvasRebuildRegistry*>(KestromAllocateObject(ManagedClass()));
        instance->Construct();
    }
    return instance;
}

void CanvasRebuildRegistry::Construct()
{
    m_LayoutQueue = Queue::New(ManagedClassOf<ICanvasRebuildable>());
    m_GraphicQueue = Queue::New(ManagedClassOf<ICanvasRebuildable>());
    // The delegate is kept in a field because ResetStatics needs it again to unsubscribe.
    m_OnWillRender = ManagedDelegateTo<Canvas::WillRenderCanvases, &CanvasRebuildRegistry::PerformRebuild>(this);
    Canvas::add_willRenderCanvases(m_OnWillRender);
}

void CanvasRebuildRegistry::ResetStatics()
{
    ManagedClass();
    CanvasRebuildRegistry*& instance = ManagedStatic<CanvasRebuildRegistry*>(s_Instance);
    // Unsubscribing comes before the reference is dropped; otherwise the old instance would go on
    // running passes beside its successor. With no instance there is nothing to undo, and none is
    // created for the purpose.
    if (instance != nullptr)
        Canvas::remove_willRenderCanvases(instance->m_OnWillRender);
    instance = nullptr;
}

// Does not look at m_RebuildingLayout, so requests are accepted during the layout stages. The
// result is false when the element was already queued.
bool CanvasRebuildRegistry::TryRegisterForLayoutRebuild(KestromObject* element)
{
    if (element == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("key"));
    return Instance()->m_LayoutQueue->AddIfAbsent(static_cast<ICanvasRebuildable*>(element));
}

bool CanvasRebuildRegistry::TryRegisterForGraphicRebuild(KestromObject* element)
{
    CanvasRebuildRegistry* registry = Instance();
    // Tested before the null check, so a null element offered during the render stages is logged
    // and refused, while at other times it raises the argument error. An element let in during the
    // last render stage would have missed the earlier one.
    if (registry->m_RebuildingGraphics)
    {
        LogRefused("Trying to add to the graphic rebuild list while the graphics rebuild: ", element);
        return false;
    }
    if (element == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("key"));
    return registry->m_GraphicQueue->AddIfAbsent(static_cast<ICanvasRebuildable*>(element));
}

// The two halves are independent: during the layout stages the layout half is only logged, yet the
// graphic half still makes its completion call and removes the element.
void CanvasRebuildRegistry::UnregisterFromRebuild(KestromObject* element)
{
    CanvasRebuildRegistry* registry = Instance();
    if (registry->m_RebuildingLayout)
        LogRefused("Trying to remove from the rebuild lists while they rebuild: ", element);
    else
    {
        // The completion call precedes the removal, so a layout request made from inside it is
        // removed again by the next line.
        ManagedVirtualOf<&ICanvasRebuildable::OnLayoutRebuilt>(element);
        registry->m_LayoutQueue->Remove(static_cast<ICanvasRebuildable*>(element));
    }
    if (registry->m_RebuildingGraphics)
    {
        LogRefused("Trying to remove from the rebuild lists while they rebuild: ", element);
        return;
    }
    ManagedVirtualOf<&ICanvasRebuildable::OnGraphicRebuilt>(element);
    registry->m_GraphicQueue->Remove(static_cast<ICanvasRebuildable*>(element));
}

bool CanvasRebuildRegistry::IsValidForRebuild(KestromObject* element)
{
    if (element == nullptr)
        return false;
    // Only engine objects can be destroyed while a reference to them remains. Any other non-null
    // element yields null from the cast and counts as valid.
    if (Object* engineObject = ManagedAs<Object>(element))
        return Object::op_Implicit(engineObject);
    return true;
}

void CanvasRebuildRegistry::RemoveInvalidElements()
{
    // Downwards: a removal moves the last entry into the freed place, which was already visited.
    for (Queue* queue : {m_LayoutQueue, m_GraphicQueue})
        for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
        {
            ICanvasRebuildable* element = queue->Get(i);
            // A null entry is just dropped, since there is no object to ask or notify.
            if (element == nullptr)
                queue->RemoveAt(i);
            else if (ManagedVirtualOf<&ICanvasRebuildable::IsDestroyed>(element))
            {
                // The entry leaves the queue before the element is told, the reverse of
                // UnregisterFromRebuild, so a request made from the completion call is not undone
                // here.
                queue->RemoveAt(i);
                if (queue == m_LayoutQueue)
                    ManagedVirtualOf<&ICanvasRebuildable::OnLayoutRebuilt>(element);
                else
                    ManagedVirtualOf<&ICanvasRebuildable::OnGraphicRebuilt>(element);
            }
        }
}

// Gives the depth below the root: 0 for a root, 2 for a grandchild. A null or destroyed transform
// also counts as 0 and so sorts among the roots.
int32_t CanvasRebuildRegistry::CountAncestors(Transform* transform)
{
    if (!Object::op_Implicit(transform))
        return 0;
    int32_t count = 0;
    for (Transform* parent = transform->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasRebuildRegistry::CompareByDepth(KestromObject* a, KestromObject* b)
{
    // Negative when a is nearer the root: depths 1 and 3 give -2, which puts a first. Equal depths
    // give 0. Both counts are non-negative, so the subtraction cannot overflow.
    return CountAncestors(ManagedVirtualOf<&ICanvasRebuildable::ElementTransform>(a)) -
           CountAncestors(ManagedVirtualOf<&ICanvasRebuildable::ElementTransform>(b));
}

void CanvasRebuildRegistry::RunStages(Queue* queue, CanvasUpdateStage first, CanvasUpdateStage last)
{
    // The stage is the outer loop, so the whole queue finishes one stage before any element begins
    // the next.
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        // The count is read at every step: an element queued by a rebuild is reached in this stage.
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            ICanvasRebuildable* element = queue->Get(i);
            // Tested again at every stage because a rebuild earlier in the pass may have destroyed
            // this element. It is skipped but stays in the queue, so positions do not shift under
            // the loop.
            if (!IsValidForRebuild(element))
                continue;
            // Caught for each element separately, so one that throws stops neither the others nor
            // its own later stages. Only managed exceptions are caught.
            try
            {
                ManagedVirtualOf<&ICanvasRebuildable::RebuildForStage>(element, CanvasUpdateStage(stage));
            }
            catch (const KestromException& thrown)
            {
                Debug::LogExceptionInContext(thrown.GetObject(),
                                             ManagedVirtualOf<&ICanvasRebuildable::ElementTransform>(element));
            }
        }
}

void CanvasRebuildRegistry::PerformRebuild()
{
    UISystemProfilerApi::BeginSample(UISystemProfilerApi::SampleType::Layout);
    // Runs before either flag is set and before sorting, so the depth comparison does not meet
    // null entries.
    RemoveInvalidElements();
    m_RebuildingLayout = true;
    // Sorts the list behind the collection's back, which leaves its map of positions out of date
    // until the loop below has run.
    m_LayoutQueue->m_List->SortBy(&CompareByDepth);
    // Writes each element's new position into the map. If a child at 0 and its root at 1 swap
    // places, the map would otherwise still say 1 for the root, and later lookups by element would
    // hit the wrong entry.
    for (int32_t i = 0; i < m_LayoutQueue->get_Count(); ++i)
        m_LayoutQueue->m_Map->Set(m_LayoutQueue->Get(i), i);
    RunStages(m_LayoutQueue, CanvasUpdateStage::BeforeLayout, CanvasUpdateStage::AfterLayout);
    // Completion calls come while the flag is still set, so an attempt to unregister from inside
    // one is refused on the layout side and cannot disturb this loop.
    for (int32_t i = 0; i < m_LayoutQueue->get_Count(); ++i)
        ManagedVirtualOf<&ICanvasRebuildable::OnLayoutRebuilt>(m_LayoutQueue->Get(i));
    m_LayoutQueue->Clear();
    m_RebuildingLayout = false;
    // Sits between the two phases so that clipping works on finished layout. Neither flag is set
    // here, so graphics may still be queued for the render stages that follow.
    ClipRegionRegistry::UpdateAll();
    m_RebuildingGraphics = true;
    // This queue is not sorted by depth, so a graphic's rebuild must not rely on its parent having
    // gone first.
    RunStages(m_GraphicQueue, CanvasUpdateStage::BeforeRender, CanvasUpdateStage::LateBeforeRender);
    for (int32_t i = 0; i < m_GraphicQueue->get_Count(); ++i)
        ManagedVirtualOf<&ICanvasRebuildable::OnGraphicRebuilt>(m_GraphicQueue->Get(i));
    // Emptied before the flag drops, so a graphic registered after this pass starts a fresh queue.
    m_GraphicQueue->Clear();
    m_RebuildingGraphics = false;
    UISystemProfilerApi::EndSample(UISystemProfilerApi::SampleType::Layout);
}

namespace
{
const KestromImageRegistrar s_CanvasRebuildRegistryRegistrar(
    []
    {
        ManagedTypeOf<CanvasUpdateStage>::Class();
        ICanvasRebuildable::ManagedClass();
        CanvasRebuildRegistry::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::CanvasUpdateStage>::Class()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(UIImage(), "OrvixEngine.UI", "CanvasUpdateStage", KestromCorlib().int32Class);
        // The position in this array is the value, so the order must match the C++ enum:
        // "LateBeforeRender" sits at 4.
        const char* const names[] = {"BeforeLayout", "Layout",           "AfterLayout",
                                     "BeforeRender", "LateBeforeRender", "StageCount"};
        // The bound repeats the length of the array above; a new stage needs both changed.
        for (int32_t value = 0; value < 6; ++value)
            KestromAddEnumValue(klass, names[value], value);
        return klass;
    }();
    return s_Class;
}
