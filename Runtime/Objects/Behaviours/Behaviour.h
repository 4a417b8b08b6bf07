#pragma once
// The component that can be switched on and off. A behaviour is registered with
// its manager exactly while it is enabled and its game object is active in the
// hierarchy; what registering means is up to each subclass.
#include <cstdint>

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Behaviour : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(Behaviour)
    // The component's fields, then "m_Enabled" as one byte padded to 4.
    DECLARE_OBJECT_SERIALIZE()
public:
    void AwakeAfterLoad(int32_t mode) override;
    // Unregisters when registered; the mode is not looked at.
    void Deactivate(int32_t mode) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    // The only public way to change the switch at run time.
    void SetEnabled(bool enabled) override;

    // Called by the update managers only.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // The registration rule.
    void UpdateManagerRegistration(bool active);
    bool IsAddedToManager() const { return m_IsAddedToManager != 0; }

    // The raw serialized byte: any non-zero value counts as enabled.
    uint8_t GetEnabledByte() const { return m_Enabled; }
    // For readers of serialized data; no registration happens until the next awake.
    void SetEnabledByteForLoading(uint8_t value) { m_Enabled = value; }

protected:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);
    ~Behaviour() override = default;

    // Each subclass joins and leaves its own manager; the registered flag is
    // already updated when these run.
    virtual void RegisterWithManager() = 0;
    virtual void UnregisterFromManager() = 0;

private:
    bool IsGameObjectActive() const;

    uint8_t m_Enabled;
    uint8_t m_IsAddedToManager;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterBehaviourClass();
