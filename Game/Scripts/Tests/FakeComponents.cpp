/*
 * Replaces engine calls with functions that read and write in-memory records, so game scripts can
 * run without graphics, physics or sound. Constructing FakeComponents first saves the core
 * functions that some replacements forward to, then registers the replacements. From then on an
 * added engine component becomes a fake object with a FakeRecord, where setters leave values for
 * getters and tests to read. Cloning a game object also copies its scripts, fakes and records,
 * then points references inside the copy at the copied objects. The state is file-wide, so
 * instances must not overlap, and the destructor clears the records and roots.
 */
#include "Game/Scripts/Tests/FakeComponents.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace oe = OrvixEngine;

namespace
{
// Having an entry here is what makes an object a fake, see IsFake. Since operator[] adds a missing
// entry, index this map only with objects that are, or are meant to become, fakes.
std::map<const KestromObject*, FakeRecord> s_Fakes;
// Fake components in the order they were added to each game object.
std::map<const oe::GameObject*, std::vector<oe::Component*>> s_Attached;
// Raised by 16 before each use, so the first address handed out is 0x20 and the next 0x30. The
// destructor does not reset it.
uintptr_t s_NextAddress = 0x10;

// These signatures must match the engine's calls exactly: Real casts an untyped pointer to them,
// so the compiler cannot catch a difference.
typedef void (*FastPath)(oe::GameObject*, ManagedSystemType*, void*);
typedef oe::Component* (*InChildren)(oe::GameObject*, ManagedSystemType*, bool);
// The s_Real pointers are null until the constructor has looked them up; replacements use them for
// objects that are not fakes.
InChildren s_RealInChildren;
typedef oe::GameObject* (*OwnerOf)(oe::Component*);
typedef oe::Transform* (*TransformOf)(oe::Component*);
typedef oe::Object* (*Clone)(oe::Object*);
typedef int32_t (*GetFlags)(oe::Object*);
typedef void (*DestroyCall)(oe::Object*, float);
DestroyCall s_RealDestroy;
typedef void (*SetFlags)(oe::Object*, int32_t);
typedef oe::Component* (*AddCall)(oe::GameObject*, ManagedSystemType*);
typedef void (*EnableCall)(oe::Behaviour*, bool);
AddCall s_RealAdd;
EnableCall s_RealEnable;
FastPath s_RealFastPath;
OwnerOf s_RealOwner;
TransformOf s_RealTransform;
Clone s_RealClone;
GetFlags s_RealGetFlags;
SetFlags s_RealSetFlags;

// The fakes and what their records hold live in std::maps, which the collector does not scan: every
// such object is also kept in a scanned root block until the fakes go.
KestromObject** s_Kept = nullptr;
// Both count pointers, not bytes; entries from count up to capacity are not in use.
size_t s_KeptCount = 0, s_KeptCapacity = 0;

// Null is accepted because assets have no owner and a setter may clear a reference. An object may
// be kept more than once, and entries are not removed singly.
void Keep(KestromObject* object)
{
    if (object == nullptr)
        return;
    if (s_KeptCount == s_KeptCapacity)
    {
        // The block holds 256 entries, then 512, then 1024. The 257th object causes the first
        // doubling. The reallocation takes byte sizes, hence the multiplications.
        const size_t grown = s_KeptCapacity == 0 ? 256 : s_KeptCapacity * 2;
        s_Kept = static_cast<KestromObject**>(
            KestromReallocateRoots(s_Kept, s_KeptCapacity * sizeof(KestromObject*), grown * sizeof(KestromObject*)));
        s_KeptCapacity = grown;
    }
    s_Kept[s_KeptCount++] = object;
}

::Object* FakeAddress()
{
    // Never dereferenced: it only makes the wrapper count as alive.
    s_NextAddress += 16;
    return reinterpret_cast<::Object*>(s_NextAddress);
}

// Makes the object, marks it alive and gives it a record. It does not enter the fake in
// s_Attached, so a caller that wants component lookups to find it must do that. The owner is null
// for assets and the main camera.
KestromObject* NewFake(KestromClass* klass, oe::GameObject* owner)
{
    auto* object = static_cast<oe::Object*>(KestromAllocateObject(klass));
    object->m_CachedPointer = FakeAddress();
    s_Fakes[object].owner = owner;
    Keep(object);
    Keep(owner);
    return object;
}

// Fakes are tried in the order they were added, and the first whose class is the wanted one or
// derives from it wins. Asking for Renderer can therefore return a LineRenderer. With no match the
// core call searches the real components.
void FastPathCall(oe::GameObject* self, ManagedSystemType* type, void* slotEnd)
{
    for (oe::Component* fake : s_Attached[self])
        if (KestromClassIsAssignableFrom(type->type->klass, fake->klass))
        {
            // The pointer given is just past the result slot, so the answer goes into the element
            // before it.
            static_cast<oe::Component**>(slotEnd)[-1] = fake;
            return;
        }
    s_RealFastPath(self, type, slotEnd);
}

// A fake on the object itself comes first, as the object's own components do.
oe::Component* InChildrenCall(oe::GameObject* self, ManagedSystemType* type, bool includeInactive)
{
    // Only fakes on this very object are looked at, whatever includeInactive says; the flag
    // matters once the search passes to the core call.
    for (oe::Component* fake : s_Attached[self])
        if (KestromClassIsAssignableFrom(type->type->klass, fake->klass))
            return fake;
    return s_RealInChildren(self, type, includeInactive);
}

oe::GameObject* OwnerCall(oe::Component* self)
{
    return FakeComponents::IsFake(self) ? s_Fakes[self].owner : s_RealOwner(self);
}

oe::Transform* TransformCall(oe::Component* self)
{
    // A fake asked for its transform must have an owner, so this does not suit sprites, clips,
    // materials or the main camera.
    return FakeComponents::IsFake(self) ? s_Fakes[self].owner->get_transform() : s_RealTransform(self);
}

// The public fields (the serialized ones here) of a script, as byte ranges of the object.
std::vector<std::pair<size_t, size_t>> PublicFieldRanges(const oe::MonoBehaviour* source)
{
    KestromClass* script = oe::MonoBehaviour::ManagedClass();
    KestromClass* klass = source->klass;
    // Non-public fields passing the first test are collected too, because a public field's end is
    // found from the offset of whatever field follows it.
    std::vector<const KestromField*> fields;
    for (KestromClass* k = klass; k != nullptr && k != script; k = k->parent)
        for (const KestromField* field : k->fields)
            if ((field->flags & 0x10) == 0)
                fields.push_back(field);
    // The walk goes from the derived class up to its bases, so offsets are not collected in
    // ascending order, and the end calculation below needs them so.
    std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t f = 0; f < fields.size(); ++f)
    {
        if ((fields[f]->flags & 0x7) != 0x6)
            continue;
        // A range runs to the next field, or to the object's end for the last one, and so may
        // include padding. Public fields at 24 and 32 in an object of 40 bytes give 24 to 32 and
        // 32 to 40.
        const int32_t end = f + 1 < fields.size() ? fields[f + 1]->offset : klass->instanceSize;
        ranges.emplace_back(size_t(fields[f]->offset), size_t(end));
    }
    return ranges;
}

