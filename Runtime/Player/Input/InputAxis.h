#pragma once
// One virtual input axis: keys and buttons with gravity and sensitivity, mouse
// movement, or a joystick axis with a dead zone, turned into a value between
// -1 and 1. Serialized as "InputAxis" version 3, the buttons as key names.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class InputManager;

enum InputAxisType : int32_t
{
    kInputAxisKeyOrButton = 0,
    kInputAxisMouseMovement = 1,
    kInputAxisJoystick = 2,
};

// 32-bit FNV-1a of the bytes, the hash each axis keeps of its name.
uint32_t HashInputAxisName(const char* bytes, size_t length);

class InputAxis
{
public:
    InputAxis();
    explicit InputAxis(const char* name);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis& other);
    InputAxis& operator=(const InputAxis& other);

    // One frame of the axis; deltaTime is the time manager's active delta.
    virtual void Update(const InputManager& input, float deltaTime);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name);
    uint32_t GetNameHash() const { return m_NameHash; }

    // Changes whenever any axis name is set, read or copied, so that name
    // lookup tables know when to rebuild.
    static uint32_t GetNameGeneration() { return s_NameGeneration; }

    int32_t positiveButton;
    int32_t negativeButton;
    int32_t altPositiveButton;
    int32_t altNegativeButton;
    int32_t joyNum;
    int32_t type;
    float value;
    float rawValue;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    core::string descriptiveName;
    core::string descriptiveNegativeName;

private:
    void UpdateJoystick(const InputManager& input);
    void UpdateMouse(const InputManager& input);
    void UpdateKeys(const InputManager& input, float deltaTime);

    core::string m_Name;
    uint32_t m_NameHash;
    static uint32_t s_NameGeneration;
};
