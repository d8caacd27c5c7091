#pragma once
// The interface language as the options menu sets it, and a named child looked up with a
// warning when it is missing.
#include <QWidget>

#include "app/SetLanguage.h"
#include "model/ParameterModel.h"

inline void UseLanguage(int lang)
{
    g_Language = lang;
    SetLanguage::GetInstance()->ChangeLanguage(lang);
}

template <typename T = QWidget>
T* Find(const QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}
