#include "Managed/UI/EventSystems/PhysicsRaycaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
const uint32_t kPrivate = 0x1;
// The depth of a raycaster without a camera: behind every camera's.
const int32_t kNoCameraDepth = 0xFFFFFF;

bool NearlyZero(float value)
{
    const float magnitude = std::abs(value);
    return magnitude < std::max(1e-6f * magnitude, 8.0f * std::numeric_limits<float>::denorm_min());
}

// Ascending hit distance, NaN first.
bool NearerHit(const RaycastHit& a, const RaycastHit& b)
{
    if (std::isnan(a.m_Distance) || std::isnan(b.m_Distance))
        return std::isnan(a.m_Distance) && !std::isnan(b.m_Distance);
    return a.m_Distance < b.m_Distance;
}

RaycastResult HitRecord(GameObject* gameObject, RaycasterBase* raycaster, PointerEventInfo* eventData,
                        const ManagedValueList<RaycastResult>* results)
{
    RaycastResult result{};
    result.m_GameObject = gameObject;
    result.raycaster = raycaster;
    result.screenPosition = eventData->m_Position;
    result.index = float(results->get_Count());
    return result;
}
// The hits of one cast: every hit in a new array without a limit, else at most the limit in the
// buffer kept for it (made again when the limit changes). 0 when the query is absent.
template <class Hit, class AllQuery, class IntoQuery>
int32_t CastHits(ManagedArray<Hit>*& hits, int32_t limit, int32_t& bufferSize, AllQuery all, IntoQuery into, Ray ray,
                 float distance, int32_t mask)
{
    if (limit == 0)
    {
        if (all == nullptr)
            return 0;
        hits = all(ray, distance, mask);
        return hits != nullptr ? int32_t(hits->Length()) : 0;
    }
    if (into == nullptr)
        return 0;
    if (bufferSize != limit)
    {
        hits = ManagedArray<Hit>::New(uint64_t(limit));
        bufferSize = limit;
    }
    return std::min(into(ray, hits, distance, mask), limit);
}
} // namespace

KestromClass* PhysicsRaycaster::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<PhysicsRaycaster>(UIImage(), "OrvixEngine.EventSystems", "PhysicsRaycaster",
                                                 ManagedClassOf<RaycasterBase>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<Camera>()))
            .Field<&PhysicsRaycaster::m_EventCamera>("m_EventCamera", kPrivate)
            .Field<&PhysicsRaycaster::m_LayerMask>("m_LayerMask")
            .Field<&PhysicsRaycaster::m_MaxHits>("m_MaxHits")
            .Field<&PhysicsRaycaster::m_HitBufferSize>("m_HitBufferSize", kPrivate)
            .Field<&PhysicsRaycaster::m_Hits>("m_Hits", kPrivate)
            .Method<&PhysicsRaycaster::Construct>(".ctor")
            .Method<&PhysicsRaycaster::get_eventCamera>("get_eventCamera", kVirtual)
            .Overriding()
            .Method<&PhysicsRaycaster::Raycast>("Raycast", kVirtual)
            .Overriding()
            .Method<&PhysicsRaycaster::get_depth>("get_depth")
            .Method<&PhysicsRaycaster::get_effectiveLayerMask>("get_effectiveLayerMask")
            .Method<&PhysicsRaycaster::get_layerMask>("get_layerMask")
            .Method<&PhysicsRaycaster::set_layerMask>("set_layerMask")
            .Method<&PhysicsRaycaster::get_maxHits>("get_maxHits")
            .Method<&PhysicsRaycaster::set_maxHits>("set_maxHits")
            .Method<&PhysicsRaycaster::ComputeRayAndClipDistance>("ComputeRayAndClipDistance")
            .Done();
    return s_Class;
}

void PhysicsRaycaster::Construct()
{
    m_LayerMask = -1;
}

