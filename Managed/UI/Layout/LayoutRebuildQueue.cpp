/*
 * Keeps layouts up to date by queuing one pooled entry per layout root and running size and
 * placement passes over that root's subtree. MarkForRebuild finds the root, MarkRootForRebuild
 * registers an entry with CanvasRebuildRegistry, and RebuildForStage does the work.
 * OnLayoutRebuilt then drops the root from the queued map and returns the entry to the pool. The
 * pool, the map and the event handler live in managed static fields, created on demand and dropped
 * by ResetStatics.
 */
#include "Managed/UI/Layout/LayoutRebuildQueue.h"

#include <string>

#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedReferenceMap.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// These three are handles to static fields, not the objects themselves. They stay null until
// ManagedClass has run, so code that reads them calls ManagedClass first.
KestromField* s_Pool = nullptr;
// The roots with an entry in the registry's layout queue.
KestromField* s_QueuedRoots = nullptr;
KestromField* s_OnReapply = nullptr;

typedef ObjectPool<Ref0*> EntryPool;

// Creates the pool on demand and subscribes to the driven-properties event in the same step. Since
// both hang on the null pool, the subscription happens once until ResetStatics clears it.
EntryPool* Pool()
{
    LayoutRebuildQueue::ManagedClass();
    KestromObject*& pool = ManagedStatic<KestromObject*>(s_Pool);
    if (pool == nullptr)
    {
        // The class's first use: a rect transform whose driven values must be applied again is
        // marked for rebuild from then on.
        pool = EntryPool::New(ManagedClassOf<LayoutRebuildQueue>(), nullptr, nullptr);
        KestromObject*& handler = ManagedStatic<KestromObject*>(s_OnReapply);
        auto* onReapply = ManagedDelegateTo<RectTransform::ReapplyDrivenProperties, &LayoutRebuildQueue::ReapplyDriven>(
            static_cast<LayoutRebuildQueue*>(nullptr));
        // The delegate is kept because ResetStatics needs the same object to unsubscribe.
        handler = onReapply;
        RectTransform::add_reapplyDrivenProperties(onReapply);
    }
    return static_cast<EntryPool*>(pool);
}

// Created on demand apart from the pool, and used as a set: the root is the key and the stored
// value is not read here.
ManagedReferenceMap* QueuedRoots()
{
    LayoutRebuildQueue::ManagedClass();
    KestromObject*& roots = ManagedStatic<KestromObject*>(s_QueuedRoots);
    if (roots == nullptr)
        roots = ManagedReferenceMap::New(ManagedClassOf<RectTransform>());
    return static_cast<ManagedReferenceMap*>(roots);
}

// Pooled entries are reused, so the root has to be set each time one is taken.
LayoutRebuildQueue* TakeEntry(RectTransform* root)
{
    auto* entry = static_cast<LayoutRebuildQueue*>(static_cast<KestromObject*>(Pool()->Get()));
    entry->Initialise(root);
    return entry;
}

// Clears the root before pooling, so an idle entry does not keep a reference to a rect transform.
// The entry must not be used afterwards.
void ReleaseEntry(LayoutRebuildQueue* entry)
{
    entry->Clear();
    Pool()->Release(static_cast<Ref0*>(static_cast<KestromObject*>(entry)));
}

// The components of the interface on the rect transform's object, disabled behaviours left out.
ManagedList<Component>* ActiveComponentsOf(RectTransform* rect, KestromClass* type)
{
    ManagedList<Component>* components = GetComponentsOf(rect->get_gameObject(), type);
    // Walks backwards because RemoveAt shifts later items down: removing index 1 of 3 moves item 2
    // to index 1, which a forward loop would skip. Components that are not Behaviours have no
    // enabled state and stay in. The caller must hand the list to ReleaseComponents.
    for (int32_t i = components->Count() - 1; i >= 0; --i)
        if (ManagedAs<Behaviour>((*components)[i]) != nullptr && !IsActiveComponent((*components)[i]))
            components->RemoveAt(i);
    return components;
}

// Counts disabled components too, unlike ActiveComponentsOf.
bool HasComponentOf(RectTransform* rect, KestromClass* type)
{
    ManagedList<Component>* components = GetComponentsOf(rect->get_gameObject(), type);
    const bool found = components->Count() > 0;
    ReleaseComponents(components);
    return found;
}

// Stricter than ActiveComponentsOf: a component that is not a Behaviour does not count here. The
// loop stops at the first match.
bool HasActiveBehaviourOf(RectTransform* rect, KestromClass* type)
{
    ManagedList<Component>* components = GetComponentsOf(rect->get_gameObject(), type);
    bool found = false;
    for (int32_t i = 0; i < components->Count() && !found; ++i)
        found = ManagedAs<Behaviour>((*components)[i]) != nullptr && IsActiveComponent((*components)[i]);
    ReleaseComponents(components);
    return found;
}

