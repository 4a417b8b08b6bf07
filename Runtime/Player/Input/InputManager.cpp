// The input manager's key state, per-frame axis update, name lookups, default
// axes and serialized form.
#include "Runtime/Player/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

namespace
{
// Keeps the raw input of the frame and derives the axis values from it. The setters record key
// changes and joystick readings; ProcessInput merges the joysticks and updates the axes from them.
// ClearPerFrameState must come after that, because it drops the down and up bits and the movement
// that the axes read. The default axes come from a table of key names, turned into codes as rows
// are appended, which serves new managers, a reset to defaults and the upgrade of older data.
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* negative;
    const char* positive;
    const char* altNegative;
    const char* altPositive;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// Names repeat on purpose: a lookup by name goes over all axes that share it, so "Horizontal"
// answers to both keys and joystick. Empty button names become code 0.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "left", "right", "a", "d", 0, 3.0f, 0.001f, 3.0f, true, false},
    {"Vertical", 0, "down", "up", "s", "w", 0, 3.0f, 0.001f, 3.0f, true, false},
    {"Fire1", 0, "", "left ctrl", "", "mouse 0", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2", 0, "", "left alt", "", "mouse 1", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3", 0, "", "left shift", "", "mouse 2", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump", 0, "", "space", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Mouse X", 1, "", "", "", "", 0, 0.0f, 0.0f, 0.1f, false, false},
    {"Mouse Y", 1, "", "", "", "", 1, 0.0f, 0.0f, 0.1f, false, false},
    {"Mouse ScrollWheel", 1, "", "", "", "", 2, 0.0f, 0.0f, 0.1f, false, false},
    {"Horizontal", 2, "", "", "", "", 0, 0.0f, 0.19f, 1.0f, false, false},
    {"Vertical", 2, "", "", "", "", 1, 0.0f, 0.19f, 1.0f, false, true},
    {"Fire1", 0, "", "joystick button 0", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2", 0, "", "joystick button 1", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3", 0, "", "joystick button 2", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump", 0, "", "joystick button 3", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Submit", 0, "", "return", "", "joystick button 0", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Submit", 0, "", "enter", "", "space", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Cancel", 0, "", "escape", "", "joystick button 1", 0, 1000.0f, 0.001f, 1000.0f, false, false},
};
// Follows the table by itself, but a row inserted ahead of the first "Submit" row also shifts the
// index below.
const int32_t kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
// Rows 16 to 18 of the table: what data older than version 2 lacks.
const int32_t kFirstSubmitAxis = 15;

int32_t CodeOf(const char* name)
{
    // The lookup builds the name map if it does not exist yet, so this works at any time. A
    // misspelt name in the table gives 0 without any error.
    return KeyNameToCode(core::string(name, kMemTempAlloc));
}

} // namespace

ObjectTypeInfo InputManager::s_TypeRecord;

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Axes(kMemInput), m_NameIndex(kMemInput), m_KeysHeld(kMemInput),
      m_KeysDown(kMemInput), m_KeysUp(kMemInput), m_CompositionString(kMemInput), m_InputResetRequest(false),
      m_CompositionMode(0), m_ShouldQuit(false), m_QuitApplication(false), m_SimulateMouseWithTouches(true)
{
    // The key functions check only that a code is valid before touching the bits, so all three
    // arrays must span every code.
    m_KeysHeld.Resize(kKeyCodeCount);
    m_KeysDown.Resize(kKeyCodeCount);
    m_KeysUp.Resize(kKeyCodeCount);
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    AppendDefaultAxes(0, kDefaultAxisCount);
}

InputManager::~InputManager() = default;

void InputManager::AppendDefaultAxes(int32_t first, int32_t last)
{
    // The range excludes last: 0 and 18 append the whole table, 15 and 18 the final three rows.
    for (int32_t i = first; i < last; ++i)
    {
        const DefaultAxis& row = kDefaultAxes[i];
        InputAxis axis(row.name);
        axis.type = row.type;
        axis.negativeButton = CodeOf(row.negative);
        axis.positiveButton = CodeOf(row.positive);
        axis.altNegativeButton = CodeOf(row.altNegative);
        axis.altPositiveButton = CodeOf(row.altPositive);
        axis.axis = row.axis;
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
        m_Axes.push_back(axis);
    }
}

