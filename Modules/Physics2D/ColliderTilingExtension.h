#pragma once
// The part of box and polygon colliders that follows the tiling of a sprite renderer on the
// same game object: the last tiling record the renderer sent and the switch that turns the
// following on, stored right after the collider fields.
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

class GameObject;

// Stored as "SpriteTilingProperty": border, pivot, oldSize, newSize, adaptiveTilingThreshold,
// drawMode, adaptiveTiling, alignment (an order of its own, unlike the record's members).
template <> struct SerializeTraits<SpriteTilingProperty> : SerializeTraitsForValueType<SpriteTilingProperty, 52>
{
    static const char* GetTypeString(const SpriteTilingProperty* = nullptr) { return "SpriteTilingProperty"; }
    template <class V> static void Transfer(SpriteTilingProperty& data, V& transfer)
    {
        transfer.Transfer(data.border, "border");
        transfer.Transfer(data.pivot, "pivot");
        transfer.Transfer(data.oldSize, "oldSize");
        transfer.Transfer(data.newSize, "newSize");
        transfer.Transfer(data.adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(data.drawMode, "drawMode");
        transfer.Transfer(data.adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};

class ColliderTilingExtension
{
public:
    static constexpr int32_t kDrawModeSimple = 0;

    ColliderTilingExtension() : m_AutoTiling(false) {}
    virtual ~ColliderTilingExtension() = default;

    virtual void SetDefaultTilingValues() { m_AutoTiling = false; }
    // The owning collider builds its shapes again.
    virtual void OnTilingChanged() = 0;

    // Stores a record that differs from the stored one and rebuilds; an equal one changes nothing.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty& property);
    // Takes the record of the game object's sprite renderer; true when it differed from the stored one.
    bool ReadFromSpriteRenderer(const GameObject& gameObject);
    // The sprite renderer's local bounds (true), else the renderer's bounds in local space
    // (false without a renderer or with empty bounds).
    static bool GetSpriteBounds(const GameObject& gameObject, Vector3f& centre, Vector3f& extents);

    // Also false for a record the outline cannot follow (see IsTilingRecordUsable).
    bool IsTilingActive() const
    {
        return m_AutoTiling && m_SpriteTilingProperty.drawMode != kDrawModeSimple &&
               IsTilingRecordUsable(m_SpriteTilingProperty);
    }
    // Stored records come from outside: every field must be finite, and a tiled sprite may not
    // ask for more tiles than a tiled sprite mesh can hold (16383 quads).
    static bool IsTilingRecordUsable(const SpriteTilingProperty& property);
    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTiling(bool autoTiling) { m_AutoTiling = autoTiling; }
    const SpriteTilingProperty& GetSpriteTilingProperty() const { return m_SpriteTilingProperty; }

    // Written by the owning collider right after its collider fields.
    template <class TransferFunction> void TransferTiling(TransferFunction& transfer)
    {
        transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
        transfer.Transfer(m_AutoTiling, "m_AutoTiling", 0x800000);
        transfer.Align();
    }

protected:
    SpriteTilingProperty m_SpriteTilingProperty;
    bool m_AutoTiling;
};

// Has the class T (a collider with the extension) take the tiling records its sprite renderer sends.
template <class T> void RegisterSpriteTilingMessage()
{
    GetMessageDispatchTable().RegisterMessageCallback(
        T::GetClassTypeRecord(), kSpriteTilingPropertyChangeMessage,
        [](Object* receiver, int32_t, MessageData& data)
        {
            if (const SpriteTilingProperty* property = data.GetData<const SpriteTilingProperty*>())
                static_cast<T*>(receiver)->OnSpriteTilingPropertyChange(*property);
        },
        nullptr);
}