// Gives null for a child that has a plain transform; both passes return at once on null, so such a
// child and everything below it is left out.
RectTransform* RectChild(RectTransform* rect, int32_t index)
{
    return ManagedAs<RectTransform>(rect->GetChild(index));
}

// Sizes: children first, then the object's own metrics.
void SizesPass(RectTransform* rect, void (*operation)(Component*))
{
    if (!Object::op_Implicit(rect))
        return;
    ManagedList<Component>* components = ActiveComponentsOf(rect, ManagedClassOf<ILayoutMetrics>());
    // A container that is disabled still lets the pass go down to its children, although its own
    // operation is not run. An object with neither active metrics nor a container ends the
    // descent.
    if (components->Count() > 0 || HasComponentOf(rect, ManagedClassOf<ILayoutContainer>()))
    {
        // A parent's totals are computed from its children's sizes, so the children must have
        // prepared theirs before the parent's operation runs.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            SizesPass(RectChild(rect, i), operation);
        for (int32_t i = 0; i < components->Count(); ++i)
            operation((*components)[i]);
    }
    ReleaseComponents(components);
}

// Placement: self-sizing drivers, then the others, then the children.
void PlacementPass(RectTransform* rect, void (*operation)(Component*))
{
    if (!Object::op_Implicit(rect))
        return;
    ManagedList<Component>* components = ActiveComponentsOf(rect, ManagedClassOf<ILayoutDriver>());
    // Without an active driver the pass stops here, and nothing below this object is placed from
    // this root.
    if (components->Count() > 0)
    {
        // Two sweeps over the same list: a self-sizing driver may change the object's own rect,
        // and a container on that object then divides the final size among its children. In the
        // reverse order the children would be placed for the old size.
        for (bool selfSizing : {true, false})
            for (int32_t i = 0; i < components->Count(); ++i)
                if (ManagedIsInstanceOf((*components)[i], ManagedClassOf<ISelfSizingDriver>()) == selfSizing)
                    operation((*components)[i]);
        // Children come last because their own drivers work from the size this object has just
        // given them.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PlacementPass(RectChild(rect, i), operation);
    }
    ReleaseComponents(components);
}

// This and the next three functions wrap an interface call in a plain function, so the passes can
// take the operation as a pointer.
void PrepareHorizontal(Component* c)
{
    ManagedVirtualOf<&ILayoutMetrics::PrepareHorizontal>(c);
}
void PrepareVertical(Component* c)
{
    ManagedVirtualOf<&ILayoutMetrics::PrepareVertical>(c);
}
void ApplyHorizontal(Component* c)
{
    ManagedVirtualOf<&ILayoutDriver::ApplyHorizontal>(c);
}
void ApplyVertical(Component* c)
{
    ManagedVirtualOf<&ILayoutDriver::ApplyVertical>(c);
}
} // namespace

KestromClass* LayoutRebuildQueue::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<LayoutRebuildQueue> definition(UIImage(), "OrvixEngine.UI", "LayoutRebuildQueue",
                                                              nullptr);
        definition.Field<&LayoutRebuildQueue::m_Root>("m_Root", kKestromFieldPrivate)
            .Method<&LayoutRebuildQueue::Initialise>("Initialise")
            .Method<&LayoutRebuildQueue::Clear>("Clear")
            .Method<&LayoutRebuildQueue::Equals>("Equals", kKestromMethodVirtual)
            .Overriding()
            .Method<&LayoutRebuildQueue::ToString>("ToString", kKestromMethodVirtual)
            .Overriding()
            .Method<&LayoutRebuildQueue::RebuildForStage>("RebuildForStage")
            .Method<&LayoutRebuildQueue::ElementTransform>("ElementTransform")
            .Method<&LayoutRebuildQueue::OnLayoutRebuilt>("OnLayoutRebuilt")
            .Method<&LayoutRebuildQueue::OnGraphicRebuilt>("OnGraphicRebuilt")
            .Method<&LayoutRebuildQueue::IsDestroyed>("IsDestroyed")
            .Method<&LayoutRebuildQueue::ReapplyDriven>("ReapplyDriven")
            .Method<&LayoutRebuildQueue::ForceRebuildImmediate>("ForceRebuildImmediate")
            .Method<&LayoutRebuildQueue::MarkForRebuild>("MarkForRebuild")
            .Implementing(ManagedClassOf<ICanvasRebuildable>());
        // The field handles are filled in while the class is being defined, before Done completes
        // it.
        s_Pool = AddManagedStaticField<KestromObject*>(definition.Class(), "s_Entries");
        s_QueuedRoots = AddManagedStaticField<KestromObject*>(definition.Class(), "s_QueuedRoots");
        s_OnReapply = AddManagedStaticField<KestromObject*>(definition.Class(), "s_OnReapply");
        return definition.Done();
    }();
    return s_Class;
}

