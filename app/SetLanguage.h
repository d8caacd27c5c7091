#pragma once
// The process-wide language switch: owns the one translator and announces changes.
#include <QObject>
#include <QTranslator>

class SetLanguage : public QObject {
    Q_OBJECT
public:
    // The one instance, created on the first call and never destroyed.
    static SetLanguage* GetInstance();

    // 1 English, 3 Japanese: load and install that translation; 2 Chinese or any other
    // value: remove the translator. Emits LanguageChaned() after every effective change;
    // a translation that does not load changes nothing but removes the translator.
    void ChangeLanguage(int lang);

    // Language in force as far as the switch knows; 0 until the first change.
    int Current() const { return m_Current; }
    // Resource path of a language's translation, empty for the source language.
    static QString TranslationFile(int lang);

signals:
    void LanguageChaned();

private:
    SetLanguage() = default;

    QTranslator m_Translator;
    int m_Current = 0;
};
