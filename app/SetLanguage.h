#pragma once
// The process-wide language switch: owns the program's translator and the one for Qt's own
// texts (file choosers, standard buttons), and announces changes.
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
    // Qt's own texts follow every effective change (UseQtTranslation).
    void ChangeLanguage(int lang);
    // Qt's own texts in the language: Chinese and Japanese from Qt's catalogues, the
    // others in English. A catalogue that is missing leaves Qt's English texts.
    void UseQtTranslation(int lang);

    // Language in force as far as the switch knows; 0 until the first change.
    int Current() const { return m_Current; }
    // Resource path of a language's translation, empty for the source language.
    static QString TranslationFile(int lang);
    // Qt's catalogue for a language ("qtbase_zh_CN", "qtbase_ja"), empty for English.
    static QString QtTranslationName(int lang);
    // The folder of Qt's catalogues: Qt's own, or the override (tests; empty restores it).
    static QString QtTranslationsPath();
    static void SetQtTranslationsPathOverride(const QString& path);

signals:
    void LanguageChaned();

private:
    SetLanguage() = default;

    QTranslator m_Translator;
    QTranslator m_QtTranslator;
    int m_Current = 0;
};
