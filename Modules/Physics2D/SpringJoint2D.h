#pragma once
// The spring: keeps the two anchors at a distance through a spring of a frequency and damping
// ratio, over the solver's distance joint (a frequency of 0 makes it a rod). With automatic
// distance it takes the distance its anchors have whenever its solver joint is made.
#include "Modules/Physics2D/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SpringJoint2D)
    // The anchored joint's fields, "m_AutoConfigureDistance", alignment, "m_Distance",
    // "m_DampingRatio", "m_Frequency". Data of class version 3 or less keeps its stored distance.
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kMinDistance = 0.005f;
    static constexpr float kMaxValue = 1000000.0f;

    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;

    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }
    float GetDistance() const { return m_Distance; }
    // Each stores the value within its bounds and writes it straight into a live solver joint.
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

protected:
    ~SpringJoint2D() override = default;
    void CreateSolverJoint() override;

private:
    void WriteSpringToSolver();

    bool m_AutoConfigureDistance;
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

void RegisterSpringJoint2DClass();
