#include "Managed/UI/EventSystems/PhysicsQueryCache.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
KestromField* s_Instance = nullptr;
const uint32_t kPrivate = 0x1;

bool Raycast3D(Ray ray, RaycastHit* hit, float maxDistance, int32_t layerMask)
{
    return Physics::Raycast(ray, hit, maxDistance, layerMask);
}
ManagedArray<RaycastHit>* RaycastAll3D(Ray ray, float maxDistance, int32_t layerMask)
{
    return Physics::RaycastAll(ray, maxDistance, layerMask);
}
RaycastHit2D Raycast2D(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Physics2D::Raycast(origin, direction, distance, layerMask);
}
ManagedArray<RaycastHit2D>* RayIntersectionAll2D(Ray ray, float distance, int32_t layerMask)
{
    return Physics2D::GetRayIntersectionAll(ray, distance, layerMask);
}
int32_t RayIntersectionInto2D(Ray ray, ManagedArray<RaycastHit2D>* hits, float distance, int32_t layerMask)
{
    return Physics2D::GetRayIntersectionNonAlloc(ray, hits, distance, layerMask);
}
int32_t RaycastInto3D(Ray ray, ManagedArray<RaycastHit>* hits, float maxDistance, int32_t layerMask)
{
    return Physics::RaycastNonAlloc(ray, hits, maxDistance, layerMask);
}
} // namespace

KestromClass* PhysicsQueryCache::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<PhysicsQueryCache> definition(UIImage(), "OrvixEngine.UI", "PhysicsQueryCache", nullptr);
        definition.Field<&PhysicsQueryCache::m_Raycast3D>("m_Raycast3D", kPrivate)
            .Field<&PhysicsQueryCache::m_RaycastAll3D>("m_RaycastAll3D", kPrivate)
            .Field<&PhysicsQueryCache::m_Raycast2D>("m_Raycast2D", kPrivate)
            .Field<&PhysicsQueryCache::m_RayIntersectionAll2D>("m_RayIntersectionAll2D", kPrivate)
            .Field<&PhysicsQueryCache::m_RayIntersectionInto2D>("m_RayIntersectionInto2D", kPrivate)
            .Field<&PhysicsQueryCache::m_RaycastInto3D>("m_RaycastInto3D", kPrivate)
            .Method<&PhysicsQueryCache::Construct>(".ctor")
            .Method<&PhysicsQueryCache::GetInstance>("get_instance");
        s_Instance = AddManagedStaticField<PhysicsQueryCache*>(definition.Class(), "s_Instance");
        return definition.Done();
    }();
    return s_Class;
}

PhysicsQueryCache* PhysicsQueryCache::GetInstance()
{
    ManagedClass();
    PhysicsQueryCache*& instance = ManagedStatic<PhysicsQueryCache*>(s_Instance);
    if (instance == nullptr)
    {
        instance = static_cast<PhysicsQueryCache*>(KestromAllocateObject(ManagedClass()));
        instance->Construct();
    }
    return instance;
}

// Each buffered form is bound on its own: a build may answer the queries that make new arrays and
// not those that fill the caller's, and a raycaster with a hit limit then finds nothing.
void PhysicsQueryCache::Construct()
{
    const bool has3D = Physics::RayQueriesAvailable(), has2D = Physics2D::RayQueriesAvailable();
    m_Raycast3D = has3D ? &Raycast3D : nullptr;
    m_Raycast2D = has2D ? &Raycast2D : nullptr;
    m_RaycastAll3D = has3D ? &RaycastAll3D : nullptr;
    m_RayIntersectionAll2D = has2D ? &RayIntersectionAll2D : nullptr;
    m_RayIntersectionInto2D = Physics2D::BufferedRayQueriesAvailable() ? &RayIntersectionInto2D : nullptr;
    m_RaycastInto3D = Physics::BufferedRayQueriesAvailable() ? &RaycastInto3D : nullptr;
}

KestromClass* ObjectDisposal::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ObjectDisposal>(UIImage(), "OrvixEngine.UI", "ObjectDisposal",
                                                                          nullptr, kKestromClassAbstract)
                                       .Method<&ObjectDisposal::Destroy>("Destroy")
                                       .Method<&ObjectDisposal::DestroyImmediate>("DestroyImmediate")
                                       .Done();
    return s_Class;
}

void ObjectDisposal::Destroy(Object* object)
{
    if (!Object::op_Implicit(object))
        return;
    if (Application::get_isPlaying())
    {
        // A game object leaves its hierarchy at once, so it no longer counts as a child this frame.
        if (object->klass == ManagedClassOf<GameObject>())
            static_cast<GameObject*>(object)->get_transform()->set_parent(nullptr);
        Object::Destroy(object);
    }
    else
        Object::DestroyImmediate(object);
}

void ObjectDisposal::DestroyImmediate(Object* object)
{
    if (!Object::op_Implicit(object))
        return;
    if (Application::get_isEditor())
        Object::DestroyImmediate(object);
    else
        Object::Destroy(object);
}

namespace
{
const KestromImageRegistrar s_PhysicsQueryCacheRegistrar(
    []
    {
        PhysicsQueryCache::ManagedClass();
        ObjectDisposal::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