// The core world's clone makes a script's native behaviour without its managed object: the copy
// gets each script again, with the public fields copied over; a field that named the original
// object or one of its components names the copy's, as the engine's clone remaps references
// within the cloned object.
void CopyScripts(oe::GameObject* original, oe::GameObject* copy, std::map<KestromObject*, KestromObject*>& twins,
                 std::vector<std::pair<char*, char*>>& copiedRanges)
{
    ManagedArray<oe::MonoBehaviour*>* behaviours = original->GetComponentsArray<oe::MonoBehaviour>();
    for (size_t i = 0; i < behaviours->Length(); ++i)
    {
        oe::MonoBehaviour* source = behaviours->Elements()[i];
        if (source == nullptr)
            continue;
        // The twin is added before its fields are copied, so anything that adding it puts in its
        // public fields is overwritten by the source's values.
        auto* twin = static_cast<oe::MonoBehaviour*>(s_RealAdd(copy, oe::TypeOfClass(source->klass)));
        twins[source] = twin;
        for (const auto& [begin, end] : PublicFieldRanges(source))
        {
            // A plain byte copy: references still name the original's objects afterwards. The
            // range is noted so that CloneCall can repoint them once all twins are known.
            std::memcpy(reinterpret_cast<char*>(twin) + begin, reinterpret_cast<const char*>(source) + begin,
                        end - begin);
            copiedRanges.emplace_back(reinterpret_cast<char*>(twin) + begin, reinterpret_cast<char*>(twin) + end);
        }
    }
}

// The core clone writes the scripts' fields out, and cannot read a reference to a stand-in; what it
// writes is not used (CopyScripts copies the fields), so it is shown zeroed fields and they are put
// back afterwards.
class HiddenScriptFields
{
public:
    explicit HiddenScriptFields(oe::GameObject* root)
    {
        // Inactive children are included, because the core clone copies the whole hierarchy and
        // would write out their fields too.
        ManagedArray<oe::MonoBehaviour*>* behaviours = root->GetComponentsInChildrenArray<oe::MonoBehaviour>(true);
        for (size_t i = 0; i < behaviours->Length(); ++i)
        {
            oe::MonoBehaviour* script = behaviours->Elements()[i];
            if (script == nullptr)
                continue;
            for (const auto& [begin, end] : PublicFieldRanges(script))
            {
                char* at = reinterpret_cast<char*>(script) + begin;
                // The bytes must be saved before the memset below, since this is the only copy the
                // destructor can restore from.
                m_Saved.push_back({script, at, std::vector<char>(at, at + (end - begin))});
                std::memset(at, 0, end - begin);
            }
        }
    }
    ~HiddenScriptFields()
    {
        for (const Saved& saved : m_Saved)
            std::memcpy(saved.at, saved.bytes.data(), saved.bytes.size());
    }

private:
    struct Saved
    {
        // One entry stands for one public field, not one script, so a script with three public
        // fields has three entries.
        KestromObject* script;
        char* at;
        std::vector<char> bytes;
    };
    std::vector<Saved> m_Saved;
};