Camera* PhysicsRaycaster::get_eventCamera()
{
    if (!Object::op_Implicit(m_EventCamera))
        m_EventCamera = get_gameObject()->GetComponent<Camera>();
    return Object::op_Implicit(m_EventCamera) ? m_EventCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = get_eventCamera();
    return Object::op_Implicit(camera) ? int32_t(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::get_effectiveLayerMask()
{
    Camera* camera = get_eventCamera();
    return Object::op_Implicit(camera) ? (camera->get_cullingMask() & m_LayerMask) : -1;
}

bool PhysicsRaycaster::ComputeRayAndClipDistance(PointerEventInfo* eventData, Ray* ray, float* clipDistance)
{
    Camera* camera = get_eventCamera();
    if (!Object::op_Implicit(camera))
        KestromThrowCorlib("NullReferenceException", nullptr);
    *ray = camera->ScreenPointToRay(Vector3{eventData->m_Position.x, eventData->m_Position.y, 0.0f});
    const float dz = ray->m_Direction.z;
    *clipDistance = NearlyZero(dz) ? std::numeric_limits<float>::infinity()
                                   : std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    return true;
}

void PhysicsRaycaster::Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    Camera* camera = get_eventCamera();
    if (!Object::op_Implicit(camera))
        return;
    const Rect pixels = camera->get_pixelRect();
    const Vector2 at = eventData->m_Position;
    if (!(at.x >= pixels.m_XMin && at.x < pixels.m_XMin + pixels.m_Width && at.y >= pixels.m_YMin &&
          at.y < pixels.m_YMin + pixels.m_Height))
        return;
    Ray ray{};
    float distance = 0.0f;
    ComputeRayAndClipDistance(eventData, &ray, &distance);
    PhysicsQueryCache* queries = PhysicsQueryCache::GetInstance();
    const int32_t count = CastHits(m_Hits, HitLimit(), m_HitBufferSize, queries->m_RaycastAll3D,
                                   queries->m_RaycastInto3D, ray, distance, get_effectiveLayerMask());
    RaycastHit* hits = count > 0 ? m_Hits->Elements() : nullptr;
    if (count > 1)
        std::sort(hits, hits + count, &NearerHit);
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastResult result = HitRecord(hits[i].get_collider()->get_gameObject(), this, eventData, results);
        result.distance = hits[i].m_Distance;
        result.worldPosition = hits[i].m_Point;
        result.worldNormal = hits[i].m_Normal;
        results->Add(result);
    }
}

KestromClass* Physics2DRaycaster::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<Physics2DRaycaster>(UIImage(), "OrvixEngine.EventSystems", "Physics2DRaycaster",
                                                   ManagedClassOf<PhysicsRaycaster>())
            .Field<&Physics2DRaycaster::m_Hits2D>("m_Hits2D", kPrivate)
            .Method<&Physics2DRaycaster::Construct>(".ctor")
            .Method<&Physics2DRaycaster::Raycast>("Raycast", kVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

void Physics2DRaycaster::Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    Camera* camera = get_eventCamera();
    if (!Object::op_Implicit(camera))
        return;
    Ray ray{};
    float distance = 0.0f;
    ComputeRayAndClipDistance(eventData, &ray, &distance);
    PhysicsQueryCache* queries = PhysicsQueryCache::GetInstance();
    const int32_t count = CastHits(m_Hits2D, HitLimit(), m_HitBufferSize, queries->m_RayIntersectionAll2D,
                                   queries->m_RayIntersectionInto2D, ray, distance, get_effectiveLayerMask());
    const Vector3 eye = camera->get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastHit2D& hit = m_Hits2D->Elements()[i];
        GameObject* hitObject = hit.get_collider()->get_gameObject();
        RaycastResult result = HitRecord(hitObject, this, eventData, results);
        const Vector3 point{hit.m_Point.x, hit.m_Point.y, 0.0f};
        const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
        result.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        result.worldPosition = point;
        result.worldNormal = Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        if (Renderer* renderer = hitObject->GetComponent<Renderer>(); Object::op_Implicit(renderer))
        {
            result.sortingLayer = renderer->get_sortingLayerID();
            result.sortingOrder = renderer->get_sortingOrder();
        }
        results->Add(result);
    }
}

namespace
{
const KestromImageRegistrar s_PhysicsRaycasterRegistrar(
    []
    {
        PhysicsRaycaster::ManagedClass();
        Physics2DRaycaster::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
