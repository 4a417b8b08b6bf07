// GL's, Graphics' and Gizmos' calls into the engine, with the blits' default arguments.
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(int32_t)> s_BeginInternal("OrvixEngine.GL::BeginInternal");
const InternalCall<void(float, float, float)> s_Vertex3("OrvixEngine.GL::Vertex3");
const InternalCall<void(float, float)> s_TexCoord2("OrvixEngine.GL::TexCoord2");
const InternalCall<void()> s_End("OrvixEngine.GL::End");
const InternalCall<void()> s_PushMatrix("OrvixEngine.GL::PushMatrix");
const InternalCall<void()> s_PopMatrix("OrvixEngine.GL::PopMatrix");
const InternalCall<void()> s_LoadIdentity("OrvixEngine.GL::LoadIdentity");
const InternalCall<void()> s_LoadOrtho("OrvixEngine.GL::LoadOrtho");
// Matrices, vectors and colors cross into the engine by pointer, while plain numbers and flags go
// by value.
const InternalCall<void(Matrix4x4*)> s_LoadProjectionMatrix("OrvixEngine.GL::INTERNAL_CALL_LoadProjectionMatrix");
const InternalCall<int32_t()>
    s_GetMaxDrawMeshInstanceCount("OrvixEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount");
const InternalCall<void(Texture*, RenderTexture*)> s_Blit("OrvixEngine.Graphics::Blit");
const InternalCall<void(Texture*, RenderTexture*, Material*, int32_t, bool, Vector2*, Vector2*)>
    s_BlitMaterial("OrvixEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial");
const InternalCall<void(Vector3*, Vector3*)> s_DrawLine("OrvixEngine.Gizmos::INTERNAL_CALL_DrawLine");
const InternalCall<void(Vector3*, KestromString*, bool)> s_DrawIcon("OrvixEngine.Gizmos::INTERNAL_CALL_DrawIcon");
const InternalCall<void(Color*)> s_SetGizmoColor("OrvixEngine.Gizmos::INTERNAL_set_color");

// Pass value that BlitWithMaterial sends to draw with every pass of the material.
const int32_t kAllPasses = -1;
// Null until Graphics::ManagedClass has run, so code that uses it must call that first.
KestromField* s_MaxInstancesField = nullptr;
} // namespace

void GL::Begin(int32_t mode)
{
    // The mode is not checked on this side; an invalid one is left to the engine call to reject.
    s_BeginInternal(mode);
}

void GL::Vertex3(float x, float y, float z)
{
    s_Vertex3(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    s_TexCoord2(x, y);
}

void GL::End()
{
    s_End();
}

void GL::PushMatrix()
{
    s_PushMatrix();
}

void GL::PopMatrix()
{
    s_PopMatrix();
}

void GL::LoadIdentity()
{
    s_LoadIdentity();
}

void GL::LoadOrtho()
{
    s_LoadOrtho();
}

void GL::LoadProjectionMatrix(Matrix4x4 mat)
{
    // The matrix arrives by value, so the engine gets the address of this call's own copy, which
    // is gone once the call returns.
    s_LoadProjectionMatrix(&mat);
}

// The static constructor's work, done at the first use rather than when the record is defined
// (which may come before the engine's calls are registered).
int32_t Graphics::MaxInstancesPerDraw()
{
    // Called for its side effect: it sets s_MaxInstancesField, which both the initializer and the
    // return below depend on.
    ManagedClass();
    // The bool exists only to give the static an initializer, which makes the engine query and the
    // field write happen on the first call alone.
    static const bool s_Read = []
    {
        ManagedStatic<int32_t>(s_MaxInstancesField) = s_GetMaxDrawMeshInstanceCount();
        return true;
    }();
    (void)s_Read;
    // Reads the managed static field rather than a native copy, so native callers and scripts see
    // the same value.
    return ManagedStatic<int32_t>(s_MaxInstancesField);
}

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    // Uses its own engine call and does not pass through Internal_BlitMaterial, so a change to the
    // material defaults below leaves this blit unaffected.
    s_Blit(source, dest);
}

