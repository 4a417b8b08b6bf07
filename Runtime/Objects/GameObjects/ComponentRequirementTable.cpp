// The component requirement table, as the class declarations generate it.
#include "Runtime/Objects/GameObjects/ComponentRequirementTable.h"

#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Turns a fixed list of class name pairs into pairs of type records. The names are looked up in
// the type registry on each call of GetComponentRequirementTable, so the rows follow whatever is
// registered at that time. A name without a registered class still gets a record, taken from a
// static pool with two places for each row, so no row ever holds a null pointer. The result points
// into static arrays that the next call overwrites; a caller should read it at once rather than
// keep it.
struct NamedRequirement
{
    const char* component;
    const char* required;
};
} // namespace

// Row order matters: the requirement map appends in this order, so CompositeCollider2D lists
// Transform (row 62) before Rigidbody2D (row 63). Repeated pairs such as rows 14 and 15 do no
// harm, because the map skips a requirement it already has. The row count must change together
// with the list: a surplus row does not compile, while a missing one leaves null names at the end
// that would be passed to the lookup.
static const NamedRequirement kNamedRequirements[kComponentRequirementRowCount] = {
    {"OcclusionArea", "Transform"},              // 0
    {"Camera", "Transform"},                     // 1
    {"FlareLayer", "Camera"},                    // 2
    {"Projector", "Transform"},                  // 3
    {"MeshFilter", "Transform"},                 // 4
    {"SkinnedMeshRenderer", "Transform"},        // 5
    {"Renderer", "Transform"},                   // 6
    {"TrailRenderer", "Transform"},              // 7
    {"LineRenderer", "Transform"},               // 8
    {"MeshRenderer", "Transform"},               // 9
    {"GUIElement", "Transform"},                 // 10
    {"GUITexture", "Transform"},                 // 11
    {"GUILayer", "Camera"},                      // 12
    {"Light", "Transform"},                      // 13
    {"SpriteRenderer", "Transform"},             // 14
    {"SpriteRenderer", "Transform"},             // 15
    {"BillboardRenderer", "Transform"},          // 16
    {"ParticleSystem", "Transform"},             // 17
    {"ParticleSystemRenderer", "Transform"},     // 18
    {"ParticleSystemRenderer", "Transform"},     // 19
    {"LensFlare", "Transform"},                  // 20
    {"Rigidbody", "Transform"},                  // 21
    {"Collider", "Transform"},                   // 22
    {"BoxCollider", "Transform"},                // 23
    {"SphereCollider", "Transform"},             // 24
    {"CapsuleCollider", "Transform"},            // 25
    {"MeshCollider", "Transform"},               // 26
    {"WheelCollider", "Transform"},              // 27
    {"TerrainCollider", "Transform"},            // 28
    {"CharacterController", "Transform"},        // 29
    {"Joint", "Transform"},                      // 30
    {"Joint", "Rigidbody"},                      // 31
    {"HingeJoint", "Rigidbody"},                 // 32
    {"FixedJoint", "Rigidbody"},                 // 33
    {"SpringJoint", "Rigidbody"},                // 34
    {"CharacterJoint", "Rigidbody"},             // 35
    {"ConfigurableJoint", "Rigidbody"},          // 36
    {"ConstantForce", "Rigidbody"},              // 37
    {"Cloth", "SkinnedMeshRenderer"},            // 38
    {"TextMesh", "Transform"},                   // 39
    {"TextMesh", "MeshRenderer"},                // 40
    {"Canvas", "RectTransform"},                 // 41
    {"NavMeshAgent", "Transform"},               // 42
    {"AudioListener", "Transform"},              // 43
    {"AudioSource", "Transform"},                // 44
    {"AudioReverbZone", "Transform"},            // 45
    {"AudioLowPassFilter", "AudioBehaviour"},    // 46
    {"AudioHighPassFilter", "AudioBehaviour"},   // 47
    {"AudioChorusFilter", "AudioBehaviour"},     // 48
    {"AudioDistortionFilter", "AudioBehaviour"}, // 49
    {"AudioEchoFilter", "AudioBehaviour"},       // 50
    {"AudioReverbFilter", "AudioBehaviour"},     // 51
    {"WindZone", "Transform"},                   // 52
    {"Tree", "Transform"},                       // 53
    {"Terrain", "Transform"},                    // 54
    {"OffMeshLink", "Transform"},                // 55
    {"Rigidbody2D", "Transform"},                // 56
    {"Collider2D", "Transform"},                 // 57
    {"CircleCollider2D", "Transform"},           // 58
    {"BoxCollider2D", "Transform"},              // 59
    {"EdgeCollider2D", "Transform"},             // 60
    {"CapsuleCollider2D", "Transform"},          // 61
    {"CompositeCollider2D", "Transform"},        // 62
    {"CompositeCollider2D", "Rigidbody2D"},      // 63
    {"PolygonCollider2D", "Transform"},          // 64
    {"Joint2D", "Transform"},                    // 65
    {"Joint2D", "Rigidbody2D"},                  // 66
    {"AnchoredJoint2D", "Transform"},            // 67
    {"AnchoredJoint2D", "Rigidbody2D"},          // 68
    {"SpringJoint2D", "Transform"},              // 69
    {"SpringJoint2D", "Rigidbody2D"},            // 70
    {"DistanceJoint2D", "Transform"},            // 71
    {"DistanceJoint2D", "Rigidbody2D"},          // 72
    {"FixedJoint2D", "Transform"},               // 73
    {"FixedJoint2D", "Rigidbody2D"},             // 74
    {"HingeJoint2D", "Transform"},               // 75
    {"HingeJoint2D", "Rigidbody2D"},             // 76
    {"FrictionJoint2D", "Transform"},            // 77
    {"FrictionJoint2D", "Rigidbody2D"},          // 78
    {"RelativeJoint2D", "Transform"},            // 79
    {"RelativeJoint2D", "Rigidbody2D"},          // 80
    {"SliderJoint2D", "Transform"},              // 81
    {"SliderJoint2D", "Rigidbody2D"},            // 82
    {"TargetJoint2D", "Transform"},              // 83
    {"TargetJoint2D", "Rigidbody2D"},            // 84
    {"WheelJoint2D", "Transform"},               // 85
    {"WheelJoint2D", "Rigidbody2D"},             // 86
    {"AreaEffector2D", "Transform"},             // 87
    {"BuoyancyEffector2D", "Transform"},         // 88
    {"PointEffector2D", "Transform"},            // 89
    {"PlatformEffector2D", "Transform"},         // 90
    {"SurfaceEffector2D", "Transform"},          // 91
    {"ConstantForce2D", "Rigidbody2D"},          // 92
    {"TilemapCollider2D", "Transform"},          // 93
    {"TilemapRenderer", "Transform"},            // 94
};

