// The UI vertex record and its three statics, set when the record is made.
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const uint32_t kPrivateStatic = 0x11;
const uint32_t kPublicStatic = 0x16;

KestromField* s_DefaultColorField = nullptr;
KestromField* s_DefaultTangentField = nullptr;
KestromField* s_SimpleVertField = nullptr;
} // namespace

Color32& UIVertex::s_DefaultColor()
{
    ManagedClass();
    return ManagedStatic<Color32>(s_DefaultColorField);
}

Vector4& UIVertex::s_DefaultTangent()
{
    ManagedClass();
    return ManagedStatic<Vector4>(s_DefaultTangentField);
}

UIVertex& UIVertex::simpleVert()
{
    ManagedClass();
    return ManagedStatic<UIVertex>(s_SimpleVertField);
}

KestromClass* UIVertex::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<UIVertex>(UIModuleImage(), "OrvixEngine", "UIVertex", nullptr,
                                                               kKestromClassValueType, 0x102109)
                                  .Field<&UIVertex::position>("position")
                                  .Field<&UIVertex::normal>("normal")
                                  .Field<&UIVertex::color>("color")
                                  .Field<&UIVertex::uv0>("uv0")
                                  .Field<&UIVertex::uv1>("uv1")
                                  .Field<&UIVertex::uv2>("uv2")
                                  .Field<&UIVertex::uv3>("uv3")
                                  .Field<&UIVertex::tangent>("tangent")
                                  .Done();
        s_DefaultColorField = AddManagedStaticField<Color32>(klass, "s_DefaultColor", kPrivateStatic);
        s_DefaultTangentField = AddManagedStaticField<Vector4>(klass, "s_DefaultTangent", kPrivateStatic);
        s_SimpleVertField = AddManagedStaticField<UIVertex>(klass, "simpleVert", kPublicStatic);

        const Color32 white{255, 255, 255, 255};
        const Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
        ManagedStatic<Color32>(s_DefaultColorField) = white;
        ManagedStatic<Vector4>(s_DefaultTangentField) = tangent;
        UIVertex simple{};
        simple.normal = Vector3{0.0f, 0.0f, -1.0f};
        simple.color = white;
        simple.tangent = tangent;
        ManagedStatic<UIVertex>(s_SimpleVertField) = simple;
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_UIVertexRegistrar([] { UIVertex::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
