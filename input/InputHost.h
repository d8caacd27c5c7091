#pragma once
// What the input source bar and the mixer dialogs ask of the main window.
// The main window implements it; pages never include app/. Tests install a fake.

class InputHost {
public:
    virtual ~InputHost() = default;
    // Ignores the unit's status replies for ms milliseconds.
    virtual void HoldStatusUpdate(int ms) = 0;
    virtual void RefreshAudioMix() = 0;

    static InputHost* instance() { return s_instance; }
    static void setInstance(InputHost* host) { s_instance = host; }

private:
    static inline InputHost* s_instance = nullptr;
};