void LayoutRebuildQueue::ResetStatics()
{
    ManagedClass();
    KestromObject*& handler = ManagedStatic<KestromObject*>(s_OnReapply);
    // Unsubscribing has to come before the handler is cleared, as the delegate would otherwise be
    // lost while still attached. The next call to Pool creates a new pool and subscribes again.
    if (handler != nullptr)
        RectTransform::remove_reapplyDrivenProperties(static_cast<RectTransform::ReapplyDrivenProperties*>(handler));
    handler = nullptr;
    ManagedStatic<KestromObject*>(s_Pool) = nullptr;
    ManagedStatic<KestromObject*>(s_QueuedRoots) = nullptr;
}

bool LayoutRebuildQueue::Equals(KestromObject* other)
{
    LayoutRebuildQueue* entry = ManagedAs<LayoutRebuildQueue>(other);
    // Null or an object of another class is unequal. Two cleared entries compare equal, since both
    // roots are null.
    return entry != nullptr && entry->m_Root == m_Root;
}

KestromString* LayoutRebuildQueue::ToString()
{
    const std::string root = m_Root != nullptr ? KestromStringToUTF8(m_Root->get_name()) : std::string("null");
    return KestromStringFromUTF8(("Layout rebuild of " + root).c_str());
}

void LayoutRebuildQueue::RebuildForStage(CanvasUpdateStage stage)
{
    if (stage != CanvasUpdateStage::Layout)
        return;
    // The order matters: widths are fully applied before heights are prepared, so a height that
    // depends on width, such as that of wrapped text, can use the new width.
    SizesPass(m_Root, &PrepareHorizontal);
    PlacementPass(m_Root, &ApplyHorizontal);
    SizesPass(m_Root, &PrepareVertical);
    PlacementPass(m_Root, &ApplyVertical);
}

void LayoutRebuildQueue::OnLayoutRebuilt()
{
    // Must come before ReleaseEntry, which clears m_Root. Once the key is gone the root can be
    // queued again. The plain null test, unlike op_Implicit, lets a destroyed root leave the map
    // as well.
    if (m_Root != nullptr)
        QueuedRoots()->Remove(m_Root);
    ReleaseEntry(this);
}

// Runs the four passes now, starting at the given rect without searching for a higher root. It
// touches neither the registry nor the queued map, so an entry already waiting for this root still
// runs later.
void LayoutRebuildQueue::ForceRebuildImmediate(RectTransform* root)
{
    LayoutRebuildQueue* entry = TakeEntry(root);
    entry->RebuildForStage(CanvasUpdateStage::Layout);
    ReleaseEntry(entry);
}

void LayoutRebuildQueue::MarkForRebuild(RectTransform* rect)
{
    if (!Object::op_Implicit(rect) || !Object::op_Implicit(rect->get_gameObject()))
        return;
    RectTransform* root = rect;
    // Climbs only while each direct parent has an active container. With containers A over B over
    // the rect, the root is A; if B has none, the climb ends at the rect itself even though A is a
    // container.
    for (;;)
    {
        RectTransform* parent = ManagedAs<RectTransform>(root->get_parent());
        if (!Object::op_Implicit(parent) || !Object::op_Implicit(parent->get_gameObject()) ||
            !HasActiveBehaviourOf(parent, ManagedClassOf<ILayoutContainer>()))
            break;
        root = parent;
    }
    // With no container above, the rect is worth queuing only if it has an active driver of its
    // own.
    if (root == rect && !HasActiveBehaviourOf(rect, ManagedClassOf<ILayoutDriver>()))
        return;
    MarkRootForRebuild(root);
}

void LayoutRebuildQueue::MarkRootForRebuild(RectTransform* root)
{
    // A root already waiting needs no second entry, so many marks before a rebuild cost one
    // rebuild.
    if (root == nullptr || QueuedRoots()->ContainsKey(root))
        return;
    LayoutRebuildQueue* entry = TakeEntry(root);
    // If the registry declines the entry, it goes back to the pool and the root is not recorded.
    // Recording it would block every later mark, because no OnLayoutRebuilt would come to remove
    // it.
    if (!CanvasRebuildRegistry::TryRegisterForLayoutRebuild(entry))
    {
        ReleaseEntry(entry);
        return;
    }
    QueuedRoots()->Add(root, 0);
}

namespace
{
// Defining the class here does not create the pool or subscribe to the event; that waits for the
// first call to Pool.
const KestromImageRegistrar s_LayoutRebuildQueueRegistrar([] { LayoutRebuildQueue::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