// The copy's scripts and fakes, and those of its children (the core clone copies the hierarchy).
void CopyAttached(oe::GameObject* original, oe::GameObject* copy, std::map<KestromObject*, KestromObject*>& twins,
                  std::vector<std::pair<char*, char*>>& copiedRanges)
{
    // The game object is entered as well as its components, so a script field that names the
    // object itself is repointed too.
    twins[original] = copy;
    CopyScripts(original, copy, twins, copiedRanges);
    const auto attached = s_Attached.find(original);
    if (attached != s_Attached.end())
        for (oe::Component* fake : std::vector<oe::Component*>(attached->second))
        {
            // The loop walks a copy of the list, so adding the twin to s_Attached inside it cannot
            // disturb the iteration.
            auto* twin = static_cast<oe::Component*>(NewFake(fake->klass, copy));
            // A copy of the record, changed and then stored over the one NewFake made. The owner
            // has to be set again, or the twin would report the original object. Counters such as
            // plays and wakes carry over, so a clone's do not start at zero.
            FakeRecord record = s_Fakes[fake];
            record.owner = copy;
            // A cloned body starts at rest: velocities are the simulation's, not saved settings.
            record.velocity = oe::Vector2{0, 0};
            record.angularVelocity = 0.0f;
            s_Fakes[twin] = record;
            s_Attached[copy].push_back(twin);
            twins[fake] = twin;
        }
    oe::Transform* from = original->get_transform();
    oe::Transform* to = copy->get_transform();
    // Children are paired by index. The recursion finishes the whole tree before CloneCall
    // repoints anything, so a script on the root can name an object deep in the hierarchy and
    // still get its copy.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyAttached(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject(), twins, copiedRanges);
}

// A copy of a game object gets copies of its fakes, their records included.
oe::Object* CloneCall(oe::Object* original)
{
    // Only game objects carry scripts and fakes, and the casts below rely on this test.
    if (!KestromClassIsAssignableFrom(oe::GameObject::ManagedClass(), original->klass))
        return s_RealClone(original);
    oe::Object* copy = nullptr;
    {
        // The block ends right after the core clone, which puts the originals' fields back.
        // CopyAttached must come later, or it would copy zeros into the twins.
        const HiddenScriptFields hidden(static_cast<oe::GameObject*>(original));
        copy = s_RealClone(original);
    }
    std::map<KestromObject*, KestromObject*> twins;
    std::vector<std::pair<char*, char*>> copiedRanges;
    CopyAttached(static_cast<oe::GameObject*>(original), static_cast<oe::GameObject*>(copy), twins, copiedRanges);
    // References are pointer-sized and pointer-aligned within the copied fields.
    for (const auto& [begin, end] : copiedRanges)
        for (char* at = begin + (-reinterpret_cast<uintptr_t>(begin) & 7u); at + sizeof(void*) <= end;
             at += sizeof(void*))
        {
            // The scan starts at the next multiple of 8: a range beginning at an address ending in
            // hex 4 skips 4 bytes, one ending in 8 skips none. A tail shorter than a pointer is
            // left alone.
            KestromObject* value;
            std::memcpy(&value, at, sizeof(value));
            const auto twin = twins.find(value);
            // Only words equal to the address of a cloned object change. A reference to anything
            // outside the hierarchy stays as copied, so the original and the copy share that
            // target.
            if (twin != twins.end())
                std::memcpy(at, &twin->second, sizeof(value));
        }
    return copy;
}

void DestroyCallFake(oe::Object* self, float delay)
{
    // A destroyed fake stays in both maps and lookups still find it. Only the requested delay is
    // noted, for a test to read.
    if (FakeComponents::IsFake(self))
        s_Fakes[self].destroyedAfter = delay;
    else
        s_RealDestroy(self, delay);
}

int32_t GetFlagsCall(oe::Object* self)
{
    return FakeComponents::IsFake(self) ? s_Fakes[self].hideFlags : s_RealGetFlags(self);
}
void SetFlagsCall(oe::Object* self, int32_t flags)
{
    if (FakeComponents::IsFake(self))
        s_Fakes[self].hideFlags = flags;
    else
        s_RealSetFlags(self, flags);
}

// Scripts are added for real; every engine component the game adds is a stand-in.
oe::Component* AddComponentCall(oe::GameObject* self, ManagedSystemType* type)
{
    KestromClass* klass = type->type->klass;
    if (KestromClassIsAssignableFrom(oe::MonoBehaviour::ManagedClass(), klass))
        return s_RealAdd(self, type);
    auto* fake = static_cast<oe::Component*>(NewFake(klass, self));
    // The order of this list matters, since the lookups above return the first match. Scripts
    // never reach this point.
    s_Attached[self].push_back(fake);
    return fake;
}

