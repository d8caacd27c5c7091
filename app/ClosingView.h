#pragma once
// What closing shows, implemented by the main window: the wait overlay over a long drain
// (the window comes back from its fade under it) and the notice of what closing has to tell,
// a message that closes itself and is shown even though the program is closing.
#include <QString>

class ClosingView {
public:
    virtual ~ClosingView() = default;
    virtual bool OverlayVisible() const = 0;
    // Shown at step 0 of `maximum`.
    virtual void ShowOverlay(int maximum) = 0;
    virtual void SetOverlayStep(int step, int maximum) = 0;
    virtual void HideOverlay() = 0;
    virtual void ShowClosingNotice(const QString& text, int kind) = 0;
};
