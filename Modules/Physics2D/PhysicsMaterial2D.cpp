// PhysicsMaterial2D: defaults, the range checks applied after loading and on every
// set, the stored form and the class registration.
#include "Modules/Physics2D/PhysicsMaterial2D.h"

#include "Modules/Physics2D/Physics2DClamp.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Holds the two surface values within one shared range. The setters clamp at once, but loading
// writes the fields raw through Transfer, so after a load the range holds again only once
// CheckConsistency has run.
ObjectTypeInfo PhysicsMaterial2D::s_TypeRecord;

// Each path that clamps goes through here, so a loaded and a set value obey the same rule: a
// friction of -2 becomes 0, 200000 becomes 100000, and NaN becomes 0.4.
static float ClampMaterialValue(float value, float fallback)
{
    return ClampPhysics2DValue(value, 0.0f, PhysicsMaterial2D::kMaxValue, fallback);
}

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(kDefaultFriction), m_Bounciness(kDefaultBounciness)
{
}

void PhysicsMaterial2D::SetDefaultValues()
{
    NamedObject::SetDefaultValues();
    m_Friction = kDefaultFriction;
    m_Bounciness = kDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_Friction = ClampMaterialValue(m_Friction, kDefaultFriction);
    m_Bounciness = ClampMaterialValue(m_Bounciness, kDefaultBounciness);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampMaterialValue(friction, kDefaultFriction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampMaterialValue(bounciness, kDefaultBounciness);
}

template <class TransferFunction> void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // The strings name the stored values, so they must stay as they are even if the members are
    // renamed.
    transfer.Transfer(m_Friction, "friction");
    transfer.Transfer(m_Bounciness, "bounciness");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void RegisterPhysicsMaterial2DClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        PhysicsMaterial2D::s_TypeRecord, NamedObject::GetClassTypeRecord(), "PhysicsMaterial2D", "",
        kClassIDPhysicsMaterial2D, sizeof(PhysicsMaterial2D), &ProduceObjectOfClass<PhysicsMaterial2D>, false));
}

// Takes the function during static initialisation, so nothing else here has to call it.
static ClassRegistrar s_PhysicsMaterial2DRegistrar(&RegisterPhysicsMaterial2DClass);
