// Shared pieces of the canvas fuzzer and its seed writer.
#include "Modules/UI/Fuzz/CanvasFuzzSupport.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds an object registry holding the canvas classes, then makes and destroys objects of those
// classes on request. A scope must exist before NewRecord is called, and objects should be
// destroyed before it ends. The registry pointer is shared by all scopes, so keep one alive at a
// time.
ObjectRegistryTestScope* s_Registry = nullptr;
}

CanvasFuzzScope::CanvasFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterCanvasClass();
    RegisterCanvasGroupClass();
    RegisterCanvasRendererClass();
    // Comes after the six registrations, so that each of those classes is present when indices are
    // given out.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

CanvasFuzzScope::~CanvasFuzzScope()
{
    delete s_Registry;
    s_Registry = nullptr;
}

Object* CanvasFuzzScope::NewRecord(CanvasFuzzKind kind)
{
    switch (kind)
    {
    case kFuzzCanvas:
        return ProduceFuzzObject(UI::Canvas::GetClassTypeRecord());
    case kFuzzCanvasGroup:
        return ProduceFuzzObject(UI::CanvasGroup::GetClassTypeRecord());
    // Takes every value other than 0 and 1, so a renderer is also the fallback.
    default:
        return ProduceFuzzObject(UI::CanvasRenderer::GetClassTypeRecord());
    }
}

void CanvasFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
