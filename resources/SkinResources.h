#pragma once
// The built-in resource tree (style sheets and skin pictures) lives in a static library;
// call this once before the first ":/Theme/..." path is used.

void InitSkinResources();
