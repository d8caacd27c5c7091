#pragma once
// Brings what a preset file holds into the ranges the editors keep (ValueRanges.h), before
// the model takes it, and names each value it corrected as the window shows it.
#include <cstdint>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "model/ParameterModel.h"

class PresetRanges {
    Q_DECLARE_TR_FUNCTIONS(PresetRanges)
public:
    // Bytes 0..39 of the system records; one line per corrected value.
    static QStringList FixSystem(uint8_t* system);
    // The output records of a program, with the gain range of each output's speaker type
    // (six bytes); program 0 is the live program, 1..6 a stored one.
    static QStringList FixProgram(ProgramBlock& program, int index, const uint8_t* speakerTypes);
    // The one notice for the lines of a load.
    static QString Notice(const QStringList& corrections);
};
