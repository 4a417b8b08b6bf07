// The per-frame processing of one axis and its serialized form.
#include "Runtime/Player/Input/InputAxis.h"

#include <algorithm>

#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// Turns key, mouse and joystick state into axis values frame by frame, and reads and writes the
// axis settings. Update picks one step by type; the step asks the InputManager it is given for
// readings and leaves its results in value and rawValue. Only the key step uses deltaTime and
// builds on the value of the frame before. Setting, copying or reading a name also advances one
// generation counter shared by all axes, and the stored hash follows the name.
uint32_t HashInputAxisName(const char* bytes, size_t length)
{
    // An empty name skips the loop and hashes to this start value, not to 0.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
    {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed and disturb
        // the upper 24 bits of the hash as well.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

uint32_t InputAxis::s_NameGeneration = 0;

InputAxis::InputAxis() : InputAxis("") {}

InputAxis::InputAxis(const char* name)
    : positiveButton(0), negativeButton(0), altPositiveButton(0), altNegativeButton(0), joyNum(0),
      type(kInputAxisKeyOrButton), value(0.0f), rawValue(0.0f), axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f),
      snap(false), invert(false), descriptiveName(kMemInput), descriptiveNegativeName(kMemInput), m_Name(kMemInput),
      m_NameHash(0)
{
    // Replaces the 0 put into m_NameHash above; even an empty name has a non-zero hash.
    SetName(name);
}

// Declaring the copy operations leaves the class without implicit moves, so an axis that a
// container relocates by moving is copied here and counted too.
InputAxis::InputAxis(const InputAxis& other)
    : positiveButton(other.positiveButton), negativeButton(other.negativeButton),
      altPositiveButton(other.altPositiveButton), altNegativeButton(other.altNegativeButton), joyNum(other.joyNum),
      type(other.type), value(other.value), rawValue(other.rawValue), axis(other.axis), gravity(other.gravity),
      dead(other.dead), sensitivity(other.sensitivity), snap(other.snap), invert(other.invert),
      descriptiveName(other.descriptiveName), descriptiveNegativeName(other.descriptiveNegativeName),
      m_Name(other.m_Name), m_NameHash(other.m_NameHash)
{
    ++s_NameGeneration;
}

InputAxis& InputAxis::operator=(const InputAxis& other)
{
    positiveButton = other.positiveButton;
    negativeButton = other.negativeButton;
    altPositiveButton = other.altPositiveButton;
    altNegativeButton = other.altNegativeButton;
    joyNum = other.joyNum;
    type = other.type;
    value = other.value;
    rawValue = other.rawValue;
    axis = other.axis;
    gravity = other.gravity;
    dead = other.dead;
    sensitivity = other.sensitivity;
    snap = other.snap;
    invert = other.invert;
    descriptiveName = other.descriptiveName;
    descriptiveNegativeName = other.descriptiveNegativeName;
    m_Name = other.m_Name;
    m_NameHash = other.m_NameHash;
    // Advances even when both names are equal.
    ++s_NameGeneration;
    return *this;
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    m_NameHash = HashInputAxisName(m_Name.c_str(), m_Name.size());
    ++s_NameGeneration;
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is inverted at the end of every frame; undo that first.
    if (invert)
        value = -value;
    switch (type)
    {
    case kInputAxisJoystick:
        UpdateJoystick(input);
        break;
    case kInputAxisMouseMovement:
        UpdateMouse(input);
        break;
    case kInputAxisKeyOrButton:
        UpdateKeys(input, deltaTime);
        break;
    default:
        break;
    }
    // The steps work on the uninverted value, so the sign is put back last. An inverted key axis
    // stored as -0.4 enters its step as 0.4, may rise to 0.6 and is stored as -0.6.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    // With joyNum 0 this reads the row that ProcessInput merges from all joysticks. A row or axis
    // out of range reads 0.
    const float reading = input.GetJoystickAxis(joyNum, axis);
    // Sensitivity applies before the dead zone, so at sensitivity 2 a dead zone of 0.2 already
    // ends at a reading of 0.1. The rawValue below has neither applied.
    const float scaled = reading * sensitivity;
    rawValue = reading;
    if (scaled > 1.0f)
        value = 1.0f;
    else if (scaled < -1.0f)
        value = -1.0f;
    else if (-dead < scaled && scaled < dead)
        value = 0.0f;
    else if (dead >= 1.0f)
        // A dead zone of the whole range (stored data may hold one) leaves
        // nothing to rescale: the axis reads 0 instead of dividing by zero.
        value = 0.0f;
    else if (scaled > 0.0f)
        value = (scaled - dead) / (1.0f - dead);
    else
        value = (scaled + dead) / (1.0f - dead);
}

void InputAxis::UpdateMouse(const InputManager& input)
{
    float movement;
    switch (axis)
    {
    case 0:
        movement = input.GetMouseDelta().x;
        break;
    case 1:
        movement = input.GetMouseDelta().y;
        break;
    case 3:
        movement = input.GetScrollDelta().x;
        break;
    // Takes axis 2, which the default scroll wheel axis uses, and every other number as well.
    default:
        movement = input.GetScrollDelta().y;
        break;
    }
    rawValue = movement;
    // Not clamped and not multiplied by deltaTime, since the movement is already a distance per
    // frame: 15 units at sensitivity 0.1 give 1.5. Gravity and dead play no part here.
    value = movement * sensitivity;
}

void InputAxis::UpdateKeys(const InputManager& input, float deltaTime)
{
    // GetKey also counts a key that went down this frame and is already up again, so a short tap
    // still moves the axis.
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    rawValue = 0.0f;
    // Opposite directions held together give a raw 0, while the smoothed value stays where it is,
    // without gravity.
    if (positive && negative)
        return;
    if (positive)
    {
        // Snapping spends this frame on reaching 0; the climb starts with the next one.
        if (snap && value < 0.0f)
            value = 0.0f;
        else
        {
            // While the value is still on the other side, gravity helps it back. With deltaTime
            // 0.1 and both rates 3, a value of -0.5 goes to -0.2 and then to 0.1 in one frame.
            value += deltaTime * sensitivity;
            if (value < 0.0f)
                value += deltaTime * gravity;
        }
        // A large sensitivity makes a button act at once: 1000 at deltaTime 0.016 adds 16, cut to
        // 1.
        value = std::min(value, 1.0f);
        rawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && value > 0.0f)
            value = 0.0f;
        else
        {
            value -= deltaTime * sensitivity;
            if (value > 0.0f)
                value -= deltaTime * gravity;
        }
        value = std::max(value, -1.0f);
        rawValue = -1.0f;
    }
    else if (gravity != 0.0f)
    {
        // The max and min below stop at 0, so a value of 0.04 with a step of 0.06 ends at 0 and
        // does not swing to -0.02.
        const float step = deltaTime * gravity;
        if (value > 0.0f)
            value = std::max(value - step, 0.0f);
        else if (value < 0.0f)
            value = std::min(value + step, 0.0f);
    }
}

namespace
{
template <class TransferFunction> void TransferButton(TransferFunction& transfer, int32_t& code, const char* name)
{
    core::string keyName(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyCodeToName(code);
    transfer.Transfer(keyName, name);
    // A button missing from the data keeps its present code; a name that is present but unknown
    // becomes 0.
    if constexpr (TransferFunction::IsReading())
        if (transfer.DidReadLastProperty())
            code = KeyNameToCode(keyName);
}
} // namespace

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
    {
        // The hash is not serialized, so it has to be derived again from the name just read.
        m_NameHash = HashInputAxisName(m_Name.c_str(), m_Name.size());
        ++s_NameGeneration;
    }
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    // value and rawValue are left out of the data, being results of the running frames.
    transfer.Transfer(joyNum, "joyNum");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(InputAxis)
