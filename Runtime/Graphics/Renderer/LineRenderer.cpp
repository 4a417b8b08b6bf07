// The line renderer component: its two shared records, the point setters, defaults and checks, the
// stored form and the class set-up.
#include "Runtime/Graphics/Renderer/LineRenderer.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Renderer/LineParametersTransfer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Keeps a line's points and settings in two reference-counted records that geometry jobs may also
// hold. Every change first swaps the member for the result of Unshare, so a job goes on reading
// the old record while this component writes to its own. The point setters and loading then
// refresh the scene mask, loading doing so in AwakeAfterLoad. The class set-up at the end connects
// the component to the render node and visibility callbacks.
ObjectTypeInfo LineRenderer::s_TypeRecord;

// Both records exist from here on, so the other methods use the pointers without null checks.
// World space starts off and is switched on by SetDefaultValues.
LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeLine, label, mode), m_UseWorldSpace(false), m_Loop(false),
      m_Parameters(SharedLineParameters::Create(label)), m_Positions(SharedLinePositions::Create(label)),
      m_VertexByteOffset(0), m_ChunkHasLightingData(0)
{
    // A line has no motion of its own to draw and takes no probes unless asked to.
    SetFlagBits(kRendererMotionVectorMask, kRendererMotionVectorShift, 0);
    SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, kLightProbeUsageOff);
    SetFlagBits(kRendererReflectionProbeMask, kRendererReflectionProbeShift, 0);
}

LineRenderer::~LineRenderer()
{
    // Drops this component's reference only; a record that a job still holds outlives the
    // component.
    m_Parameters->Release();
    m_Positions->Release();
}

void LineRenderer::SetDefaultValues()
{
    Renderer::SetDefaultValues();
    m_UseWorldSpace = true;
    // The result must be stored before the points are touched, since the old record may still be
    // in use elsewhere.
    m_Positions = SharedLinePositions::Unshare(m_Positions);
    m_Positions->points.clear();
    m_Positions->points.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions->points.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    SetDefaultLineParameters(EditParameters());
}

void LineRenderer::AwakeAfterLoad(int32_t mode)
{
    // Transfer fills the points without touching the scene mask, so the mask is brought up to date
    // here once they are loaded.
    Renderer::AwakeAfterLoad(mode);
    UpdateSceneMask();
}

void LineRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Goes through EditParameters even when nothing is out of range, so a shared record is copied
    // by the check alone.
    CheckLineParametersConsistency(EditParameters());
}

// Use the returned reference at once and don't keep it: a later unshare may replace the record it
// points into.
LineParameters& LineRenderer::EditParameters()
{
    m_Parameters = SharedLineParameters::Unshare(m_Parameters);
    return m_Parameters->parameters;
}

void LineRenderer::SetPositionCount(int32_t count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!",
                          GetInstanceID());
        // After the error the call carries on with 0, so a negative count empties the line.
        count = 0;
    }
    m_Positions = SharedLinePositions::Unshare(m_Positions);
    // Growing from 2 to 4 points adds two at the origin.
    m_Positions->points.resize_initialized(size_t(count), Vector3f(0.0f, 0.0f, 0.0f), true);
    UpdateSceneMask();
}

void LineRenderer::SetPosition(int32_t index, const Vector3f& position)
{
    m_Positions = SharedLinePositions::Unshare(m_Positions);
    // Valid indices run from 0 to the count minus 1, so with two points index 2 logs an error and
    // changes nothing. This method never adds points; SetPositionCount has to make room first.
    if (index < 0 || size_t(index) >= m_Positions->points.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions->points[size_t(index)] = position;
    UpdateSceneMask();
}

void LineRenderer::SetPositions(const Vector3f* positions, int32_t count)
{
    m_Positions = SharedLinePositions::Unshare(m_Positions);
    // A null array or a count of zero or less empties the line without logging an error.
    if (positions == nullptr || count <= 0)
        m_Positions->points.clear();
    else
    {
        m_Positions->points.reserve(size_t(count));
        m_Positions->points.assign(positions, positions + count);
    }
    UpdateSceneMask();
}

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // Only reading changes the records. Writing leaves them shared and avoids a copy.
    if constexpr (TransferFunction::IsReading())
    {
        m_Positions = SharedLinePositions::Unshare(m_Positions);
        m_Parameters = SharedLineParameters::Unshare(m_Parameters);
    }
    transfer.Transfer(m_Positions->points, "m_Positions");
    // The field order and both alignment steps are part of the stored layout, so moving one breaks
    // the reading of existing data.
    transfer.Align();
    transfer.Transfer(m_Parameters->parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

void LineRenderer::InitializeClass()
{
    // Lets data stored under the older field name load into m_UseWorldSpace.
    RegisterRenamedFieldForClassAndDerived("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RegisterRenderNodeCallbacks(kRendererTypeLine, &LineRenderer::PrepareRenderNodesChecked, nullptr);
    RegisterRendererNodeCallbacks(kRendererTypeLine, &LineRenderer::UpdateTransformInfos, &CreateRendererUpdateContext,
                                  &CreateRendererUpdateContextForOne, &DestroyRendererUpdateContext);
    // CleanupClass must unregister this same function, so change the two together.
    GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeLine].Register(&LineRenderer::PrepareGeometryJobs);
}

void LineRenderer::CleanupClass()
{
    GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeLine].Unregister(&LineRenderer::PrepareGeometryJobs);
    RegisterRenderNodeCallbacks(kRendererTypeLine, nullptr, nullptr);
}

void RegisterLineRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        LineRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "LineRenderer", "", LineRenderer::kClassID,
        sizeof(LineRenderer), &ProduceObjectOfClass<LineRenderer>, false, true);
    // Both callbacks have to be in the description before it is passed to RegisterType.
    desc.initCallback = &LineRenderer::InitializeClass;
    desc.cleanupCallback = &LineRenderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, so nothing in this code calls the registration
// function directly.
static ClassRegistrar s_LineRendererRegistrar(&RegisterLineRendererClass);