void SetEnabledCall(oe::Behaviour* self, bool value)
{
    if (FakeComponents::IsFake(self))
        s_Fakes[self].enabled = value;
    else
        s_RealEnable(self, value);
}
// No core function is saved for this call, so it takes the renderer to be a fake; most of the
// accessors below work in the same way.
void SetRendererEnabled(oe::Renderer* self, bool value)
{
    s_Fakes[self].enabled = value;
}
oe::Rigidbody2D* GetConnectedBody(oe::Joint2D* self)
{
    return static_cast<oe::Rigidbody2D*>(s_Fakes[self].connectedBody);
}
void SetConnectedBody(oe::Joint2D* self, oe::Rigidbody2D* body)
{
    s_Fakes[self].connectedBody = body;
    // A setter that stores a managed reference in a record must also keep it, because the map
    // alone would not stop the collector from freeing the object.
    Keep(body);
}
// Structs cross these calls by pointer: a getter writes through it and a setter reads from it.
void GetAnchor(oe::AnchoredJoint2D* self, oe::Vector2* value)
{
    *value = s_Fakes[self].anchor;
}
void SetAnchor(oe::AnchoredJoint2D* self, oe::Vector2* value)
{
    s_Fakes[self].anchor = *value;
}
void GetConnectedAnchor(oe::AnchoredJoint2D* self, oe::Vector2* value)
{
    *value = s_Fakes[self].connectedAnchor;
}
void SetConnectedAnchor(oe::AnchoredJoint2D* self, oe::Vector2* value)
{
    s_Fakes[self].connectedAnchor = *value;
}
// The table registers no getters for the spring settings; a test reads them from the record
// through Of.
void SetDistance(oe::SpringJoint2D* self, float value)
{
    s_Fakes[self].distance = value;
}
void SetFrequency(oe::SpringJoint2D* self, float value)
{
    s_Fakes[self].frequency = value;
}
void SetDampingRatio(oe::SpringJoint2D* self, float value)
{
    s_Fakes[self].dampingRatio = value;
}
void SetMass(oe::Rigidbody2D* self, float value)
{
    s_Fakes[self].mass = value;
}
void SetBodyType(oe::Rigidbody2D* self, oe::RigidbodyType2D type)
{
    // Held as a plain integer in the record; GetBodyType casts it back to the enum.
    s_Fakes[self].bodyType = int32_t(type);
}
void AddTorque(oe::Rigidbody2D* self, float torque, oe::ForceMode2D mode)
{
    // Torques are listed in call order with their mode and not applied: angularVelocity stays as
    // it was.
    s_Fakes[self].torques.push_back({torque, int32_t(mode)});
}
void WakeBody(oe::Rigidbody2D* self)
{
    ++s_Fakes[self].wakes;
}

oe::RigidbodyType2D GetBodyType(oe::Rigidbody2D* self)
{
    return oe::RigidbodyType2D(s_Fakes[self].bodyType);
}
float GetDrag(oe::Rigidbody2D* self)
{
    return s_Fakes[self].drag;
}
void SetDrag(oe::Rigidbody2D* self, float value)
{
    s_Fakes[self].drag = value;
}
float GetAngularDrag(oe::Rigidbody2D* self)
{
    return s_Fakes[self].angularDrag;
}
void SetAngularDrag(oe::Rigidbody2D* self, float value)
{
    s_Fakes[self].angularDrag = value;
}
void SetStartWidth(oe::LineRenderer* self, float value)
{
    s_Fakes[self].startWidth = value;
}
void SetEndWidth(oe::LineRenderer* self, float value)
{
    s_Fakes[self].endWidth = value;
}
void SetMaterial(oe::Renderer* self, oe::Material* material)
{
    s_Fakes[self].material = material;
    Keep(material);
}
// Reads the single slot that SetMaterial writes. The array used by SetMaterials and GetOwnMaterial
// is separate, and setting one does not change the other.
oe::Material* GetSharedMaterial(oe::Renderer* self)
{
    return static_cast<oe::Material*>(s_Fakes[self].material);
}
void SetSortingLayer(oe::Renderer* self, int32_t value)
{
    s_Fakes[self].sortingLayerID = value;
}
void SetSortingOrder(oe::Renderer* self, int32_t value)
{
    s_Fakes[self].sortingOrder = value;
}

// Copies the first count elements out of a managed array. A negative count gives an empty vector,
// and a null array gives count default elements. The count must not exceed the array's length, and
// E must be a type that can be copied as raw bytes.
template <class E> std::vector<E> Elements(KestromArray* array, int32_t count)
{
    std::vector<E> values(size_t(count < 0 ? 0 : count));
    if (array != nullptr && !values.empty())
        std::memcpy(values.data(), array->elements, values.size() * sizeof(E));
    return values;
}

