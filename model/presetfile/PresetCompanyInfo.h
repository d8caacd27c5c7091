/*
 * Holds one company block as text values and compares two blocks field by field. A field added
 * here must also join operator==, or a difference in it goes unnoticed.
 */
#pragma once
// The texts of one company block of a preset file header.
#include <QString>

struct PresetCompanyInfo {
    QString brand;
    QString briefingEn;
    QString briefingZh;
    QString contacts;
    QString name;
    QString qq;
    QString tel;
    QString web;
    QString weixin;

    bool operator==(const PresetCompanyInfo& o) const
    {
        return brand == o.brand && briefingEn == o.briefingEn && briefingZh == o.briefingZh
            && contacts == o.contacts && name == o.name && qq == o.qq && tel == o.tel
            && web == o.web && weixin == o.weixin;
    }
    bool operator!=(const PresetCompanyInfo& o) const { return !(*this == o); }
};