void Graphics::BlitWithMaterial(Texture* source, RenderTexture* dest, Material* mat)
{
    // The shorter overloads chain: this one adds the pass, the next adds target setting, scale and
    // offset, and Internal_BlitMaterial makes the engine call.
    BlitWithMaterialPass(source, dest, mat, kAllPasses);
}

void Graphics::BlitWithMaterialPass(Texture* source, RenderTexture* dest, Material* mat, int32_t pass)
{
    // A call with pass 2 reaches the engine as pass 2, setRT true, scale (1, 1) and offset (0, 0),
    // which maps the whole source without shift.
    Internal_BlitMaterial(source, dest, mat, pass, true, Vector2{1.0f, 1.0f}, Vector2{0.0f, 0.0f});
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* dest, Material* mat, int32_t pass, bool setRT,
                                     Vector2 scale, Vector2 offset)
{
    // Scale and offset are by-value parameters, so their addresses stay valid for the length of
    // this call only.
    s_BlitMaterial(source, dest, mat, pass, setRT, &scale, &offset);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    s_DrawLine(&from, &to);
}

void Gizmos::DrawIcon(Vector3 center, KestromString* name)
{
    // The engine call takes a flag that the managed method does not offer; it is fixed to true
    // here.
    s_DrawIcon(&center, name, true);
}

void Gizmos::set_color(Color value)
{
    s_SetGizmoColor(&value);
}

KestromClass* GL::ManagedClass()
{
    // The strings are the names under which managed code finds the methods, so renaming a C++
    // function must leave them unchanged.
    static KestromClass* s_Class = ManagedClassDefinition<GL>(CoreModuleImage(), "OrvixEngine", "GL", nullptr)
                                       .Method<&GL::Begin>("Begin")
                                       .Method<&GL::Vertex3>("Vertex3")
                                       .Method<&GL::TexCoord2>("TexCoord2")
                                       .Method<&GL::End>("End")
                                       .Method<&GL::PushMatrix>("PushMatrix")
                                       .Method<&GL::PopMatrix>("PopMatrix")
                                       .Method<&GL::LoadIdentity>("LoadIdentity")
                                       .Method<&GL::LoadOrtho>("LoadOrtho")
                                       .Method<&GL::LoadProjectionMatrix>("LoadProjectionMatrix")
                                       .Done();
    return s_Class;
}

KestromClass* Graphics::ManagedClass()
{
    // A lambda is used, unlike in GL and Gizmos, because the static field can only be added once
    // the definition chain has produced the class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<Graphics>(CoreModuleImage(), "OrvixEngine", "Graphics", nullptr)
                                  .Method<&Graphics::Blit>("Blit")
                                  .Method<&Graphics::BlitWithMaterial>("BlitWithMaterial")
                                  .Method<&Graphics::BlitWithMaterialPass>("BlitWithMaterialPass")
                                  .Method<&Graphics::Internal_BlitMaterial>("Internal_BlitMaterial")
                                  .Done();
        // Only creates the field. Its value is filled in by MaxInstancesPerDraw, so a read that
        // does not go through that method first does not trigger the engine query.
        s_MaxInstancesField = AddManagedStaticField<int32_t>(klass, "kMaxDrawMeshInstanceCount");
        return klass;
    }();
    return s_Class;
}

KestromClass* Gizmos::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Gizmos>(CoreModuleImage(), "OrvixEngine", "Gizmos", nullptr)
                                       .Method<&Gizmos::DrawLine>("DrawLine")
                                       .Method<&Gizmos::DrawIcon>("DrawIcon")
                                       .Method<&Gizmos::set_color>("set_color")
                                       .Done();
    return s_Class;
}

namespace
{
// One registrar defines all three classes. Defining Graphics here makes no engine call, so the
// instance count stays unread at this point.
const KestromImageRegistrar s_DrawingRegistrar(
    []
    {
        GL::ManagedClass();
        Graphics::ManagedClass();
        Gizmos::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
