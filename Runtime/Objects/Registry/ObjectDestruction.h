#pragma once
// The destroy path and the guarded immediate destruction game code asks for.
// Objects are never deleted directly: DestroyAndFreeObject tells the watchers,
// unregisters, detaches the managed wrapper and frees with the object's label.
#include <cstdint>

class Object;
struct ObjectTypeInfo;

// Null is ignored.
void DestroyAndFreeObject(Object* object);
// The caller holds the registry lock; the persistent manager is not told.
void DestroyAndFreeObjectNoLock(Object* object);
// The first half of DestroyAndFreeObjectNoLock (caller holds the registry
// lock): watchers told, unregistered, cleaned up, wrapper detached; the memory
// stays until DeleteObjectMemory.
void PreDeleteObject(Object* object);
// Destructor and memory only, for objects already unregistered.
void DeleteObjectMemory(Object* object);

// Restricted-operation flags: bit 0 forbids immediate destruction (physics
// contacts, animation events, validation), bit 2 marks the persistent manager's
// awake pass over freshly loaded objects.
enum RestrictedOperationFlags : uint32_t
{
    kDisallowImmediateDestroy = 1u << 0,
    kDisallowSendMessage = 1u << 2,
};

uint32_t GetRestrictedOperationFlags();
// Returns the previous value.
uint32_t SetRestrictedOperationFlags(uint32_t flags);

class DisallowImmediateDestroyScope
{
public:
    DisallowImmediateDestroyScope() : m_Previous(SetRestrictedOperationFlags(GetRestrictedOperationFlags() | 1u)) {}
    ~DisallowImmediateDestroyScope() { SetRestrictedOperationFlags(m_Previous); }
    DisallowImmediateDestroyScope(const DisallowImmediateDestroyScope&) = delete;
    DisallowImmediateDestroyScope& operator=(const DisallowImmediateDestroyScope&) = delete;

private:
    uint32_t m_Previous;
};

// Components and game objects run their own checks before they go (the game
// object layer installs them for its classes); any other object goes straight
// to the destroy path, except asset bundles, which are refused. Null is ignored.
void DestroyObjectImmediate(Object* object, bool allowRemovingRequiredComponents);

// Game code (scripts, modules) asks this before destroying: false, logged, when
// the object exists and carries hide flag 64 (flags-word bit 19).
bool CheckDestroyAllowed(Object* object);

typedef void (*DestroyImmediateHandler)(Object* object, bool allowRemovingRequiredComponents);
// The first handler whose type the object derives from takes over. False when
// the table (8 entries) is full.
bool RegisterDestroyImmediateHandler(const ObjectTypeInfo* type, DestroyImmediateHandler handler);
// Run by the object registry's clean-up.
void ClearDestroyImmediateHandlers();
