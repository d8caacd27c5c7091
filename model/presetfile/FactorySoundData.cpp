/*
 * Resets the model, then copies the default program's music and outputs into each user program,
 * leaving the names alone.
 */
#include "model/presetfile/FactorySoundData.h"

#include "model/ParameterModel.h"

void ApplyFactorySoundData()
{
    InitParameterModel();
    for (ProgramBlock& p : g_UserPrograms) {
        p.music = g_DefaultProgram.music;
        for (int ch = 0; ch < kOutputCount; ++ch)
            p.outputs[ch] = g_DefaultProgram.outputs[ch];
    }
}
