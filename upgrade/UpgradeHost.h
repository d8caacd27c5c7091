#pragma once
// What the firmware dialog asks of the main window.
// The main window implements it; pages never include app/. Tests install a fake.

class UpgradeHost {
public:
    virtual ~UpgradeHost() = default;
    // Ends the normal link to the unit before an upgrade searches for units, once what the
    // unit lacks has gone out; false when the program closes instead.
    virtual bool EndNormalLink() = 0;
    // The upgrade asked for with the OK ended before it started (no unit, no choice).
    virtual void UpgradeNotStarted() {}

    static UpgradeHost* instance() { return s_instance; }
    static void setInstance(UpgradeHost* host) { s_instance = host; }

private:
    static inline UpgradeHost* s_instance = nullptr;
};
