#pragma once
// Shared set-up of the language and dialog tests.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"

// Settings in a private folder, so tests never touch the user's.
inline void UseTestSettings(const QTemporaryDir& dir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// Resources registered and the skin applied at the given scale.
inline void UseSkinAtScale(float scale)
{
    InitAppResources();
    g_UiScale = scale;
    ThemeLoader(0);
}

// Interface language as the options menu sets it: g_Language and the translator.
class LanguageScope {
public:
    explicit LanguageScope(int lang)
    {
        g_Language = lang;
        const QString file = lang == 1 ? QStringLiteral(":/Language/QT_English.qm")
                           : lang == 3 ? QStringLiteral(":/Language/QT_Japanese.qm") : QString();
        if (!file.isEmpty() && m_Translator.load(file))
            QCoreApplication::installTranslator(&m_Translator);
    }
    ~LanguageScope()
    {
        QCoreApplication::removeTranslator(&m_Translator);
        g_Language = 2;
    }

private:
    QTranslator m_Translator;
};