oe::Mesh* GetMesh(oe::MeshFilter* self)
{
    return s_Fakes[self].mesh;
}
void SetMesh(oe::MeshFilter* self, oe::Mesh* mesh)
{
    s_Fakes[self].mesh = mesh;
    Keep(mesh);
}
void CreateMesh(oe::Mesh* mesh)
{
    // The mesh object already exists when this call comes, so it gets its address, record and root
    // here and not from NewFake.
    mesh->m_CachedPointer = FakeAddress();
    // The bare lookup creates the record, and from then on IsFake is true for the mesh.
    s_Fakes[mesh];
    Keep(mesh);
}
bool CanAccess(oe::Mesh*)
{
    return true;
}
void ClearMesh(oe::Mesh* self, bool)
{
    FakeRecord& record = s_Fakes[self];
    // Counting the clears lets a test see how often a mesh was rebuilt. The flag reset at the end
    // means a rebuild has to recalculate before it reads true again.
    ++record.clears;
    record.vertices.clear();
    record.uv.clear();
    record.triangles.clear();
    record.normalsAndBounds = false;
}
void SetChannel(oe::Mesh* self, int32_t channel, int32_t, int32_t, KestromArray* values, int32_t count)
{
    // Channel 0 is read as Vector3 vertices and every other channel as Vector2 uv, so elements of
    // another size must not be sent here. Two non-zero channels would overwrite each other.
    if (channel == 0)
        s_Fakes[self].vertices = Elements<oe::Vector3>(values, count);
    else
        s_Fakes[self].uv = Elements<oe::Vector2>(values, count);
}
void SetTriangles(oe::Mesh* self, int32_t, KestromArray* values, int32_t count, bool)
{
    s_Fakes[self].triangles = Elements<int32_t>(values, count);
}
// Registered for both the normals and the bounds call, so a true flag says that at least one of
// them ran, not both.
void Recalculate(oe::Mesh* self)
{
    s_Fakes[self].normalsAndBounds = true;
}
void SetPathCount(oe::PolygonCollider2D* self, int32_t count)
{
    // A smaller count drops the last paths; a larger one adds empty paths.
    s_Fakes[self].paths.resize(size_t(count));
}
void SetPath(oe::PolygonCollider2D* self, int32_t index, ManagedArray<oe::Vector2>* points)
{
    FakeRecord& record = s_Fakes[self];
    // An index past the end makes the list longer: setting path 2 on an empty record leaves three
    // paths, the first two empty.
    if (size_t(index) >= record.paths.size())
        record.paths.resize(size_t(index) + 1);
    record.paths[size_t(index)] = Elements<oe::Vector2>(points, int32_t(points->Length()));
}
ManagedArray<oe::Vector2>* GetPoints(oe::PolygonCollider2D* self)
{
    const FakeRecord& record = s_Fakes[self];
    const std::vector<oe::Vector2> none;
    // Only path 0 is reported, and no paths at all gives an empty array. The array is new on each
    // call, so writing to it does not alter the collider.
    const std::vector<oe::Vector2>& path = record.paths.empty() ? none : record.paths[0];
    ManagedArray<oe::Vector2>* array = ManagedArray<oe::Vector2>::New(path.size());
    for (size_t i = 0; i < path.size(); ++i)
        array->Elements()[i] = path[i];
    return array;
}
void SetPositionCount(oe::LineRenderer* self, int32_t count)
{
    // Points below the new count keep their values, and a negative count is taken as zero.
    s_Fakes[self].positions.resize(size_t(count < 0 ? 0 : count));
}
void SetPosition(oe::LineRenderer* self, int32_t index, oe::Vector3* point)
{
    FakeRecord& record = s_Fakes[self];
    // A point outside the count is dropped, so the count must be set first: with a count of 2,
    // index 2 has no effect.
    if (index >= 0 && size_t(index) < record.positions.size())
        record.positions[size_t(index)] = *point;
}
// The bounds are whatever was put into the record. Setting a sprite or line points does not update
// them, so a test that needs renderer bounds writes them through Of.
void GetBounds(oe::Renderer* self, oe::Bounds* bounds)
{
    *bounds = s_Fakes[self].bounds;
}
oe::Sprite* GetSprite(oe::SpriteRenderer* self)
{
    return static_cast<oe::Sprite*>(s_Fakes[self].sprite);
}
void SetSprite(oe::SpriteRenderer* self, oe::Sprite* sprite)
{
    s_Fakes[self].sprite = sprite;
    Keep(sprite);
}
void GetSpriteBounds(oe::Sprite* self, oe::Bounds* bounds)
{
    *bounds = s_Fakes[self].bounds;
}
void SetVolume(oe::AudioSource* self, float volume)
{
    s_Fakes[self].volume = volume;
}
void SetLoop(oe::AudioSource* self, bool loop)
{
    s_Fakes[self].loop = loop;
}
void SetClip(oe::AudioSource* self, oe::AudioClip* clip)
{
    s_Fakes[self].clip = clip;
    Keep(clip);
}
void Play(oe::AudioSource* self, uint64_t)
{
    // Plays are counted, not timed. The record does not note which clip or volume was set at the
    // time of each play.
    ++s_Fakes[self].plays;
}
void StopSource(oe::AudioSource* self)
{
    ++s_Fakes[self].stops;
}
float ClipLength(oe::AudioClip* self)
{
    return s_Fakes[self].length;
}
void SetColor(oe::SpriteRenderer* self, oe::Color* color)
{
    s_Fakes[self].color = *color;
}

