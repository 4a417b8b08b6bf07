/*
 * Maps each canvas to its set of graphics through two parallel lists, where the canvas at an index
 * owns the set at the same index. The static entry points fetch the single instance, find the
 * canvas by a linear search and then work on the set beside it. Both lists must therefore grow and
 * shrink together. The instance and the shared empty set live in managed static fields that exist
 * only once ManagedClass has run.
 */
#include "Managed/UI/Core/CanvasGraphicRegistry.h"

#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// Handles to the managed static fields, null until ManagedClass fills them in.
KestromField* s_Instance = nullptr;
KestromField* s_EmptyList = nullptr;
} // namespace

KestromClass* CanvasGraphicRegistry::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<CanvasGraphicRegistry> definition(UIImage(), "OrvixEngine.UI", "CanvasGraphicRegistry",
                                                                 nullptr);
        definition.Field<&CanvasGraphicRegistry::m_Canvases>("m_Canvases", kKestromFieldPrivate)
            .Field<&CanvasGraphicRegistry::m_Graphics>("m_Graphics", kKestromFieldPrivate)
            .Method<&CanvasGraphicRegistry::Construct>(".ctor")
            .Method<&CanvasGraphicRegistry::Instance>("instance")
            .Method<&CanvasGraphicRegistry::RegisterGraphic>("RegisterGraphic")
            .Method<&CanvasGraphicRegistry::UnregisterGraphic>("UnregisterGraphic")
            .Method<&CanvasGraphicRegistry::GetGraphics>("GetGraphics");
        s_Instance = AddManagedStaticField<CanvasGraphicRegistry*>(definition.Class(), "s_Instance");
        s_EmptyList = AddManagedStaticField<KestromObject*>(definition.Class(), "s_EmptyList");
        return definition.Done();
    }();
    return s_Class;
}

CanvasGraphicRegistry* CanvasGraphicRegistry::Instance()
{
    // Has to come first: it creates the field that s_Instance points to, which the next line
    // reads.
    ManagedClass();
    // A reference to the field's storage, so the assignment below is what keeps the instance for
    // later calls.
    CanvasGraphicRegistry*& instance = ManagedStatic<CanvasGraphicRegistry*>(s_Instance);
    if (instance == nullptr)
    {
        instance = static_cast<CanvasGraphicRegistry*>(KestromAllocateObject(ManagedClass()));
        instance->Construct();
    }
    return instance;
}

// Clears both statics; the next Instance call builds an empty registry, and the empty set is made
// again when it is next needed.
void CanvasGraphicRegistry::ResetStatics()
{
    ManagedClass();
    ManagedStatic<CanvasGraphicRegistry*>(s_Instance) = nullptr;
    ManagedStatic<KestromObject*>(s_EmptyList) = nullptr;
}

void CanvasGraphicRegistry::Construct()
{
    m_Canvases = ManagedList<Canvas>::New();
    // A list of plain objects, which is why SetAt casts each entry back to GraphicSet.
    m_Graphics = ManagedListBase::New(KestromInflateClass(KestromCorlib().genericList, {KestromCorlib().objectClass}));
}

int32_t CanvasGraphicRegistry::IndexOfCanvas(const Canvas* canvas) const
{
    return m_Canvases->IndexOf(canvas);
}

GraphicSet* CanvasGraphicRegistry::SetAt(int32_t index) const
{
    return static_cast<GraphicSet*>(m_Graphics->At(index));
}

void CanvasGraphicRegistry::RegisterGraphic(Canvas* canvas, Graphic* graphic)
{
    if (!Object::op_Implicit(canvas))
        return;
    CanvasGraphicRegistry* registry = Instance();
    const int32_t index = registry->IndexOfCanvas(canvas);
    if (index >= 0)
    {
        registry->SetAt(index)->AddIfAbsent(graphic);
        return;
    }
    // The set receives its first graphic before it is stored, so an entry in the lists is never
    // empty.
    GraphicSet* graphics = GraphicSet::New(ManagedClassOf<Graphic>());
    graphics->Add(graphic);
    // Both appends are needed to give the canvas and its set the same index.
    registry->m_Canvases->Add(canvas);
    registry->m_Graphics->Append(graphics);
}

void CanvasGraphicRegistry::UnregisterGraphic(Canvas* canvas, Graphic* graphic)
{
    if (canvas == nullptr)
        return;
    CanvasGraphicRegistry* registry = Instance();
    const int32_t index = registry->IndexOfCanvas(canvas);
    if (index < 0)
        return;
    GraphicSet* graphics = registry->SetAt(index);
    graphics->Remove(graphic);
    if (graphics->get_Count() == 0)
    {
        // The same index leaves both lists, which keeps the remaining canvases beside their own
        // sets.
        registry->m_Canvases->RemoveAt(index);
        registry->m_Graphics->RemoveAtIndex(index);
    }
}

GraphicSet* CanvasGraphicRegistry::GetGraphics(Canvas* canvas)
{
    if (canvas == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("key"));
    CanvasGraphicRegistry* registry = Instance();
    const int32_t index = registry->IndexOfCanvas(canvas);
    if (index >= 0)
        return registry->SetAt(index);
    // One set serves every canvas without an entry, so callers must only read it: a graphic added
    // to it would appear under all of those canvases.
    KestromObject*& empty = ManagedStatic<KestromObject*>(s_EmptyList);
    if (empty == nullptr)
        empty = GraphicSet::New(ManagedClassOf<Graphic>());
    return static_cast<GraphicSet*>(empty);
}

namespace
{
const KestromImageRegistrar s_CanvasGraphicRegistryRegistrar([] { CanvasGraphicRegistry::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
