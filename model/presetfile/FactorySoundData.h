#pragma once
// The factory model that the built-in default sound data holds.

// Resets the whole model with InitParameterModel and gives each stored program the factory
// program body under its factory name, so that a factory restore never stores empty programs.
void ApplyFactorySoundData();
