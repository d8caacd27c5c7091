#include "app/SetLanguage.h"

#include <QCoreApplication>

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

void SetLanguage::ChangeLanguage(int lang)
{
    if (lang == m_Current)
        return;
    QCoreApplication::removeTranslator(&m_Translator);
    const QString file = TranslationFile(lang);
    if (!file.isEmpty()) {
        if (!m_Translator.load(file, QString(), QString(), QString()))
            return;
        QCoreApplication::installTranslator(&m_Translator);
    }
    m_Current = lang;
    emit LanguageChaned();
}
