#pragma once
// Shader property names as process-wide integer IDs: ordinary names index the
// registry's name array, built-in value names carry their table and index in the
// top two bits. Sheets, materials and programs compare these IDs, never strings.
#include <cstdint>

enum
{
    kPropertyNameBuiltinVector = 0x40000000,
    kPropertyNameBuiltinMatrix = int32_t(0x80000000u),
    kPropertyNameBuiltinTexture = int32_t(0xC0000000u),
    kPropertyNameTagMask = int32_t(0xC0000000u),
    kPropertyNameIndexMask = 0x3FFFFFFF,
};

class FastPropertyName
{
public:
    // Before the registry exists the request waits in the pending list and the ID
    // stays -1 until the registry is created: only objects and texts that outlive
    // that moment (static ones) may be initialised then.
    void Init(const char* name);
    // Never null; "<noninit>" for -1 and for IDs nothing was issued for.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (index & kPropertyNameTagMask) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    int32_t index = -1;
};

// What a texture property holds before anything is bound: no texture, the
// property's dimension and its default texture ("white", "bump" ...), whose
// built-in ID names the device's default texture slot. The same 20 bytes head
// a property sheet's texture record.
struct DefaultTextureBinding
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t requiredDimension = 1; // 1: any
    int32_t extra = 0;
    FastPropertyName defaultName;
};
static_assert(sizeof(DefaultTextureBinding) == 20, "a sheet's texture record starts with these 20 bytes");

// Needs the registry (else the name stays -1).
DefaultTextureBinding MakeDefaultTextureBinding(const char* defaultTextureName, int32_t dimension);

// What FastPropertyName::Init gives the name; -1 while there is no registry (the
// request is not queued: the caller's result could not be written later).
int32_t GetPropertyNameID(const char* name);
// CRC-32 of the name's bytes, low 28 bits: animation bindings keep the flags above.
uint32_t GetPropertyNameHash(const char* name);
// The registered ID whose name has the hash (the last in name order), or -1.
int32_t FindPropertyNameIDByHash(uint32_t hash);

// The process's name registry; Create and Destroy run at runtime initialisation
// and clean-up (order 0). Every Create registers the pending list again and every
// Destroy sets its IDs back to -1, so names registered by static initialisers
// never hold an ID of a registry that is gone, and get the same IDs again.
class PropertyNameRegistry
{
public:
    enum
    {
        kMaxPendingNames = 500
    };

    // Each does nothing when the registry already is in that state.
    static void Create();
    static void Destroy();
    static bool IsCreated();
    // The number of ordinary IDs issued: the next new name's ID.
    static int32_t GetOrdinaryNameCount();
};

// Tests: creates the registry for the scope when there is none, and destroys
// only a registry it created.
class PropertyNameRegistryTestScope
{
public:
    PropertyNameRegistryTestScope() : m_Created(!PropertyNameRegistry::IsCreated())
    {
        if (m_Created)
            PropertyNameRegistry::Create();
    }
    ~PropertyNameRegistryTestScope()
    {
        if (m_Created)
            PropertyNameRegistry::Destroy();
    }
    PropertyNameRegistryTestScope(const PropertyNameRegistryTestScope&) = delete;
    PropertyNameRegistryTestScope& operator=(const PropertyNameRegistryTestScope&) = delete;

private:
    bool m_Created;
};
