#pragma once
// What the time-alignment pages ask of the main window.
// The main window implements it; pages never include app/. Tests install a fake.

class DelayHost {
public:
    virtual ~DelayHost() = default;
    virtual void SelectOutputChannel(int channel) = 0;

    static DelayHost* instance() { return s_instance; }
    static void setInstance(DelayHost* host) { s_instance = host; }

private:
    static inline DelayHost* s_instance = nullptr;
};
