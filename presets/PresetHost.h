#pragma once
// What the file menu, the stored-program panel and the data lock ask of the main window.
// The main window implements it; pages never include app/. Tests install a fake.

class PresetHost {
public:
    virtual ~PresetHost() = default;
    // Ignores the unit's status replies for ms milliseconds.
    virtual void HoldStatusUpdate(int ms) = 0;
    // Redraws the pages from the model; channelOnly redraws only the current channel.
    virtual void RefreshFromModel(bool channelOnly) = 0;
    virtual void ResetLinks() = 0;
    // Shows the live program's name.
    virtual void ShowCurEffName() = 0;

    static PresetHost* instance() { return s_instance; }
    static void setInstance(PresetHost* host) { s_instance = host; }

private:
    static inline PresetHost* s_instance = nullptr;
};
