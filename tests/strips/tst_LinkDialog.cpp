// The left/right link dialog and the link-value button.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include "StripTestSupport.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "channels/SetLinkButton.h"
#include "../controls/ControlTestSupport.h"
#include "../support/ScriptedPresenter.h"

namespace {

// What one run of the dialog leaves behind, copied out because the dialog is gone when RunDialog()
// returns. The -1 values mark a field that was not filled, since 0 and 1 are both real results and
// directions.
struct DialogRun {
    int result = -1;
    int direction = -1;
    bool leftChecked = false;
    bool rightChecked = false;
    bool label1Enabled = false;
    bool label2Enabled = false;
    QSize size;
    QRect nextGeometry;
    QPoint moved;
};

// Builds the dialog at a scale, runs it through the presenter with the clicks (object
// names) and a title-strip drag from local y (none when negative), and reads it back.
DialogRun RunDialog(float scale, const QStringList& clicks, int pressY)
{
    // Set before the dialog is built, because the sizes the rows expect depend on the scale.
    g_UiScale = scale;
    DialogRun run;
    ScriptedPresenter presenter;
    // The presenter calls this with the dialog in place of a user. The return value becomes the
    // result of PresentDialog(), so the whole interaction has to take place inside the callback.
    presenter.onDialog = [&](QDialog* dialog) {
        dialog->move(100, 100);
        dialog->show();
        run.size = dialog->size();
        run.nextGeometry = Child<QPushButton>(dialog, "QB_next")->geometry();
        if (pressY >= 0) {
            const QPoint before = dialog->pos();
            // The press is in dialog coordinates. Only y decides whether the drag takes hold; x 60
            // is simply a point along the strip.
            const QPoint press(60, pressY);
            SendMouse(dialog, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
            SendMove(dialog, press + QPoint(40, 25), Qt::LeftButton);
            SendMouse(dialog, QEvent::MouseButtonRelease, press + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
            run.moved = dialog->pos() - before;
        }
        // The clicks come after the drag, because a click on a closing button ends the dialog.
        for (const QString& name : clicks)
            QTest::mouseClick(Child<QPushButton>(dialog, name.toLatin1().constData()), Qt::LeftButton);
        run.leftChecked = Child<QPushButton>(dialog, "QRB_LeftToRight")->isChecked();
        run.rightChecked = Child<QPushButton>(dialog, "QRB_RightToLeft")->isChecked();
        run.label1Enabled = Child<QLabel>(dialog, "label_LinkName1")->isEnabled();
        run.label2Enabled = Child<QLabel>(dialog, "label_LinkName2")->isEnabled();
        // A dialog still visible was not closed by the clicks and counts as 0, the same as a
        // rejected one.
        return dialog->isVisible() ? 0 : dialog->result();
    };
    Msg_LinkCH_Dlg dialog;
    run.result = PresentDialog(&dialog);
    run.direction = dialog.direction;
    // Puts the global scale back for the tests that follow.
    g_UiScale = 1.0f;
    return run;
}

} // namespace

class TestLinkDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init() { ResetModel(); }

    void dialog_data();
    void dialog();
    void dialogSetUp();
    void linkButtonWritesTheValue_data();
    void linkButtonWritesTheValue();
    void linkButtonOpensAfterThePressUnlessDoubleClicked();
    void linkButtonRows();
};

// The result is 1 for OK and 0 for cancel or close; the direction is 0 for left to right and 1 for
// right to left.
void TestLinkDialog::dialog_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("leftChecked");
    QTest::addColumn<bool>("label1Enabled");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("next");