void GetVelocity(oe::Rigidbody2D* self, oe::Vector2* value)
{
    *value = s_Fakes[self].velocity;
}
void SetVelocity(oe::Rigidbody2D* self, oe::Vector2* value)
{
    s_Fakes[self].velocity = *value;
}
float GetAngularVelocity(oe::Rigidbody2D* self)
{
    return s_Fakes[self].angularVelocity;
}
void SetAngularVelocity(oe::Rigidbody2D* self, float value)
{
    s_Fakes[self].angularVelocity = value;
}
void SetStartColor(oe::LineRenderer* self, oe::Color* value)
{
    s_Fakes[self].startColor = *value;
}
void SetEndColor(oe::LineRenderer* self, oe::Color* value)
{
    s_Fakes[self].endColor = *value;
}
ManagedArray<oe::Material*>* GetMaterials(oe::Renderer* self)
{
    const std::vector<KestromObject*>& materials = s_Fakes[self].materials;
    // A fresh array on each call: replacing an element in it has no effect on the renderer until
    // the array is passed to SetMaterials.
    ManagedArray<oe::Material*>* array = ManagedArray<oe::Material*>::New(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        array->Elements()[i] = static_cast<oe::Material*>(materials[i]);
    return array;
}
void SetMaterials(oe::Renderer* self, ManagedArray<oe::Material*>* value)
{
    std::vector<KestromObject*>& materials = s_Fakes[self].materials;
    // Replaces the whole list, so a shorter array leaves no old materials behind. The array must
    // not be null.
    materials.assign(value->Elements(), value->Elements() + value->Length());
    for (KestromObject* material : materials)
        Keep(material);
}
// A renderer given no material array answers as the call did before it had a stand-in.
oe::Material* GetOwnMaterial(oe::Renderer* self)
{
    const std::vector<KestromObject*>& materials = s_Fakes[self].materials;
    if (materials.empty())
        KestromThrowCorlib("MissingMethodException", "OrvixEngine.Renderer::get_material");
    // This is the listed material itself and no copy is made for the renderer, so a colour set on
    // it shows on every renderer that holds the same material.
    return static_cast<oe::Material*>(materials[0]);
}
// Materials: one colour for every colour property.
void SetMaterialColor(oe::Material* self, int32_t, oe::Color* color)
{
    s_Fakes[self].color = *color;
}
void GetMaterialColor(oe::Material* self, int32_t, oe::Color* color)
{
    *color = s_Fakes[self].color;
}
// Each name gets the same id, and the material calls ignore the id they are given. Two different
// properties of a material therefore cannot be told apart.
int32_t PropertyToID(KestromString*)
{
    return 1;
}
void SetTextureScale(oe::Material* self, int32_t, oe::Vector2* scale)
{
    s_Fakes[self].textureScale = *scale;
}
// Made on the first request and then reused, so repeated calls return the same camera. The
// destructor forgets it, because its record and root go at the same time.
oe::Camera* s_MainCamera = nullptr;
oe::Camera* GetMainCamera()
{
    if (s_MainCamera == nullptr)
        s_MainCamera = static_cast<oe::Camera*>(NewFake(oe::Camera::ManagedClass(), nullptr));
    return s_MainCamera;
}
// The camera's position and size play no part: screen (0, 0) is world (0, 0), an x of twice
// kPixelsPerUnit becomes 2, and z passes through unchanged.
void ScreenToWorld(oe::Camera*, oe::Vector3* screen, oe::Vector3* world)
{
    *world = {screen->x / FakeComponents::kPixelsPerUnit, screen->y / FakeComponents::kPixelsPerUnit, screen->z};
}

// Returns whatever function is registered under the name at the moment of the call. The cast is
// unchecked, so F must be the typedef that belongs to that name.
template <class F> F Real(const char* name)
{
    return reinterpret_cast<F>(const_cast<void*>(RuntimeLookupInternalCall(name)));
}
} // namespace

