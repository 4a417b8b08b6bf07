#pragma once
// The one registered object of a persistent class, kept in the class's static block so the collector
// sees it: registered at wake-up, read by the class-wide getter, let go at shutdown. The class's
// record declares it.
#include "Game/Scripts/Common/GameText.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"

template <class T> struct SingleInstance
{
    static void Declare(KestromClass* klass) { Field() = AddManagedStaticField<KestromObject*>(klass, "s_Instance"); }
    static KestromObject*& Slot()
    {
        ManagedClassOf<T>();
        return ManagedStatic<KestromObject*>(Field());
    }
    // The registered object while its engine object lives (a destroyed one counts as none).
    static T* Live()
    {
        auto* registered = static_cast<T*>(Slot());
        return OrvixEngine::Object::op_Implicit(registered) ? registered : nullptr;
    }
    static void Clear()
    {
        if (Field() != nullptr)
            ManagedStatic<KestromObject*>(Field()) = nullptr;
    }
    // The registered object, or null with the error logged.
    static T* LiveOrLog(const char* missingError)
    {
        T* live = Live();
        if (live == nullptr)
            GameText::LogError(missingError);
        return live;
    }
    // The wake-up of a persistent panel: the first registers, a later one logs the error and
    // removes itself; either way the object is kept across scene loads and hidden.
    static void WakePersistentHidden(T* self, const char* duplicateError)
    {
        if (Live() == nullptr)
            Slot() = self;
        else
        {
            GameText::LogError(duplicateError);
            OrvixEngine::Object::Destroy(self->get_gameObject());
        }
        OrvixEngine::Object::DontDestroyOnLoad(self->get_gameObject());
        self->get_gameObject()->SetActive(false);
    }

private:
    static KestromField*& Field()
    {
        static KestromField* s_Field = nullptr;
        return s_Field;
    }
};