    const QSize s1(318, 204);
    const QRect n1(220, 153, 80, 28);
    // The 1.0 sizes times 1.15 with the fraction cut off: 318 gives 365.7 and so 365, 204 gives
    // 234. The float 1.15f lies slightly below 1.15, so a button width of 80 ends at 91 and not at
    // 92.
    const QSize s115(365, 234);
    const QRect n115(252, 175, 91, 32);
    const QPoint none;
    const QPoint drag(40, 25);
    QTest::newRow("OK at once: left to right") << 1.0f << QStringList{"QB_next"} << -1 << 1 << 0 << true << false
                                               << none << s1 << n1;
    QTest::newRow("right to left, then OK") << 1.0f << QStringList{"QRB_RightToLeft", "QB_next"} << -1 << 1 << 1
                                            << false << true << none << s1 << n1;
    QTest::newRow("right to left and back") << 1.0f << QStringList{"QRB_RightToLeft", "QRB_LeftToRight", "QB_next"}
                                            << -1 << 1 << 0 << true << false << none << s1 << n1;
    // The two directions exclude each other, so a second click on the checked one must not leave
    // both unchecked.
    QTest::newRow("the checked direction clicked again stays checked")
        << 1.0f << QStringList{"QRB_LeftToRight", "QRB_LeftToRight", "QB_next"} << -1 << 1 << 0 << true << false
        << none << s1 << n1;
    // Cancelling keeps the direction that was picked, so a caller has to look at the result before
    // using direction.
    QTest::newRow("cancel") << 1.0f << QStringList{"QRB_RightToLeft", "QB_skip"} << -1 << 0 << 1 << false << true
                            << none << s1 << n1;
    QTest::newRow("close button") << 1.0f << QStringList{"QB_CloseDlg"} << -1 << 0 << 0 << true << false << none << s1
                                  << n1;
    // The title strip covers y 0 to 29 at scale 1.0. At 1.15 its limit is 30 x 1.15 = 34.5, so a
    // press at y 34 still drags and one at 35 does not.
    QTest::newRow("drag from y 29 at 1.0") << 1.0f << QStringList{"QB_skip"} << 29 << 0 << 0 << true << false << drag
                                           << s1 << n1;
    QTest::newRow("no drag from y 30 at 1.0") << 1.0f << QStringList{"QB_skip"} << 30 << 0 << 0 << true << false
                                              << none << s1 << n1;
    QTest::newRow("drag from y 34 at 1.15") << 1.15f << QStringList{"QB_next"} << 34 << 1 << 0 << true << false
                                            << drag << s115 << n115;
    QTest::newRow("no drag from y 35 at 1.15") << 1.15f << QStringList{"QB_next"} << 35 << 1 << 0 << true << false
                                               << none << s115 << n115;
}

void TestLinkDialog::dialog()
{
    QFETCH(float, scale);
    QFETCH(QStringList, clicks);
    QFETCH(int, pressY);
    const DialogRun run = RunDialog(scale, clicks, pressY);
    QTEST(run.result, "result");
    QTEST(run.direction, "direction");
    QTEST(run.leftChecked, "leftChecked");
    QCOMPARE(run.rightChecked, !run.leftChecked);
    // The chosen direction's label is the disabled one (drawn highlighted).
    QTEST(run.label1Enabled, "label1Enabled");
    QCOMPARE(run.label2Enabled, !run.label1Enabled);
    QTEST(run.moved, "moved");
    QTEST(run.size, "size");
    QTEST(run.nextGeometry, "next");
}

void TestLinkDialog::dialogSetUp()
{
    Msg_LinkCH_Dlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Msg_LinkCH_Dlg"));
    // The bits for the window type are masked out, so only the hint flags are compared.
    QCOMPARE(int(dialog.windowFlags() & ~Qt::WindowType_Mask), 0xE800);
    QCOMPARE(dialog.direction, 0);
    QCOMPARE(Child<QLabel>(&dialog, "QWidget_Title_Label")->text(), QStringLiteral("联调"));
    QVERIFY(Child<QLabel>(&dialog, "QLabel_Msg_LR_Link")->wordWrap());
}

// Rows count from 1 as they stand in the menu, and row 5 cancels the link with value 0, shown as
// an empty text. Kind 4 is used for an output, kind 3 for the input side.
void TestLinkDialog::linkButtonWritesTheValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel link") << 4 << 5 << 0 << "";
    QTest::newRow("third row") << 4 << 3 << 3 << "3";
    QTest::newRow("first row") << 4 << 1 << 1 << "1";
    QTest::newRow("input side, second row") << 3 << 2 << 2 << "2";
    QTest::newRow("input side, cancel") << 3 << 5 << 0 << "";
}

void TestLinkDialog::linkButtonWritesTheValue()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(int, value);
    // Both sides start at group 4, in the globals and in the program bytes. That way a change on
    // the chosen side and a stray change on the other are equally visible.
    g_LinkGroup[2] = 4;
    LiveOut(2)[kOutLink] = 4;
    g_InputLinkGroup = 4;
    g_LiveProgram.music.bytes[kMusicLink] = 4;
    const ProgramBlock before = g_LiveProgram;
    SetLinkButton button;
    button.kind = kind;
    button.channel = kind == 4 ? 2 : 0;
    button.UpdateLinkText();
    QCOMPARE(button.text(), QStringLiteral("4"));
    QSignalSpy clicked(&button, &SetLinkButton::mouseClicked);
    ScriptedPresenter presenter;
    // The presenter triggers the action returned by onMenu, so the choice runs through the
    // button's own connection to the menu.
    presenter.triggerMenuChoice = true;
    presenter.onMenu = [row](QMenu* menu) { return menu->actions().at(row - 1); };
    // Calls the timer's slot directly, which opens the menu without waiting for the double-click
    // time.
    button.slotTimerTimeOut();

    QCOMPARE(clicked.count(), 1);
    QTEST(button.text(), "text");
    ProgramBlock expected = before;
    // A choice must reach both the link global and the byte in the live program, on the button's
    // own side alone.
    if (kind == 4) {
        QCOMPARE(g_LinkGroup[2], value);
        QCOMPARE(g_InputLinkGroup, 4);
        expected.outputs[2].bytes[kOutLink] = uint8_t(value);
    } else {
        QCOMPARE(g_InputLinkGroup, value);
        QCOMPARE(g_LinkGroup[2], 4);
        expected.music.bytes[kMusicLink] = uint8_t(value);
    }
    QVERIFY(std::memcmp(&expected, &g_LiveProgram, sizeof expected) == 0);
}

