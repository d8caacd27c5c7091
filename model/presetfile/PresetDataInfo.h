/*
 * Holds the data information block as plain values, text apart from three integers, and compares
 * two blocks field by field. A field added here must also join operator==, or a difference in it
 * goes unnoticed.
 */
#pragma once
// The data information block of a preset file header.
#include <cstdint>

#include <QString>

struct PresetDataInfo {
    QString androidVersion;
    QString carBrand;
    QString carType;
    QString effBriefing;
    QString encryptionBool;
    // The integers need their explicit zero, since unlike QString they have no constructor that
    // gives them a value.
    int32_t encryptionByte = 0;
    QString groupName;
    int32_t groupNum = 0;
    int32_t headData = 0;
    QString iosVersion;
    QString jsonVersion;
    QString machineType;
    QString mcuVersion;
    QString pcVersion;
    QString uploadTime;
    QString userInfo;
    QString userMailbox;
    QString userName;
    QString userTel;

    // The upload time counts too, so two blocks that differ only in it are unequal.
    bool operator==(const PresetDataInfo& o) const
    {
        return androidVersion == o.androidVersion && carBrand == o.carBrand
            && carType == o.carType && effBriefing == o.effBriefing
            && encryptionBool == o.encryptionBool && encryptionByte == o.encryptionByte
            && groupName == o.groupName && groupNum == o.groupNum && headData == o.headData
            && iosVersion == o.iosVersion && jsonVersion == o.jsonVersion
            && machineType == o.machineType && mcuVersion == o.mcuVersion
            && pcVersion == o.pcVersion && uploadTime == o.uploadTime && userInfo == o.userInfo
            && userMailbox == o.userMailbox && userName == o.userName && userTel == o.userTel;
    }
    bool operator!=(const PresetDataInfo& o) const { return !(*this == o); }
};