FakeComponents::FakeComponents()
{
    // These lookups must come before the table is registered. After it they would return the
    // replacements, and a forwarded call would call itself without end. For the same reason the
    // core functions have to be registered whenever an instance is constructed.
    s_RealFastPath = Real<FastPath>("OrvixEngine.GameObject::GetComponentFastPath");
    s_RealInChildren = Real<InChildren>("OrvixEngine.GameObject::GetComponentInChildren");
    s_RealOwner = Real<OwnerOf>("OrvixEngine.Component::get_gameObject");
    s_RealTransform = Real<TransformOf>("OrvixEngine.Component::get_transform");
    s_RealClone = Real<Clone>("OrvixEngine.Object::Internal_CloneSingle");
    s_RealGetFlags = Real<GetFlags>("OrvixEngine.Object::get_hideFlags");
    s_RealDestroy = Real<DestroyCall>("OrvixEngine.Object::Destroy");
    s_RealSetFlags = Real<SetFlags>("OrvixEngine.Object::set_hideFlags");
    s_RealAdd = Real<AddCall>("OrvixEngine.GameObject::Internal_AddComponentWithType");
    s_RealEnable = Real<EnableCall>("OrvixEngine.Behaviour::set_enabled");
    // A function above has no effect until it is listed here, and the name must match the engine's
    // call to the letter.
    const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.GameObject::GetComponentFastPath", &FastPathCall),
        InternalCallOf("OrvixEngine.GameObject::GetComponentInChildren", &InChildrenCall),
        InternalCallOf("OrvixEngine.Component::get_gameObject", &OwnerCall),
        InternalCallOf("OrvixEngine.Component::get_transform", &TransformCall),
        InternalCallOf("OrvixEngine.Object::Internal_CloneSingle", &CloneCall),
        InternalCallOf("OrvixEngine.Object::get_hideFlags", &GetFlagsCall),
        InternalCallOf("OrvixEngine.Object::Destroy", &DestroyCallFake),
        InternalCallOf("OrvixEngine.Object::set_hideFlags", &SetFlagsCall),
        InternalCallOf("OrvixEngine.MeshFilter::get_mesh", &GetMesh),
        InternalCallOf("OrvixEngine.MeshFilter::set_mesh", &SetMesh),
        InternalCallOf("OrvixEngine.Mesh::Internal_Create", &CreateMesh),
        InternalCallOf("OrvixEngine.Mesh::get_canAccess", &CanAccess),
        InternalCallOf("OrvixEngine.Mesh::ClearImpl", &ClearMesh),
        InternalCallOf("OrvixEngine.Mesh::SetArrayForChannelImpl", &SetChannel),
        InternalCallOf("OrvixEngine.Mesh::SetTrianglesImpl", &SetTriangles),
        InternalCallOf("OrvixEngine.Mesh::RecalculateNormalsImpl", &Recalculate),
        InternalCallOf("OrvixEngine.Mesh::RecalculateBoundsImpl", &Recalculate),
        InternalCallOf("OrvixEngine.PolygonCollider2D::set_pathCount", &SetPathCount),
        InternalCallOf("OrvixEngine.PolygonCollider2D::SetPath", &SetPath),
        InternalCallOf("OrvixEngine.PolygonCollider2D::get_points", &GetPoints),
        InternalCallOf("OrvixEngine.LineRenderer::set_positionCount", &SetPositionCount),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_CALL_SetPosition", &SetPosition),
        InternalCallOf("OrvixEngine.SpriteRenderer::INTERNAL_set_color", &SetColor),
        InternalCallOf("OrvixEngine.Renderer::INTERNAL_get_bounds", &GetBounds),
        InternalCallOf("OrvixEngine.SpriteRenderer::GetSprite_INTERNAL", &GetSprite),
        InternalCallOf("OrvixEngine.SpriteRenderer::SetSprite_INTERNAL", &SetSprite),
        InternalCallOf("OrvixEngine.Sprite::INTERNAL_get_bounds", &GetSpriteBounds),
        InternalCallOf("OrvixEngine.AudioSource::set_volume", &SetVolume),
        InternalCallOf("OrvixEngine.AudioSource::set_loop", &SetLoop),
        InternalCallOf("OrvixEngine.AudioSource::set_clip", &SetClip),
        InternalCallOf("OrvixEngine.AudioSource::Play", &Play),
        InternalCallOf("OrvixEngine.AudioSource::Stop", &StopSource),
        InternalCallOf("OrvixEngine.AudioClip::get_length", &ClipLength),
        InternalCallOf("OrvixEngine.GameObject::Internal_AddComponentWithType", &AddComponentCall),
        InternalCallOf("OrvixEngine.Behaviour::set_enabled", &SetEnabledCall),
        InternalCallOf("OrvixEngine.Renderer::set_enabled", &SetRendererEnabled),
        InternalCallOf("OrvixEngine.Joint2D::get_connectedBody", &GetConnectedBody),
        InternalCallOf("OrvixEngine.Joint2D::set_connectedBody", &SetConnectedBody),
        InternalCallOf("OrvixEngine.AnchoredJoint2D::INTERNAL_get_anchor", &GetAnchor),
        InternalCallOf("OrvixEngine.AnchoredJoint2D::INTERNAL_set_anchor", &SetAnchor),
        InternalCallOf("OrvixEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor", &GetConnectedAnchor),
        InternalCallOf("OrvixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor", &SetConnectedAnchor),
        InternalCallOf("OrvixEngine.SpringJoint2D::set_distance", &SetDistance),
        InternalCallOf("OrvixEngine.SpringJoint2D::set_frequency", &SetFrequency),
        InternalCallOf("OrvixEngine.SpringJoint2D::set_dampingRatio", &SetDampingRatio),
        InternalCallOf("OrvixEngine.Rigidbody2D::set_mass", &SetMass),
        InternalCallOf("OrvixEngine.Rigidbody2D::set_bodyType", &SetBodyType),
        InternalCallOf("OrvixEngine.Rigidbody2D::WakeUp", &WakeBody),
        InternalCallOf("OrvixEngine.Rigidbody2D::AddTorque", &AddTorque),
        InternalCallOf("OrvixEngine.Rigidbody2D::get_bodyType", &GetBodyType),
        InternalCallOf("OrvixEngine.Rigidbody2D::get_drag", &GetDrag),
        InternalCallOf("OrvixEngine.Rigidbody2D::set_drag", &SetDrag),
        InternalCallOf("OrvixEngine.Rigidbody2D::get_angularDrag", &GetAngularDrag),
        InternalCallOf("OrvixEngine.Rigidbody2D::set_angularDrag", &SetAngularDrag),
        InternalCallOf("OrvixEngine.LineRenderer::set_startWidth", &SetStartWidth),
        InternalCallOf("OrvixEngine.LineRenderer::set_endWidth", &SetEndWidth),
        InternalCallOf("OrvixEngine.Renderer::set_material", &SetMaterial),
        InternalCallOf("OrvixEngine.Renderer::get_sharedMaterial", &GetSharedMaterial),
        InternalCallOf("OrvixEngine.Renderer::set_sortingLayerID", &SetSortingLayer),
        InternalCallOf("OrvixEngine.Renderer::set_sortingOrder", &SetSortingOrder),
        InternalCallOf("OrvixEngine.Rigidbody2D::INTERNAL_get_velocity", &GetVelocity),
        InternalCallOf("OrvixEngine.Rigidbody2D::INTERNAL_set_velocity", &SetVelocity),
        InternalCallOf("OrvixEngine.Rigidbody2D::get_angularVelocity", &GetAngularVelocity),
        InternalCallOf("OrvixEngine.Rigidbody2D::set_angularVelocity", &SetAngularVelocity),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_set_startColor", &SetStartColor),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_set_endColor", &SetEndColor),
        InternalCallOf("OrvixEngine.Renderer::get_materials", &GetMaterials),
        InternalCallOf("OrvixEngine.Renderer::set_materials", &SetMaterials),
        InternalCallOf("OrvixEngine.Renderer::get_material", &GetOwnMaterial),
        InternalCallOf("OrvixEngine.Shader::PropertyToID", &PropertyToID),
        InternalCallOf("OrvixEngine.Material::INTERNAL_CALL_SetTextureScaleImpl", &SetTextureScale),
        InternalCallOf("OrvixEngine.Material::INTERNAL_CALL_SetColorImpl", &SetMaterialColor),
        InternalCallOf("OrvixEngine.Material::INTERNAL_CALL_GetColorImpl", &GetMaterialColor),
        InternalCallOf("OrvixEngine.Camera::get_main", &GetMainCamera),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &ScreenToWorld),
    };
    RegisterInternalCallTable(calls);
    // Comes after the registration, so that call sites which had already resolved a name look it
    // up again and reach the replacements.
    InternalCallSlot::ForgetAllResolved();
}