// A left click opens the menu only after a delay, so that a double click can still take its place.
// A right click is reported at once and starts no delay.
void TestLinkDialog::linkButtonOpensAfterThePressUnlessDoubleClicked()
{
    QWidget window;
    auto* button = new SetLinkButton(&window);
    button->setGeometry(20, 30, 40, 20);
    window.show();
    ScriptedPresenter presenter;
    QSignalSpy doubles(button, &SetLinkButton::doubleClicked);
    QSignalSpy rights(button, &SetLinkButton::rightButtonClicked);
    QSignalSpy plainClicks(button, &QPushButton::clicked);

    QElapsedTimer clock;
    // Started before the press, so the measured time cannot come out shorter than the real delay.
    clock.start();
    SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QVERIFY(button->ClickPending());
    QCOMPARE(presenter.menuPositions.size(), 0);
    QTRY_COMPARE(presenter.menuPositions.size(), 1);
    // Not before the double-click time (a coarse timer may fire 5 % early).
    QVERIFY(clock.elapsed() >= SetLinkButton::kClickDelayMs * 95 / 100);
    // The menu opens at the button's top right corner, in screen coordinates.
    QCOMPARE(presenter.menuPositions.at(0), button->mapToGlobal(QPoint(button->width(), 0)));
    // The button handles the mouse itself, so the ordinary clicked signal stays silent.
    QCOMPARE(plainClicks.count(), 0);

    SendDoubleClick(button, Qt::LeftButton, QPoint(5, 5));
    QVERIFY(!button->ClickPending());
    QCOMPARE(doubles.count(), 1);
    // The count stays at the one menu from the first click, which shows that the double click left
    // no delayed menu behind.
    QTest::qWait(300);
    QCOMPARE(presenter.menuPositions.size(), 1);

    SendMouse(button, QEvent::MouseButtonPress, QPoint(6, 7), Qt::RightButton, Qt::RightButton);
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(6, 7), Qt::RightButton, Qt::NoButton);
    QVERIFY(!button->ClickPending());
    QCOMPARE(rights.count(), 1);
    // The signal carries the screen position of the click, not the position inside the button.
    QCOMPARE(rights.at(0).at(0).toPoint(), button->mapToGlobal(QPoint(6, 7)));
}

void TestLinkDialog::linkButtonRows()
{
    SetLinkButton button;
    QVERIFY(button.isCheckable());
    QCOMPARE(button.Menu()->objectName(), QStringLiteral("QMenu_LinkBtn"));
    QStringList texts;
    QList<int> data;
    // Each row is a label inside a QWidgetAction, and the action's data is the link value. The
    // cancel row comes last but holds 0.
    for (QAction* a : button.Menu()->actions()) {
        auto* row = qobject_cast<QWidgetAction*>(a);
        QVERIFY(row);
        auto* label = qobject_cast<QLabel*>(row->defaultWidget());
        QVERIFY(label);
        texts << label->text();
        data << a->data().toInt();
        QCOMPARE(label->size(), QSize(80, 30));
        // The text was added just above, so the size is 1 for the first row: it has no line on
        // top, and each later row has one.
        QCOMPARE(label->styleSheet().contains("border-top:1px solid #8b969d;"), texts.size() > 1);
    }
    QCOMPARE(texts, (QStringList{"联调 1", "联调 2", "联调 3", "联调 4", "取消联调"}));
    QCOMPARE(data, (QList<int>{1, 2, 3, 4, 0}));
    // QPointer turns null when its object is deleted, which shows that Retranslate() destroys the
    // old menu at once instead of leaving it beside the new one.
    QPointer<QMenu> old = button.Menu();
    button.Retranslate();
    QVERIFY(old.isNull());
    QCOMPARE(button.Menu()->actions().size(), 5);
    // One connection after the rebuild: a choice is applied once.
    QSignalSpy clicked(&button, &SetLinkButton::mouseClicked);
    button.Menu()->actions().at(1)->trigger();
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestLinkDialog)
#include "tst_LinkDialog.moc"
