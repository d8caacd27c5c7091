// The windows that hide by themselves (the wait overlay of each transfer, the self-closing
// messages) are never modal when they hide: Qt's xcb plugin looks for the window under the
// pointer when a modal window hides, in a race with the window manager that prints an X
// error. While they are up, the main window gets no input.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/DataCommunication.h"
#include "device/virtual/VirtualBackend.h"
#include "model/ParameterModel.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"

namespace {

// The program's own presenter (dialogs and messages shown as in the program), with the
// file choosers answered.
class ProgramPresenter : public MsgBoxPresenter {
public:
    QString path;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
};

// Every hide of an overlay or a message box, with whether it was modal then.
class HideWatch : public QObject {
public:
    HideWatch() { qApp->installEventFilter(this); }
    ~HideWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!qobject_cast<LoadDisplayDlg*>(w) && !qobject_cast<QMsgBox*>(w))
            return false;
        hides.append(QString::fromLatin1(w->metaObject()->className()));
        const bool modal = w->isModal() || (w->windowHandle() && w->windowHandle()->isModal());
        if (modal)
            modalHides.append(hides.last());
        return false;
    }
    QStringList hides;
    QStringList modalHides;
};

using Use = std::function<bool(LinkedWindow&, ProgramPresenter&, const QString& folder)>;

bool ReadDone(LinkedWindow& w) { return w.readDone() && w.window->WaitDialog()->isHidden(); }

bool NoMessageUp()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMsgBox*>(w) && w->isVisible())
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Use)

class tst_SelfHidingWindows : public QObject, public ConnectionCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartTest(); }
    void cleanupTestCase() { shell.reset(); }

    void hidesWithoutModality_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QStringList>("hidden");
        const QString overlay = QStringLiteral("LoadDisplayDlg");
        const QString message = QStringLiteral("QMsgBox");
        QTest::newRow("overlay at connecting") << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
            return true;
        }) << QStringList{overlay};
        QTest::newRow("overlay and message at a whole-unit save")
            << Use([](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                   p.path = folder + QStringLiteral("/unit.jsah");
                   w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
                   return QTest::qWaitFor([&] { return QFile::exists(p.path) && NoMessageUp(); }, 20000);
               })
            << QStringList{overlay, overlay, message};
        QTest::newRow("overlay at a whole-unit load")
            << Use([](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                   p.path = folder + QStringLiteral("/load.jsah");
                   auto* files = w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
                   files->OnSaveAllPreset();
                   if (!QTest::qWaitFor([&] { return QFile::exists(p.path) && NoMessageUp(); }, 20000))
                       return false;
                   files->OnOpenAllPreset();
                   return true;
               })
            << QStringList{overlay, overlay, message, overlay};
        QTest::newRow("overlay at a stored-program recall")
            << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
                   g_McuPresetSlot = 2;
                   g_CommandPending = true;
                   g_ReadUnitPresetPending = true;
                   return true;
               })
            << QStringList{overlay, overlay};
        QTest::newRow("overlay ended with the link")
            << Use([](LinkedWindow& w, ProgramPresenter&, const QString&) {
                   emit w.window->Link()->showProcessBar();
                   if (!QTest::qWaitFor([&] { return w.window->WaitDialog()->isVisible(); }, 20000))
                       return false;
                   w.window->SLOT_USB_UnLink(false);
                   return true;
               })
            << QStringList{overlay, overlay};
        QTest::newRow("self-closing message") << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
            PresentMessage(QStringLiteral("notice"), 2, 7, 200);
            return true;
        }) << QStringList{overlay, message};
    }

    void hidesWithoutModality()
    {
        QFETCH(Use, use);
        QFETCH(QStringList, hidden);
        QTemporaryDir folder;
        ProgramPresenter presenter;
        MessagePresenter::setInstance(&presenter);
        VirtualBackend backend(1);
        {
            LinkedWindow w(&backend);
            w.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
            HideWatch watch;
            w.window->ConnectUSB(false);
            QVERIFY(QTest::qWaitFor([&] { return ReadDone(w); }, 20000));
            QVERIFY(use(w, presenter, folder.path()));
            QVERIFY(QTest::qWaitFor([&] { return w.window->WaitDialog()->isHidden() && NoMessageUp(); }, 20000));
            QVERIFY(QTest::qWaitFor([&] { return watch.hides.size() >= hidden.size(); }, 20000));
            QCOMPARE(watch.hides, hidden);
            QCOMPARE(watch.modalHides, QStringList());
        }
        MessagePresenter::setInstance(&shell->presenter);
    }

    // While the overlay or a self-closing message is up, the program's windows beneath get
    // no click and no key; once it has gone, they do.
    void windowBeneathGetsNoInput_data()
    {
        QTest::addColumn<bool>("message");
        QTest::newRow("overlay") << false;
        QTest::newRow("self-closing message") << true;
    }

    void windowBeneathGetsNoInput()
    {
        QFETCH(bool, message);
        ProgramPresenter presenter;
        MessagePresenter::setInstance(&presenter);
        VirtualBackend backend(1);
        {
            LinkedWindow w(&backend);
            w.window->show();
            QPushButton other(QStringLiteral("other"));
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()) && QTest::qWaitForWindowExposed(&other));
            QSignalSpy clicks(&other, &QPushButton::clicked);
            const int channel = g_CurrentChannel;
            int heldClicks = -1;
            int heldChannel = -1;
            bool up = false;
            auto pokeWhileUp = [&] {
                QTest::mouseClick(&other, Qt::LeftButton);
                QTest::keyClick(&other, Qt::Key_Space);
                // Tab selects the next channel in the main window.
                QTest::keyClick(w.window.get(), Qt::Key_Tab);
                heldClicks = clicks.count();
                heldChannel = g_CurrentChannel;
            };
            LoadDisplayDlg* overlay = w.window->WaitDialog();
            if (message) {
                QTimer::singleShot(0, [&] {
                    up = !NoMessageUp();
                    pokeWhileUp();
                });
                PresentMessage(QStringLiteral("notice"), 2, 7, 300);
            } else {
                overlay->setMaxRange(3);
                overlay->SetOverlayRect(w.window->geometry());
                overlay->Open();
                up = overlay->isVisible() && overlay->IsHoldingInput();
                pokeWhileUp();
                overlay->setPersent(3);
                QVERIFY(QTest::qWaitFor([&] { return overlay->isHidden(); }, 20000));
                QVERIFY(!overlay->IsHoldingInput());
            }
            QVERIFY(up);
            QCOMPARE(heldClicks, 0);
            QCOMPARE(heldChannel, channel);
            QTest::mouseClick(&other, Qt::LeftButton);
            QCOMPARE(clicks.count(), 1);
        }
        MessagePresenter::setInstance(&shell->presenter);
    }
};

QTEST_MAIN(tst_SelfHidingWindows)
#include "tst_SelfHidingWindows.moc"