// Drops the records, the attachment lists and the roots, so references to records and pointers to
// fakes must not be used afterwards. The registered calls are not put back here.
FakeComponents::~FakeComponents()
{
    s_Fakes.clear();
    s_Attached.clear();
    s_MainCamera = nullptr;
    KestromFreeRoots(s_Kept);
    s_Kept = nullptr;
    // The capacity must go to zero with the pointer; with the old value Keep would take the null
    // block for one with room and write through it.
    s_KeptCount = s_KeptCapacity = 0;
}

oe::Sprite* FakeComponents::NewSprite(float width, float height)
{
    auto* sprite = static_cast<oe::Sprite*>(NewFake(oe::Sprite::ManagedClass(), nullptr));
    // GetSpriteBounds reads these back. A SpriteRenderer that is given the sprite does not take
    // them over.
    s_Fakes[sprite].bounds = oe::Bounds::Make({0, 0, 0}, {width, height, 0});
    return sprite;
}

oe::AudioClip* FakeComponents::NewClip(float length)
{
    auto* clip = static_cast<oe::AudioClip*>(NewFake(oe::AudioClip::ManagedClass(), nullptr));
    // ClipLength answers with this value, so a script that waits for a clip to end gets the length
    // the test chose.
    s_Fakes[clip].length = length;
    return clip;
}

oe::Material* FakeComponents::NewMaterial()
{
    return static_cast<oe::Material*>(NewFake(oe::Material::ManagedClass(), nullptr));
}

oe::Font* FakeComponents::NewFont()
{
    return static_cast<oe::Font*>(NewFake(oe::Font::ManagedClass(), nullptr));
}

// The reference points into the map and stays valid while other fakes are added, until the
// destructor runs. Passing an object that is not a fake creates a record for it, and later calls
// then treat it as one.
FakeRecord& FakeComponents::Of(const KestromObject* fake)
{
    return s_Fakes[fake];
}

bool FakeComponents::IsFake(const KestromObject* object)
{
    // Uses count and not operator[], since the latter would add a record and turn the object asked
    // about into a fake.
    return s_Fakes.count(object) != 0;
}

// Lists fakes in the order they were added, those of derived classes included. Destroyed ones are
// still listed, because destroying only notes the delay.
std::vector<oe::Component*> FakeComponents::AttachedOf(oe::GameObject* owner, KestromClass* klass)
{
    std::vector<oe::Component*> found;
    for (oe::Component* fake : s_Attached[owner])
        if (KestromClassIsAssignableFrom(klass, fake->klass))
            found.push_back(fake);
    return found;
}

// Lets a test attach a component directly. Unlike AddComponentCall it does not send scripts to the
// core call, so klass should be an engine component class: a script added this way would be a fake
// too.
oe::Component* FakeComponents::AddOf(oe::GameObject* owner, KestromClass* klass)
{
    auto* fake = static_cast<oe::Component*>(NewFake(klass, owner));
    s_Attached[owner].push_back(fake);
    return fake;
}
