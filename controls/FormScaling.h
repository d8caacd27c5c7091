#pragma once
// Scaling of windows built from designer forms: every descendant widget gets its form
// geometry times g_UiScale, each value truncated to whole pixels.
class QPushButton;
class QWidget;

// Every descendant of root (recursively) gets the fixed size (trunc(w*s), trunc(h*s)) and
// the position (trunc(x*s), trunc(y*s)) of its geometry at the time of the call.
void ScaleDescendantsFixed(QWidget* root);
// As above, but the descendants are only resized, not fixed.
void ScaleDescendants(QWidget* root);
// Every descendant of root that a layout places keeps the minimum and maximum sizes its
// form gave it times g_UiScale (each side truncated; no limit stays no limit); one placed
// by its geometry only has the limit relaxed that would hold its scaled geometry back.
// Called right after a form's set-up, before the code sets sizes of its own, so that the
// form's limits grow and shrink with the window as its geometry does.
void ScaleFormLimits(QWidget* root);
// A push button narrower than its text needs (with the style's padding) gets the width
// it needs, fixed; a wide enough one keeps its width. True when it grew.
bool WidenToText(QPushButton* button);
