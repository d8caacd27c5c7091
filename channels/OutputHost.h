#pragma once
// What the output-channel pages ask of the main window.
// The main window implements it; pages never include app/. Tests install a fake.

class OutputHost {
public:
    virtual ~OutputHost() = default;
    // Ignores the unit's status replies for ms milliseconds.
    virtual void HoldStatusUpdate(int ms) = 0;
    virtual void SelectOutputChannel(int channel) = 0;
    // Redraws the pages from the model; channelOnly redraws only the current channel.
    virtual void RefreshFromModel(bool channelOnly) = 0;
    virtual void RefreshStrip(int channel) = 0;
    // Remembers the crossover frequencies of a channel for its on/off switches.
    virtual void RememberFreqs(int channel) = 0;
    virtual void RefreshGainForm() = 0;

    // The speaker layout picture of the main page.
    virtual void SpeakerSelectChannel(int channel) = 0;
    virtual void SpeakerRebuildButtons() = 0;
    virtual void SpeakerRefreshMuteState() = 0;

    // The time-alignment window: whether it is open, and its refreshes (nothing while
    // it is shut).
    virtual bool DelayDlgOpen() const = 0;
    virtual void DelayRebuildSpeakerButtons() = 0;
    virtual void DelayRefreshMuteState() = 0;
    virtual void DelayRefreshGainPhaseForm(int channel) = 0;

    static OutputHost* instance() { return s_instance; }
    static void setInstance(OutputHost* host) { s_instance = host; }

private:
    static inline OutputHost* s_instance = nullptr;
};
