// The projector component: its settings, their stored form and its entry in the render manager's
// projector map.
#include "Runtime/Graphics/Lighting/Forward/Projector.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Keeps a projector's settings within ranges its matrices can use and lists the component with the
// render manager. Loading and most setters end in CheckConsistency, which may change other
// settings than the one just written. GetProjectionMatrix relies on that and does no checks of its
// own. The manager's map holds a plain pointer under the instance ID, and m_InMap records whether
// this object put itself there.
ObjectTypeInfo Projector::s_TypeRecord;

namespace
{
// NaN compares false everywhere: it becomes the fallback instead of passing every clamp.
float AtLeast(float value, float minimum, float fallback)
{
    // Infinities take the fallback too, so an infinite angle becomes 60 and not the maximum.
    // Callers apply the upper bound themselves.
    if (!std::isfinite(value))
        return fallback;
    return std::max(value, minimum);
}
} // namespace

Projector::Projector(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f), m_AspectRatio(1.0f),
      m_Orthographic(0), m_OrthographicSize(10.0f), m_IgnoreLayers(0), m_InMap(false)
{
    SetEnabledByteForLoading(1);
}

// Leaves m_InMap alone, because it describes the manager's map and is not a setting.
void Projector::SetDefaultValues()
{
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = 0;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
    m_Material = PPtr<Object>();
}

// The order matters: near is settled first, far is then fitted to it, and the check for a far
// plane near zero comes last.
void Projector::CheckConsistency()
{
    // Far beyond any scene: what is left keeps a gap between the planes that the floats can hold.
    constexpr float kMaxClipDistance = 1e15f;
    m_NearClipPlane = std::isfinite(m_NearClipPlane)
                          ? std::clamp(m_NearClipPlane, -kMaxClipDistance, kMaxClipDistance)
                          : 0.1f;
    // A non-finite far plane is rebuilt from the near plane. Where the added 100 is lost to
    // rounding, the gap test below still separates the two.
    m_FarClipPlane = std::isfinite(m_FarClipPlane) ? std::clamp(m_FarClipPlane, -kMaxClipDistance, kMaxClipDistance)
                                                   : m_NearClipPlane + 100.0f;
    // The gap grows with the near distance once that passes 100. At 1,000,000 it is 100, whereas
    // adding 0.01 there would round back to the same float.
    const float gap = std::max(kMinClipRange, std::fabs(m_NearClipPlane) * 1e-4f);
    if (!(m_FarClipPlane - m_NearClipPlane >= gap))
        m_FarClipPlane = m_NearClipPlane + gap;
    // The distance matrix divides by the far plane itself.
    if (std::fabs(m_FarClipPlane) < kMinClipRange)
    {
        m_FarClipPlane = kMinClipRange;
        if (m_FarClipPlane - m_NearClipPlane < kMinClipRange)
            m_NearClipPlane = m_FarClipPlane - kMinClipRange;
    }
    m_FieldOfView = std::min(AtLeast(m_FieldOfView, kMinFieldOfView, 60.0f), kMaxFieldOfView);
    // Keeps the aspect between 0.0001 and 10000.
    m_AspectRatio = std::min(AtLeast(m_AspectRatio, kMinAspect, 1.0f), 1.0f / kMinAspect);
    m_OrthographicSize = std::isfinite(m_OrthographicSize)
                             ? std::clamp(m_OrthographicSize, -kMaxClipDistance, kMaxClipDistance)
                             : 10.0f;
    // A stored byte can hold any value; each non-zero one becomes 1.
    m_Orthographic = m_Orthographic != 0 ? 1 : 0;
}

void Projector::AwakeAfterLoad(int32_t mode)
{
    CheckConsistency();
    Behaviour::AwakeAfterLoad(mode);
}

// May push the far plane out: near 200 with far at 100 stores far as 200.02.
void Projector::SetNearClipPlane(float value)
{
    m_NearClipPlane = value;
    CheckConsistency();
}

// Far gives way to near: asking for 10 while near is 20 stores 20.01, and lowering near to 5
// afterwards does not bring the 10 back. To change both, set near first.
void Projector::SetFarClipPlane(float value)
{
    m_FarClipPlane = value;
    CheckConsistency();
}

void Projector::SetFieldOfView(float value)
{
    m_FieldOfView = value;
    CheckConsistency();
}

void Projector::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    CheckConsistency();
}

void Projector::SetAspectRatio(float value)
{
    m_AspectRatio = value;
    CheckConsistency();
}

// The names and their order are the stored form, so a change here affects data already saved.
// m_InMap is left out because it is runtime state.
template <class V> void Projector::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    // Pads after the single byte so that the float that follows starts aligned.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.TransferWithTypeString(m_Material, "m_Material", "PPtr<Material>");
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

Material* Projector::GetMaterial() const
{
    if (m_Material.GetInstanceID() == 0)
        return nullptr;
    return dynamic_object_cast<Material>(static_cast<Object*>(m_Material));
}

// Stores only the instance ID; the projector does not own the material.
void Projector::SetMaterial(Material* material)
{
    m_Material = PPtr<Object>(material != nullptr ? material->GetInstanceID() : 0);
}

Transform* Projector::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic != 0)
    {
        // The size is half the height: size 10 with aspect 2 covers x from -20 to 20 and y from
        // -10 to 10.
        const float width = m_OrthographicSize * m_AspectRatio;
        projection.SetOrtho(-width, width, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

void Projector::RegisterWithManager()
{
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return;
    manager->GetProjectors()[GetInstanceID()] = this;
    // Set only once the entry exists, so without a manager the later unregister call does nothing.
    m_InMap = true;
}

void Projector::UnregisterFromManager()
{
    if (!m_InMap)
        return;
    // Cleared even if the manager is already gone, so a second call returns at once.
    m_InMap = false;
    if (RenderManager* manager = GetRenderManager())
        manager->GetProjectors().erase(GetInstanceID());
}

void RegisterProjectorClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(Projector::s_TypeRecord,
                                                                    Behaviour::GetClassTypeRecord(), "Projector", "",
                                                                    kClassIDProjector, sizeof(Projector),
                                                                    &ProduceObjectOfClass<Projector>, false, true));
}

static ClassRegistrar s_ProjectorRegistrar(&RegisterProjectorClass);
