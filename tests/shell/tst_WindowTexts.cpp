// The texts of the program's windows: no window title holds a line break (a title bar
// shows it as a box glyph), and no style sheet the program sets declares a pixel font
// size that is not whole (Qt ignores it and falls back to the application's font).
#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "app/MsgBoxPresenter.h"
#include "model/TextHelpers.h"
#include "tests/shell/MainWindowCase.h"
#include "tests/shell/ProgramWindows.h"
#include "tests/support/Screenshots.h"

using namespace programwindows;

class tst_WindowTexts : public QObject, private ScaledWindowCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartRow(); }
    void cleanupTestCase() { EndScaledCase(); }

    void windowTitlesOnOneLine_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");
        QStringList names{QStringLiteral("main window")};
        for (const auto& dialog : Dialogs())
            names.append(dialog.first);
        for (const auto& window : MoreWindows())
            names.append(window.first);
        for (int lang : kLanguages)
            for (const QString& name : names)
                QTest::addRow("%s %s", LanguageName(lang), qPrintable(name)) << lang << name;
    }

    // No window title holds a line break: the title bar shows it as a box glyph. Every
    // window alive is looked at once the one of the row is up.
    void windowTitlesOnOneLine()
    {
        QFETCH(int, lang);
        QFETCH(QString, name);
        MXQ736& main = WindowAt(1.0f, lang);
        std::unique_ptr<QWidget> dialog;
        if (Dialogs().count(name))
            dialog.reset(Dialogs().at(name)());
        else if (MoreWindows().count(name))
            dialog.reset(MoreWindows().at(name)());
        if (dialog)
            dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog ? dialog.get() : &main));
        QStringList broken;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle().contains(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"))))
                broken.append(QStringLiteral("%1: %2").arg(window->objectName(), window->windowTitle()));
        }
        VERIFY_NONE(broken);
    }

    void chooserTitlesOnOneLine_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("caption");
        // The captions the program opens choosers with; any other with a line break.
        const QStringList captions[] = {
            {QStringLiteral("UpgradeDlg"), QStringLiteral("请选择固件文件")},
            {QStringLiteral("PresetFileBtn"), QStringLiteral("加载电脑上场景文件")},
            {QStringLiteral("PresetFileBtn"), QStringLiteral("加载整机场景")},
            {QStringLiteral("PresetFileBtn"), QStringLiteral("另存为电脑上场景文件")},
            {QStringLiteral("PresetFileBtn"), QStringLiteral("保存整机场景")},
            {QString(), QStringLiteral("two\nlines\r\nor three")},
        };
        for (int lang : kLanguages)
            for (const QStringList& caption : captions)
                QTest::addRow("%s %s %s", LanguageName(lang), qPrintable(caption[0]),
                              qPrintable(QString(caption[1]).replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral("|"))))
                    << lang << caption[0] << caption[1];
    }

    // Qt's chooser takes its caption as its window title.
    void chooserTitlesOnOneLine()
    {
        QFETCH(int, lang);
        QFETCH(QString, context);
        QFETCH(QString, caption);
        MXQ736& main = WindowAt(1.0f, lang);
        const QString text = context.isEmpty() ? caption
                                               : QCoreApplication::translate(qPrintable(context), qPrintable(caption));
        QString title;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser || !chooser->isVisible())
                return;
            poll.stop();
            title = chooser->windowTitle();
            chooser->reject();
        });
        poll.start();
        QTemporaryDir dir;
        MsgBoxPresenter presenter;
        QVERIFY(presenter.openFileName(&main, text, dir.path(), QStringLiteral("files(*.bin)")).isEmpty());
        QVERIFY(!title.isEmpty());
        QVERIFY2(!title.contains(QLatin1Char('\n')) && !title.contains(QLatin1Char('\r')), qPrintable(title));
        QCOMPARE(title, SingleLineTitle(text));
    }

    void noFractionalFontSizes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        for (float scale : {0.98f, 1.15f, 1.48f, 1.75f})
            for (int lang : kLanguages)
                QTest::addRow("%.2f %s", double(scale), LanguageName(lang)) << scale << lang;
    }

    // No style sheet the program sets (the application's, or any widget's of the main
    // window, its menus and every dialog) declares a pixel font size that is not whole,
    // which Qt ignores; and where a widget's own sheet declares one, the widget has it.
    void noFractionalFontSizes()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        MXQ736& main = WindowAt(scale, lang);
        static const QRegularExpression size(QStringLiteral("font-size\\s*:\\s*([-+0-9.eE]+)\\s*px"));
        QStringList faults;
        const auto look = [&faults](const QString& where, const QString& sheet) {
            for (auto it = size.globalMatch(sheet); it.hasNext();) {
                const QString value = it.next().captured(1);
                bool whole = false;
                value.toInt(&whole);
                if (!whole)
                    faults.append(QStringLiteral("%1: %2px").arg(where, value));
            }
        };
        look(QStringLiteral("application"), qApp->styleSheet());
        std::vector<std::unique_ptr<QWidget>> dialogs;
        QList<QWidget*> roots{&main};
        for (const auto& dialog : Dialogs()) {
            dialogs.emplace_back(dialog.second());
            roots.append(dialogs.back().get());
        }
        for (const auto& window : MoreWindows()) {
            dialogs.emplace_back(window.second());
            roots.append(dialogs.back().get());
        }
        int sheets = 0;
        for (QWidget* root : roots) {
            QList<QWidget*> widgets = root->findChildren<QWidget*>();
            widgets.prepend(root);
            for (QWidget* widget : widgets) {
                const QString sheet = widget->styleSheet();
                if (sheet.isEmpty())
                    continue;
                ++sheets;
                const QString where = QStringLiteral("%1 %2 (%3)").arg(root->objectName(), widget->objectName(),
                                                                        widget->metaObject()->className());
                look(where, sheet);
                // A sheet that declares one size (no states) sets it on the widget.
                const QRegularExpressionMatch one = size.match(sheet);
                if (one.hasMatch() && !sheet.contains(QLatin1Char(':') + QStringLiteral("hover"))
                    && sheet.count(QStringLiteral("font-size")) == 1) {
                    widget->ensurePolished();
                    bool whole = false;
                    const int px = one.captured(1).toInt(&whole);
                    if (whole && widget->font().pixelSize() != px)
                        faults.append(QStringLiteral("%1: %2px in effect, %3px set").arg(where).arg(widget->font().pixelSize()).arg(px));
                }
            }
        }
        QVERIFY(sheets > 20);
        VERIFY_NONE(faults);
    }
};

QTEST_MAIN(tst_WindowTexts)
#include "tst_WindowTexts.moc"
