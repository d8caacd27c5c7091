// The main window and every dialog at the scales of 96 to 192 dpi: each control inside
// the widget it sits on, menu icons and Qt's file chooser grown with the rest.
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

#include "app/AboutDlg.h"
#include "app/LoadDisplayDlg.h"
#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "channels/OutEQControls.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "delay/DelayDlg.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/InputSourceDlg.h"
#include "input/DefaultSourceDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "model/TextHelpers.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "tests/shell/MainWindowCase.h"
#include "tests/support/Screenshots.h"
#include "tests/support/WidgetBounds.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

const float kScales[] = {1.0f, 1.15f, 1.25f, 1.48f, 1.5f, 1.75f};
const int kLanguages[] = {2, 1, 3};

const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

using Factory = std::function<QWidget*()>;

const std::map<QString, Factory>& Dialogs()
{
    static const std::map<QString, Factory> dialogs = {
        {"about box", [] { return new AboutDlg; }},
        {"message", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgInfo, 1, 0); }},
        {"wait dialog", [] { return new LoadDisplayDlg; }},
        {"time alignment", [] { return new DelayDlg; }},
        {"link dialog", [] { return new Msg_LinkCH_Dlg; }},
        {"advanced effects", [] { return new AdvDlg; }},
        {"mixer", [] { return new AudioMix; }},
        {"mix matrix", [] { return new AudioSetDlg; }},
        {"start-up source", [] { return new DefaultSourceDlg; }},
        {"power-off delay", [] { return new DelayOFFDlg; }},
        {"mixer input", [] { return new MixInputDlg; }},
        {"data lock", [] { return new EncryPwd_Dlg; }},
        {"stored programs", [] { return new MCUPreset_Load_Save_Dlg; }},
        {"preset name", [] { return new SaveDlg; }},
        {"firmware", [] { return new UpgradeDlg; }},
        {"firmware progress", [] { return new UpgradeProcessDlg; }},
    };
    return dialogs;
}

// Windows whose title depends on how they are opened.
const std::map<QString, Factory>& MoreWindows()
{
    static const std::map<QString, Factory> windows = {
        {"message warning", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgWarning, 1, 0); }},
        {"message error", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgError, 1, 0); }},
        {"message upgrade failed", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUpgradeFailed, 1, 0); }},
        {"message upgrade done", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUpgradeDone, 1, 0); }},
        {"message unplugged", [] { return new QMsgBox(nullptr, QStringLiteral("?"), MsgUsbClosed, 1, 0); }},
        {"stored programs recall",
         [] {
             auto* dialog = new MCUPreset_Load_Save_Dlg;
             dialog->SetMode(true);
             return dialog;
         }},
        {"stored programs store",
         [] {
             auto* dialog = new MCUPreset_Load_Save_Dlg;
             dialog->SetMode(false);
             return dialog;
         }},
        {"preset name slot 6",
         [] {
             auto* dialog = new SaveDlg;
             dialog->SetSlot(6);
             return dialog;
         }},
    };
    return windows;
}

} // namespace

class tst_ScaledWindows : public QObject, private MainWindowCase {
    Q_OBJECT

    // One main window per scale and language: the dialogs reach the program through it.
    std::unique_ptr<MXQ736> window;
    float windowScale = 0.0f;
    int windowLanguage = 0;

    MXQ736& WindowAt(float scale, int lang)
    {
        if (!window || windowScale != scale || windowLanguage != lang) {
            window.reset();
            UseScale(scale);
            UseLanguage(lang);
            window = std::make_unique<MXQ736>();
            window->show();
            windowScale = scale;
            windowLanguage = lang;
        }
        return *window;
    }

private slots:
    void initTestCase() { StartCase(); }
    void init()
    {
        fixture->presenter.clear();
        g_DataLocked = 0;
        g_UsbLinked = false;
    }
    void cleanupTestCase()
    {
        window.reset();
        EndCase();
        g_UiScale = 1.0f;
    }

