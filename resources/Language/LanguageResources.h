#pragma once
// The built-in translations ":/Language/QT_English.qm" and ":/Language/QT_Japanese.qm" live in
// a static library; call this once before the translator loads them.

void InitLanguageResources();