void InputManager::SetDefaultValues()
{
    // The constructor has already appended the defaults, so without clearing they would be there
    // twice.
    m_Axes.clear();
    m_CompositionString = "";
    AppendDefaultAxes(0, kDefaultAxisCount);
}

void InputManager::CheckConsistency()
{
    ResetInputState();
}

void InputManager::SetKeyState(int32_t key, bool down)
{
    if (!IsValidKeyCode(key))
        return;
    if (down)
    {
        // Must be tested before the held bit is set. Only a real change counts, so repeated down
        // reports for a held key give a single down.
        if (!m_KeysHeld.Test(key))
            m_KeysDown.Set(key);
        m_KeysHeld.Set(key);
    }
    else
    {
        // A release without a recorded press leaves no up bit. A press and release within one
        // frame leave both the down and the up bit set, with held clear.
        if (m_KeysHeld.Test(key))
            m_KeysUp.Set(key);
        m_KeysHeld.Set(key, false);
    }
}

void InputManager::SetJoystickAxis(int32_t row, int32_t axis, float value)
{
    // Row 0 is accepted too, but the next ProcessInput overwrites it.
    if (row >= 0 && row < kJoystickRowCount && axis >= 0 && axis < kJoystickAxisCount)
        m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int32_t row, int32_t axis) const
{
    if (row >= 0 && row < kJoystickRowCount && axis >= 0 && axis < kJoystickAxisCount)
        return m_JoystickAxes[row][axis];
    return 0.0f;
}

void InputManager::ProcessInput()
{
    float* merged = m_JoystickAxes[0];
    // Row 0 is rebuilt from nothing each frame; otherwise an old, larger reading would keep
    // winning after the stick is released.
    std::memset(merged, 0, sizeof(m_JoystickAxes[0]));
    for (int32_t row = 1; row < kJoystickRowCount; ++row)
        for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
            if (std::fabs(m_JoystickAxes[row][axis]) > std::fabs(merged[axis]))
                merged[axis] = m_JoystickAxes[row][axis];

    const TimeManager* time = GetTimeManager();
    // Without a time manager the delta is 0, so key axes do not ramp in that frame, while mouse
    // and joystick axes still follow their readings.
    const float deltaTime = time != nullptr ? time->GetActiveChannel().deltaTime : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ClearPerFrameState()
{
    // Held bits, joystick readings and the mouse position stay, as they describe a state and not a
    // change.
    m_KeysDown.SetAll(false);
    m_KeysUp.SetAll(false);
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    // Held keys are dropped without setting their up bits, so no release is seen. If such a key is
    // reported down again, it counts as a new press. Mouse position, composition state and quit
    // flags are not touched.
    m_KeysHeld.SetAll(false);
    m_KeysDown.SetAll(false);
    m_KeysUp.SetAll(false);
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.IsVersionAtMost(1))
            AppendDefaultAxes(kFirstSubmitAxis, kDefaultAxisCount);
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager* GetInputManager()
{
    // The cast is unchecked and relies on this slot holding an InputManager; a null entry stays
    // null.
    return static_cast<InputManager*>(GetManagerFromTable(kInputManagerSlot));
}

void RegisterInputManagerClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        InputManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "InputManager", "", kClassIDInputManager,
        sizeof(InputManager), &ProduceObjectOfClass<InputManager>, false, true);
    // Ties the key name map to the life of this class. A lookup made before the first callback
    // builds the map itself, and the callback then leaves it as it is.
    desc.initCallback = &BuildKeyNameMap;
    desc.cleanupCallback = &FreeKeyNameMap;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_InputManagerRegistrar(&RegisterInputManagerClass);