// Main thread only, like every reader of the table.
static ComponentRequirementRow s_Rows[kComponentRequirementRowCount];
static ObjectTypeInfo s_UnregisteredRecords[kComponentRequirementRowCount][2];

static const ObjectTypeInfo* Resolve(const char* name, ObjectTypeInfo& unregistered)
{
    if (const ObjectTypeInfo* type = FindTypeByName(name, false))
        return type;
    // The record may have been filled by an earlier call, so it is put back to the unregistered
    // state first. The name comes after the reset so that it is what remains in the record.
    ResetTypeRecordToUnregistered(unregistered);
    // Only the pointer is stored; the names are string literals and outlive the record.
    unregistered.className = name;
    return &unregistered;
}

// Nothing is cached here: each call looks up both names of all 95 rows again, which lets a rebuilt
// map pick up classes registered since the last call.
ComponentRequirementTable GetComponentRequirementTable()
{
    for (size_t i = 0; i < kComponentRequirementRowCount; ++i)
    {
        s_Rows[i].component = Resolve(kNamedRequirements[i].component, s_UnregisteredRecords[i][0]);
        s_Rows[i].required = Resolve(kNamedRequirements[i].required, s_UnregisteredRecords[i][1]);
    }
    return ComponentRequirementTable{s_Rows, kComponentRequirementRowCount};
}
