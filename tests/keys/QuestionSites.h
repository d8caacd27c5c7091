#pragma once
// Where the program's sources ask a question: every call of the message functions whose
// button mode gives more than one answer, with the text it shows and whether only a click
// answers it. A call that cannot be told (a button mode or a text that is not written at
// the call, Qt's own question box) is returned with the reason, so that no question hides.
#include <QList>
#include <QString>
#include <QStringList>

struct QuestionSite {
    QString file; // relative to the root: "app/MXQ736Eq.cpp"
    int line = 0;
    QString text; // the first tr() text of the message
    int mode = -1;
    bool byClick = false; // asked through PresentClickOnlyQuestion
    QString problem;      // why the call cannot be told; empty when it can
};

class QuestionSites {
public:
    // The questions (and the calls that cannot be told) of every source and header of the
    // program folders below root; the message machinery itself is left out.
    static QList<QuestionSite> Find(const QString& root);

    // The same for one file's text.
    static QList<QuestionSite> FindInText(const QString& file, const QString& text);

    // Modes with more than one button to answer by.
    static bool IsQuestionMode(int mode);

    // The text with comments blanked out (line breaks kept), string literals untouched.
    static QString WithoutComments(const QString& text);
};