    void controlsInsideParents_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");
        for (float scale : kScales) {
            for (int lang : kLanguages) {
                QTest::addRow("%.2f %s main window", double(scale), LanguageName(lang)) << scale << lang << "";
                for (const auto& dialog : Dialogs())
                    QTest::addRow("%.2f %s %s", double(scale), LanguageName(lang), qPrintable(dialog.first))
                        << scale << lang << dialog.first;
            }
        }
    }

    void controlsInsideParents()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(QString, name);
        MXQ736& main = WindowAt(scale, lang);
        QWidget* shown = &main;
        std::unique_ptr<QWidget> dialog;
        if (!name.isEmpty()) {
            dialog.reset(Dialogs().at(name)());
            shown = dialog.get();
            shown->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The graph is set up again once the window has its size.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QStringList outside = ControlsOutsideParents(shown);
        for (const QString& entry : outside)
            qWarning("%s", qPrintable(entry));
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1 controls outside").arg(outside.size())));
    }

    void bandCaptions_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        for (float scale : kScales)
            for (int lang : kLanguages)
                QTest::addRow("%.2f %s", double(scale), LanguageName(lang)) << scale << lang;
    }

    // The captions left of the band rows stand in line with the rows' controls, and their
    // texts keep off the panel's left edge.
    void bandCaptions()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        MXQ736& main = WindowAt(scale, lang);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QWidget* panel = Find(main, "QMainEQ_Widget");
        const QWidget* row = Find(main, "QMainEQ_Child")->findChild<OutEQControls*>();
        QVERIFY(panel && row);
        const struct {
            const char* caption;
            const char* control;
        } pairs[] = {{"EQ_Number_Title", "QLabel_EQ_Number"},
                     {"EQ_Freq_Title", "QSpin_Freq"},
                     {"EQ_Q_Title", "QSpin_EQBW"},
                     {"EQ_dB_Title", "QSpin_EQDB"},
                     {"EQ_Bypass_Title", "QB_ByPass"}};
        const int tolerance = qMax(2, ScaleTrunc(2));
        for (const auto& pair : pairs) {
            const auto* caption = Find<QLabel>(main, pair.caption);
            const QWidget* control = Find(*row, pair.control);
            QVERIFY(caption && control);
            const int captionMiddle = caption->mapTo(panel, caption->rect().center()).y();
            const int controlMiddle = control->mapTo(panel, control->rect().center()).y();
            QVERIFY2(qAbs(captionMiddle - controlMiddle) <= tolerance,
                     qPrintable(QStringLiteral("%1 at %2, its row at %3").arg(pair.caption).arg(captionMiddle).arg(controlMiddle)));
            const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
            const QRect contents = caption->contentsRect();
            const int textLeft = caption->mapTo(panel, QPoint(contents.x() + contents.width() - textWidth, 0)).x();
            QVERIFY2(textLeft >= ScaleTrunc(6), qPrintable(QStringLiteral("%1 text at x %2").arg(pair.caption).arg(textLeft)));
        }
    }

    // The graph and the band rows keep their place through what lays the window out again:
    // a language switch, and a maximise and restore.
    void layoutHoldsThroughRelayouts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("language switch") << "language";
        QTest::newRow("maximise and restore") << "maximise";
    }

    void layoutHoldsThroughRelayouts()
    {
        QFETCH(QString, change);
        window.reset();
        windowScale = 0.0f;
        UseScale(1.0f);
        UseLanguage(1);
        MXQ736 main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QWidget* graph = Find(main, "QOutputEQ_Map");
        const QWidget* row = Find(main, "QMainEQ_Child")->findChild<OutEQControls*>();
        QVERIFY(graph && row);
        const QRect graphBefore = graph->geometry();
        const int rowHeight = row->height();
        if (change == QLatin1String("language")) {
            for (int lang : {2, 3, 1})
                UseLanguage(lang);
        } else {
            main.showMaximized();
            QTRY_VERIFY_WITH_TIMEOUT(main.isMaximized(), 10000);
            QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
            main.showNormal();
            QTRY_VERIFY_WITH_TIMEOUT(!main.isMaximized(), 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(graph->geometry(), graphBefore, 10000);
        QCOMPARE(row->height(), rowHeight);
    }

    void menuIcons_data()
    {
        QTest::addColumn<float>("scale");
        for (float scale : kScales)
            QTest::addRow("%.2f", double(scale)) << scale;
    }

    // The icons of the File and Option menus, and the room the menus give them, are 16 px
    // times the scale.
    void menuIcons()
    {
        QFETCH(float, scale);
        MXQ736& main = WindowAt(scale, 2);
        const int side = ScaleTrunc(16);
        int icons = 0;
        for (const QMenu* menu : main.findChildren<QMenu*>()) {
            QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), side);
            for (const QAction* action : menu->actions()) {
                if (action->icon().isNull())
                    continue;
                ++icons;
                QVERIFY2(action->icon().actualSize(QSize(side, side)) == QSize(side, side),
                         qPrintable(action->text()));
            }
        }
        QVERIFY(icons >= 6);
    }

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

    void fileChooser_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("folders");
        QTest::addColumn<bool>("save");
        for (float scale : kScales) {
            for (int lang : kLanguages) {
                for (int folders : {0, 300}) {
                    for (bool save : {false, true})
                        QTest::addRow("%.2f %s %d folders %s", double(scale), LanguageName(lang), folders,
                                      save ? "save" : "open")
                            << scale << lang << folders << save;
                }
            }
        }
    }

    // The program's presenter opens Qt's chooser 800 x 540 times the scale, within the
    // screen, with its columns in view whether the list needs a vertical scroll bar or not,
    // and the size, type and date columns as wide as what they show. The folder shown is
    // the test's own: a preset file alone, or with enough folders for a scroll bar.
    void fileChooser()
    {
        QFETCH(float, scale);
        QFETCH(int, lang);
        QFETCH(int, folders);
        QFETCH(bool, save);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int i = 0; i < folders; ++i)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder%1").arg(i, 3, 10, QLatin1Char('0'))));
        QFile preset(dir.filePath(QStringLiteral("preset.jssh")));
        QVERIFY(preset.open(QIODevice::WriteOnly));
        preset.close();
        const int entries = folders + 1;
        MXQ736& main = WindowAt(scale, lang);
        QSize seen;
        QStringList outside;
        QString layout;
        QStringList cut;
        bool settled = false;
        QString before;
        QElapsedTimer waited;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view = chooser ? chooser->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            auto* model = chooser ? chooser->findChild<QFileSystemModel*>() : nullptr;
            if (!chooser || !chooser->isVisible() || !view || !model)
                return;
            if (!waited.isValid())
                waited.start();
            // Loaded: every entry is in the list (the model's directoryLoaded may come
            // before this can connect to it). Laid out: the scroll bar shows as the list
            // needs, and the columns stayed as they were since the last look.
            const int rows = model->rowCount(view->rootIndex());
            const bool needsBar = view->verticalScrollBar()->maximum() > 0;
            const QHeaderView* header = view->header();
            layout = QStringLiteral("%1 rows, scroll bar %2, columns %3 wide in a view %4 wide")
                         .arg(rows)
                         .arg(view->verticalScrollBar()->isVisible())
                         .arg(header->length())
                         .arg(view->viewport()->width());
            settled = rows == entries && view->verticalScrollBar()->isVisible() == needsBar
                      && needsBar == (folders > 0) && layout == before;
            before = layout;
            if (!settled && waited.elapsed() < 20000)
                return;
            poll.stop();
            seen = chooser->size();
            outside = ControlsOutsideParents(chooser);
            if (header->length() > view->viewport()->width())
                cut.append(layout);
            for (int column = 1; column < header->count(); ++column) {
                const auto* items = static_cast<const QAbstractItemView*>(view);
                const int needs = qMax(items->sizeHintForColumn(column), header->sectionSizeHint(column));
                if (header->sectionSize(column) < needs)
                    cut.append(QStringLiteral("column %1: %2 of %3").arg(column).arg(header->sectionSize(column)).arg(needs));
            }
            chooser->reject();
        });
        poll.start();
        MsgBoxPresenter presenter;
        const QString filter = QStringLiteral("Config Files (*.jssh)");
        const QString chosen = save ? presenter.saveFileName(&main, QStringLiteral("?"), dir.path(), filter)
                                    : presenter.openFileName(&main, QStringLiteral("?"), dir.path(), filter);
        QVERIFY(chosen.isEmpty());
        QVERIFY2(settled, qPrintable(layout));
        const QSize area = main.screen()->availableGeometry().size();
        QCOMPARE(seen, QSize(ScaleTrunc(800), ScaleTrunc(540)).boundedTo(area));
        VERIFY_NONE(outside);
        VERIFY_NONE(cut);
    }
};

QTEST_MAIN(tst_ScaledWindows)
#include "tst_ScaledWindows.moc"
