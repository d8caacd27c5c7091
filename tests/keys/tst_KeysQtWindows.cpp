// Qt's own windows under the main window's filter: a widget-based file chooser and a
// menu get their keys as Qt delivers them, and Tab there leaves the channel alone.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "app/MXQ736.h"
#include "app/MsgBoxPresenter.h"
#include "controls/NumSpin.h"
#include "model/ParameterModel.h"
#include "tests/keys/KeysFixture.h"
#include "tests/shell/ShellFixture.h"

class tst_KeysQtWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<KeysWindow> w;
    QTemporaryDir folder;

    MXQ736* window() const { return w->window.get(); }

    // The save chooser as the file menu opens it, drawn by Qt.
    std::unique_ptr<QFileDialog> OpenSaveChooser()
    {
        auto dialog = std::make_unique<QFileDialog>(window(), QStringLiteral("Save preset file to PC"), folder.path(),
                                                    QStringLiteral("Preset (*.jssh)"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setWindowModality(Qt::ApplicationModal);
        if (!KeysWindow::Activate(dialog.get()))
            return nullptr;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return nullptr;
        name->setFocus(Qt::OtherFocusReason);
        return name->hasFocus() ? std::move(dialog) : nullptr;
    }

    // A menu dropped down while a box of the window keeps the focus.
    std::unique_ptr<QMenu> OpenMenu(NumSpin* focused)
    {
        focused->setFocus(Qt::OtherFocusReason);
        auto menu = std::make_unique<QMenu>(window());
        menu->addAction(QStringLiteral("first"));
        menu->addAction(QStringLiteral("second"));
        menu->popup(window()->mapToGlobal(QPoint(40, 40)));
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu.get(); }, 5000))
            return nullptr;
        return menu;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        InitParameterModel();
        shell = std::make_unique<ShellFixture>();
    }

    void init()
    {
        InitParameterModel();
        g_CurrentChannel = 2;
        g_ReturnKeyEnabled = true;
        w = std::make_unique<KeysWindow>();
        QVERIFY(QApplication::activeWindow() == window());
    }

    void cleanup() { w.reset(); }

    void cleanupTestCase() { shell.reset(); }

    void chooserTakesTypedNameAndReturn_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void chooserTakesTypedNameAndReturn()
    {
        QFETCH(int, key);
        auto dialog = OpenSaveChooser();
        QVERIFY(dialog);
        QSignalSpy chosen(dialog.get(), &QFileDialog::fileSelected);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("night.jssh"));
        PressKey(key);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), folder.filePath(QStringLiteral("night.jssh")));
        QCOMPARE(int(g_CurrentChannel), 2);
    }

    void chooserCancelsOnEscape()
    {
        auto dialog = OpenSaveChooser();
        QVERIFY(dialog);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        PressKey(Qt::Key_Escape);
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!dialog->isVisible());
        // The window's own rule holds again once the chooser is gone.
        QVERIFY(KeysWindow::Activate(window()));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(window()->eventFilter(window(), &escape));
    }

    void tabInTheChooserMovesItsFocus()
    {
        auto dialog = OpenSaveChooser();
        QVERIFY(dialog);
        QWidget* before = QApplication::focusWidget();
        PressKey(Qt::Key_Tab);
        QCOMPARE(int(g_CurrentChannel), 2);
        QWidget* after = QApplication::focusWidget();
        QVERIFY(after && after != before);
        QVERIFY(dialog->isAncestorOf(after));
        dialog->reject();
        // Back in the window, Tab selects the next output again.
        QVERIFY(KeysWindow::Activate(window()));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == window(); }, 5000));
        w->masterSpins().first()->setFocus(Qt::OtherFocusReason);
        PressKey(Qt::Key_Tab);
        QCOMPARE(int(g_CurrentChannel), 3);
    }

    void menuClosesOnEscape()
    {
        auto menu = OpenMenu(w->bandSpin(4, "QSpin_EQDB"));
        QVERIFY(menu);
        QTest::keyClick(menu.get(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    }

    // Arrows, Return, Tab and the wheel over the open menu are the menu's, not those of
    // the box behind it.
    void menuKeysAreTheMenus()
    {
        NumSpin* box = w->bandSpin(4, "QSpin_EQDB");
        QVERIFY(box);
        const int value = box->value();
        auto menu = OpenMenu(box);
        QVERIFY(menu);
        QSignalSpy triggered(menu.get(), &QMenu::triggered);
        // Tab is the menu's step to its next entry.
        QTest::keyClick(menu.get(), Qt::Key_Tab);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        SendWheel(menu.get(), QPoint(0, 120));
        QTest::keyClick(menu.get(), Qt::Key_Down);
        QTest::keyClick(menu.get(), Qt::Key_Return);
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().first().value<QAction*>()->text(), QStringLiteral("second"));
        QCOMPARE(box->value(), value);
        QCOMPARE(int(g_CurrentChannel), 2);
    }

    // The program's own save chooser asks nothing about a file that is there: Return takes
    // the name at once, and the program asks its own click-only question afterwards.
    void programsChooserTakesAFileThatIsThere()
    {
        const QString path = folder.filePath(QStringLiteral("there.jssh"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // A question of Qt's, modal over the chooser, is noted and answered; the chooser
        // it goes back to is then closed.
        QString asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&asked] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                asked = question->text();
                question->reject();
            } else if (auto* chooser = qobject_cast<QFileDialog*>(modal); chooser && !asked.isEmpty()) {
                chooser->reject();
            }
        });
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, 10000));
            auto* name = QApplication::activeModalWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(name, QStringLiteral("there.jssh"));
            answer.start(50);
            PressKey(Qt::Key_Return);
        });
        MsgBoxPresenter presenter;
        const QString chosen = presenter.saveFileName(window(), QStringLiteral("Save"), folder.path(),
                                                      QStringLiteral("Config Files (*.jssh)"));
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
        QCOMPARE(chosen, path);
    }
};

QTEST_MAIN(tst_KeysQtWindows)
#include "tst_KeysQtWindows.moc"
