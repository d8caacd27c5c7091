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

#include "app/MsgBoxPresenter.h"
#include "channels/OutEQControls.h"
#include "tests/shell/MainWindowCase.h"
#include "tests/shell/ProgramWindows.h"
#include "tests/support/Screenshots.h"
#include "tests/support/WidgetBounds.h"

namespace {

// Lays the program's windows out at six scales, mostly in each language as well, and measures the
// result. The _data methods cross the scales with languages, dialogs or folder counts. The tests
// then take the main window from WindowAt, wait for it to be exposed where its geometry counts,
// and compare positions and sizes with values scaled by ScaleTrunc. layoutHoldsThroughRelayouts
// builds a window of its own instead, and fileChooser measures from a timer, because the call that
// opens the chooser blocks until it is closed.
const float kScales[] = {1.0f, 1.15f, 1.25f, 1.48f, 1.5f, 1.75f};
using namespace programwindows;

} // namespace

// QObject has to stay the first base class, as moc requires. The private base brings the window,
// windowScale and WindowAt that the tests share.
class tst_ScaledWindows : public QObject, private ScaledWindowCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    // QtTest calls this before each data row, not once for a whole test function.
    void init() { StartRow(); }
    void cleanupTestCase() { EndScaledCase(); }

    // An empty name stands for the main window; the other names are keys of Dialogs().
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
        // The main window is fetched for a dialog row too, before the dialog is built.
        MXQ736& main = WindowAt(scale, lang);
        QWidget* shown = &main;
        std::unique_ptr<QWidget> dialog;
        if (!name.isEmpty()) {
            // The map gives a function that makes the dialog. The unique_ptr owns the result, so
            // it is deleted even when a failed check returns early.
            dialog.reset(Dialogs().at(name)());
            shown = dialog.get();
            shown->show();
        }
        // Exposed only means that the window is on the screen; the graph's delayed set-up is still
        // to come, hence the wait of twice its delay below.
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The graph is set up again once the window has its size.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        const QStringList outside = ControlsOutsideParents(shown);
        // Each control is printed first, because the check below reports just their number and
        // leaves the test at once.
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
        // findChild gives the first band row it meets, and that one stands for the rest.
        const QWidget* row = Find(main, "QMainEQ_Child")->findChild<OutEQControls*>();
        QVERIFY(panel && row);
        // Each caption is paired with the control of the band row that should lie at the same
        // height.
        const struct {
            const char* caption;
            const char* control;
        } pairs[] = {{"EQ_Number_Title", "QLabel_EQ_Number"},
                     {"EQ_Freq_Title", "QSpin_Freq"},
                     {"EQ_Q_Title", "QSpin_EQBW"},
                     {"EQ_dB_Title", "QSpin_EQDB"},
                     {"EQ_Bypass_Title", "QB_ByPass"}};
        // The two pixels allowed grow with the scale, and qMax keeps them from falling below 2.
        const int tolerance = qMax(2, ScaleTrunc(2));
        for (const auto& pair : pairs) {
            const auto* caption = Find<QLabel>(main, pair.caption);
            const QWidget* control = Find(*row, pair.control);
            QVERIFY(caption && control);
            // Caption and control sit on different parents, so both middles are mapped to the
            // panel before they are compared.
            const int captionMiddle = caption->mapTo(panel, caption->rect().center()).y();
            const int controlMiddle = control->mapTo(panel, control->rect().center()).y();
            QVERIFY2(qAbs(captionMiddle - controlMiddle) <= tolerance,
                     qPrintable(QStringLiteral("%1 at %2, its row at %3").arg(pair.caption).arg(captionMiddle).arg(controlMiddle)));
            const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
            const QRect contents = caption->contentsRect();
            // The text is taken as ending at the right edge of its label. With contents 60 wide
            // from x 0, a text of 45 starts at 15, while one of 70 starts at -10 and fails, though
            // the label itself may lie well inside the panel.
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
        // The shared window goes first, and windowScale gets 0, a value that is not in kScales, so
        // the fixture keeps no record of a window that no longer exists.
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
        // Taken after the graph's delayed set-up; an earlier geometry would not be the one to come
        // back to.
        const QRect graphBefore = graph->geometry();
        const int rowHeight = row->height();
        if (change == QLatin1String("language")) {
            // The round ends with language 1, the one the window started in, so the texts are the
            // same again and the sizes can be compared exactly.
            for (int lang : {2, 3, 1})
                UseLanguage(lang);
        } else {
            main.showMaximized();
            QTRY_VERIFY_WITH_TIMEOUT(main.isMaximized(), 10000);
            // The graph gets time to be set up at the maximised size, so that the restore has a
            // real change to undo.
            QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
            main.showNormal();
            QTRY_VERIFY_WITH_TIMEOUT(!main.isMaximized(), 10000);
        }
        // The layout may settle some time after the change, so the graph's place is polled for up
        // to 10 seconds. The row height is then compared once.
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
            // The menu is passed along as the widget, so the answer is the one its style gives for
            // this very menu.
            QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), side);
            for (const QAction* action : menu->actions()) {
                // Separators and actions with text alone have no icon to measure.
                if (action->icon().isNull())
                    continue;
                ++icons;
                // actualSize may be smaller than the size asked for when the icon holds no pixmap
                // that large. At scale 1.5 the side is 24, and an icon with just a 16 px pixmap
                // would fail here.
                QVERIFY2(action->icon().actualSize(QSize(side, side)) == QSize(side, side),
                         qPrintable(action->text()));
            }
        }
        // Without this the test would pass if no menu or no icon were found at all.
        QVERIFY(icons >= 6);
    }

    void fileChooser_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("folders");
        QTest::addColumn<bool>("save");
        for (float scale : kScales) {
            for (int lang : kLanguages) {
                // No folders leaves a list of one file without a scroll bar; 300 are enough to
                // need one.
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
        // The number is padded to three digits, giving folder000 to folder299.
        for (int i = 0; i < folders; ++i)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder%1").arg(i, 3, 10, QLatin1Char('0'))));
        // The file may be empty, as it is only listed. Its ending matches the filter used below,
        // so it counts as one entry.
        QFile preset(dir.filePath(QStringLiteral("preset.jssh")));
        QVERIFY(preset.open(QIODevice::WriteOnly));
        preset.close();
        // One more than the folders, for the preset file: 1 or 301 rows are expected.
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
        // The handler runs inside the presenter's blocking call and writes to the locals above by
        // reference. The timer is declared after them, so it is destroyed before they are.
        connect(&poll, &QTimer::timeout, [&] {
            // The chooser is found as the active modal widget, since the presenter hands out no
            // pointer to it. The tree view goes by the object name that Qt's own dialog gives it.
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view = chooser ? chooser->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            auto* model = chooser ? chooser->findChild<QFileSystemModel*>() : nullptr;
            if (!chooser || !chooser->isVisible() || !view || !model)
                return;
            // The time limit counts from the first look that finds the chooser visible, not from
            // the start of the timer.
            if (!waited.isValid())
                waited.start();
            // Loaded: every entry is in the list (the model's directoryLoaded may come
            // before this can connect to it). Laid out: the scroll bar shows as the list
            // needs, and the columns stayed as they were since the last look.
            const int rows = model->rowCount(view->rootIndex());
            const bool needsBar = view->verticalScrollBar()->maximum() > 0;
            const QHeaderView* header = view->header();
            // This text serves twice: it is compared with that of the last look to see whether
            // anything moved, and it explains a failure.
            layout = QStringLiteral("%1 rows, scroll bar %2, columns %3 wide in a view %4 wide")
                         .arg(rows)
                         .arg(view->verticalScrollBar()->isVisible())
                         .arg(header->length())
                         .arg(view->viewport()->width());
            // The first look can't settle, as there is no earlier layout to match. Comparing
            // needsBar with the folder count also rejects the moment when all 301 rows are loaded
            // but the scroll range is not yet worked out.
            settled = rows == entries && view->verticalScrollBar()->isVisible() == needsBar
                      && needsBar == (folders > 0) && layout == before;
            before = layout;
            if (!settled && waited.elapsed() < 20000)
                return;
            // Reached when the list has settled or after 20 seconds. In the second case settled
            // stays false, but the chooser is still closed, so the blocked call returns and the
            // test can report the last layout.
            poll.stop();
            seen = chooser->size();
            outside = ControlsOutsideParents(chooser);
            if (header->length() > view->viewport()->width())
                cut.append(layout);
            // Column 0, the file name, is left out; just the columns after it must show their
            // contents whole.
            for (int column = 1; column < header->count(); ++column) {
                // QTreeView makes sizeHintForColumn protected, while it is public in
                // QAbstractItemView, so the call goes through the base class.
                const auto* items = static_cast<const QAbstractItemView*>(view);
                // A column needs the wider of its cells and its heading. With cells of 70, a
                // heading of 82 and a section of 75, the entry reads 75 of 82.
                const int needs = qMax(items->sizeHintForColumn(column), header->sectionSizeHint(column));
                if (header->sectionSize(column) < needs)
                    cut.append(QStringLiteral("column %1: %2 of %3").arg(column).arg(header->sectionSize(column)).arg(needs));
            }
            // Ends the chooser's event loop; the presenter then returns an empty name, which is
            // checked below.
            chooser->reject();
        });
        poll.start();
        MsgBoxPresenter presenter;
        const QString filter = QStringLiteral("Config Files (*.jssh)");
        const QString chosen = save ? presenter.saveFileName(&main, QStringLiteral("?"), dir.path(), filter)
                                    : presenter.openFileName(&main, QStringLiteral("?"), dir.path(), filter);
        QVERIFY(chosen.isEmpty());
        // Comes before the size checks, since measurements of an unsettled list would mean
        // nothing.
        QVERIFY2(settled, qPrintable(layout));
        const QSize area = main.screen()->availableGeometry().size();
        // boundedTo takes the smaller value in each direction. At scale 1.5 the chooser is 1200 x
        // 810, and on an area of 1280 x 720 it would be 1200 x 720.
        QCOMPARE(seen, QSize(ScaleTrunc(800), ScaleTrunc(540)).boundedTo(area));
        VERIFY_NONE(outside);
        VERIFY_NONE(cut);
    }
};

QTEST_MAIN(tst_ScaledWindows)
#include "tst_ScaledWindows.moc"
