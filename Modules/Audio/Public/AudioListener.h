#pragma once
// AudioListener (class 81): the ears. Each update it tells the sound kit where it is, how fast it
// moves and how it is turned (over fixed steps when it, or an ancestor, carries a Rigidbody; over
// frames otherwise), and it carries the script audio filters of its game object, which then act on
// everything that plays with effects.
#include <cstdint>

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener)
public:
    enum VelocityUpdateMode : int32_t
    {
        kVelocityUpdateUndecided = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2
    };
    struct ExtensionProperty
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    AudioListener(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    DECLARE_OBJECT_SERIALIZE()
    void Update() override;
    void FixedUpdate() override;

    void UpdateAttributes();
    void ApplyFilters();
    void ReleaseFilterDSPs();

    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    // The extension properties the managed side reads: 0 for an index outside the list.
    int32_t GetNumExtensionProperties() const { return int32_t(m_ExtensionProperties.size()); }
    int32_t ReadExtensionName(int32_t index) const;
    int32_t ReadExtensionPropertyName(int32_t index) const;
    float ReadExtensionPropertyValue(int32_t index) const;
    void ClearExtensionProperties(int32_t extensionName);
    dynamic_array<ExtensionProperty>& GetExtensionProperties() { return m_ExtensionProperties; }

    ListNode<AudioListener> m_ListenerNode;

protected:
    ~AudioListener() override = default;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    void DecideVelocityUpdateMode();

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    int32_t m_VelocityUpdateMode = kVelocityUpdateUndecided;
    Matrix4x4f m_WorldToLocal;
    dynamic_array<ExtensionProperty> m_ExtensionProperties;
};

void RegisterAudioListenerClass();
