/*
 * Switches the interface language by swapping two translators, one for the program's texts and one
 * for Qt's own. ChangeLanguage drives the swap; static lookups map a language number to a file or
 * catalogue name, and an empty name means nothing is installed.
 */
#include "app/SetLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {
QString g_QtTranslationsOverride;
}

SetLanguage* SetLanguage::GetInstance()
{
    static SetLanguage* instance = new SetLanguage;
    return instance;
}

QString SetLanguage::TranslationFile(int lang)
{
    if (lang == 1)
        return QStringLiteral(":/Language/QT_English.qm");
    if (lang == 3)
        return QStringLiteral(":/Language/QT_Japanese.qm");
    return QString();
}

QString SetLanguage::QtTranslationName(int lang)
{
    if (lang == 2)
        return QStringLiteral("qtbase_zh_CN");
    if (lang == 3)
        return QStringLiteral("qtbase_ja");
    return QString();
}

QString SetLanguage::QtTranslationsPath()
{
    if (!g_QtTranslationsOverride.isEmpty())
        return g_QtTranslationsOverride;
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

void SetLanguage::SetQtTranslationsPathOverride(const QString& path) { g_QtTranslationsOverride = path; }

void SetLanguage::UseQtTranslation(int lang)
{
    // Removed even when no catalogue follows: going from 3 to 1 must drop the Japanese texts.
    QCoreApplication::removeTranslator(&m_QtTranslator);
    const QString name = QtTranslationName(lang);
    if (!name.isEmpty() && m_QtTranslator.load(name, QtTranslationsPath()))
        QCoreApplication::installTranslator(&m_QtTranslator);
}

void SetLanguage::ChangeLanguage(int lang)
{
    if (lang == m_Current)
        return;
    QCoreApplication::removeTranslator(&m_Translator);
    const QString file = TranslationFile(lang);
    if (!file.isEmpty()) {
        // Leaving before m_Current is set lets a later call with the same number try again.
        if (!m_Translator.load(file, QString(), QString(), QString()))
            return;
        QCoreApplication::installTranslator(&m_Translator);
    }
    UseQtTranslation(lang);
    // Set before the signal, so slots that read Current() get the new language.
    m_Current = lang;
    emit LanguageChaned();
}
