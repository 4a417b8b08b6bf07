// Registry set-up and component production for the line renderer fuzzer and its seeds.
#include "Runtime/Graphics/Renderer/Fuzz/LineRendererFuzzSupport.h"

#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up an object registry with the classes a line renderer needs, then produces and destroys
// line renderers in it. The registry sits in one file-wide pointer, so only one scope may be alive
// at a time. Objects from NewLine go back through Destroy before the scope ends.
ObjectRegistryTestScope* g_LineRendererRegistry = nullptr;
} // namespace

LineRendererFuzzScope::LineRendererFuzzScope()
{
    g_LineRendererRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterRendererClass();
    RegisterLineRendererClass();
    // Comes after the last registration so that the indices cover all four classes, and before
    // NewLine produces anything from a type record.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

LineRendererFuzzScope::~LineRendererFuzzScope()
{
    delete g_LineRendererRegistry;
    g_LineRendererRegistry = nullptr;
}

LineRenderer* LineRendererFuzzScope::NewLine()
{
    return static_cast<LineRenderer*>(ProduceFuzzObject(LineRenderer::GetClassTypeRecord()));
}

void LineRendererFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
