// The message dialog: buttons by mode, results, kinds, keys, sizes, presenter, screenshots.
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTranslator>
#include <QtTest>

#include "LangTestSupport.h"
#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

namespace {

// Builds message dialogs with a text, a kind, a mode and a closing time, finds their parts by
// object name, and checks captions, results, pictures, sizes and dragging. The mode decides which
// buttons show and what they return, while the kind decides title and icon. Some tests only
// construct a dialog and read it, others show it and send real key and mouse events, and the
// blocking calls are driven by timers that fire while they run. Language and scale are global and
// are read while a dialog is built, so they are set before construction and put back afterwards.
QPushButton* Button(QMsgBox& box, const char* name) { return box.findChild<QPushButton*>(QLatin1String(name)); }
QLabel* Label(QMsgBox& box, const char* name) { return box.findChild<QLabel*>(QLatin1String(name)); }

// "-" for a hidden button, otherwise its caption.
QString Caption(QMsgBox& box, const char* name)
{
    // isHidden() is true only for a button that was hidden on purpose. isVisible() would be false
    // for all buttons here, since buttonsByMode never shows its dialog.
    QPushButton* b = Button(box, name);
    return b->isHidden() ? QStringLiteral("-") : b->text();
}

// Key presses reach the dialog reliably only while its window is active, so this waits for that
// first. If the wait fails, QVERIFY returns from the helper and no key is sent.
void PressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, key, mods);
}

} // namespace

class MsgBoxTest : public QObject {
    Q_OBJECT
private slots:
    // Sets the base state that the tests below assume: scale 1.0 and Chinese.
    void initTestCase()
    {
        UseSkinAtScale(1.0f);
        g_Language = 2;
    }

    // The object names do not tell what a button means. In mode 5 QB_skip is the cancel button,
    // QB_cancel clears and QB_next restores the defaults, and in mode 6 QB_skip is the only button
    // left and quits. Mode 7 hides the first two and disables QB_next, as a notice needs no
    // answer.
    void buttonsByMode_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("nextEnabled");
        QTest::newRow("zh 0") << 2 << 0 << "-" << "-" << "确定" << true;
        QTest::newRow("zh 1") << 2 << 1 << "-" << "取消" << "确定" << true;
        QTest::newRow("zh 2") << 2 << 2 << "" << "" << "" << true;
        QTest::newRow("zh 3") << 2 << 3 << "忽略" << "取消" << "确定" << true;
        QTest::newRow("zh 4") << 2 << 4 << "-" << "否" << "是" << true;
        QTest::newRow("zh 5") << 2 << 5 << "取消" << "清空" << "默认" << true;
        QTest::newRow("zh 6") << 2 << 6 << "退出" << "-" << "-" << true;
        QTest::newRow("zh 7") << 2 << 7 << "-" << "-" << "" << false;
        QTest::newRow("zh 16") << 2 << 16 << "-" << "取消" << "确定" << true;
        QTest::newRow("zh 99") << 2 << 99 << "" << "" << "" << true;
        QTest::newRow("en 1") << 1 << 1 << "-" << "Cancel" << "OK" << true;
        QTest::newRow("en 3") << 1 << 3 << "Ignore" << "Cancel" << "OK" << true;
        QTest::newRow("en 4") << 1 << 4 << "-" << "No" << "Yes" << true;
        QTest::newRow("en 5") << 1 << 5 << "Cancel" << "Clear" << "Default" << true;
        QTest::newRow("en 6") << 1 << 6 << "Quit" << "-" << "-" << true;
        QTest::newRow("en 16") << 1 << 16 << "-" << "Cancel" << "OK" << true;
        QTest::newRow("ja 4") << 3 << 4 << "-" << "いいえ" << "はい" << true;
        QTest::newRow("ja 5") << 3 << 5 << "ｷｬﾝｾﾙ" << "消去" << "デフォルト" << true;
        QTest::newRow("ja 6") << 3 << 6 << "終了" << "-" << "-" << true;
        QTest::newRow("ja 16") << 3 << 16 << "-" << "ｷｬﾝｾﾙ" << "OK" << true;
        // A language value without translation: source texts, English where the mode decides.
        QTest::newRow("other 5") << 5 << 5 << "取消 " << "清空" << "默认" << true;
        QTest::newRow("other 16") << 5 << 16 << "-" << "取消" << "OK" << true;
    }

    void buttonsByMode()
    {
        QFETCH(int, lang);
        QFETCH(int, mode);
        QFETCH(QString, skip);
        QFETCH(QString, cancel);
        QFETCH(QString, next);
        QFETCH(bool, nextEnabled);
        // Must stand before the dialog, which takes its captions from the language in force while
        // it is constructed.
        LanguageScope language(lang);
        QMsgBox box(nullptr, QStringLiteral("text"), 2, mode, 0);
        QCOMPARE(Caption(box, "QB_skip"), skip);
        QCOMPARE(Caption(box, "QB_cancel"), cancel);
        QCOMPARE(Caption(box, "QB_next"), next);
        QCOMPARE(Button(box, "QB_next")->isEnabled(), nextEnabled);
        QCOMPARE(Label(box, "QMSG_content")->text(), QStringLiteral("text"));
    }

    // Choice() is 2 for QB_next, 1 for QB_cancel and 0 for QB_skip, the close button and Escape.
    // In mode 5 the result equals the choice, so callers can tell clear (1) from default (2). In
    // the other modes only QB_next gives 1, so "no" and "close" both end up as 0.
    void results_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("choice");
        QTest::newRow("1 ok") << 1 << "QB_next" << 1 << 2;
        QTest::newRow("1 cancel") << 1 << "QB_cancel" << 0 << 1;
        QTest::newRow("1 close") << 1 << "QB_CloseDlg" << 0 << 0;
        QTest::newRow("0 ok") << 0 << "QB_next" << 1 << 2;
        QTest::newRow("0 close") << 0 << "QB_CloseDlg" << 0 << 0;
        QTest::newRow("3 ignore") << 3 << "QB_skip" << 0 << 0;
        QTest::newRow("4 yes") << 4 << "QB_next" << 1 << 2;
        QTest::newRow("4 no") << 4 << "QB_cancel" << 0 << 1;
        QTest::newRow("5 cancel") << 5 << "QB_skip" << 0 << 0;
        QTest::newRow("5 clear") << 5 << "QB_cancel" << 1 << 1;
        QTest::newRow("5 default") << 5 << "QB_next" << 2 << 2;
        QTest::newRow("5 close") << 5 << "QB_CloseDlg" << 0 << 0;
        QTest::newRow("5 return") << 5 << "Return" << 2 << 2;
        QTest::newRow("6 quit") << 6 << "QB_skip" << 0 << 0;
        // QB_next is disabled in mode 7, yet Return still accepts with choice 2, so the key must
        // not depend on a click on that button.
        QTest::newRow("7 return") << 7 << "Return" << 1 << 2;
        QTest::newRow("0 return") << 0 << "Return" << 1 << 2;
        QTest::newRow("1 keypad enter") << 1 << "Enter" << 1 << 2;
        QTest::newRow("1 escape") << 1 << "Escape" << 0 << 0;
        QTest::newRow("5 escape") << 5 << "Escape" << 0 << 0;
    }

    void results()
    {
        QFETCH(int, mode);
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(int, choice);
        // The closing time of 0 keeps the dialog open until the action of the row closes it.
        QMsgBox box(nullptr, QStringLiteral("question"), 1, mode, 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The action is either the name of a key or, in the last branch, the object name of the
        // button to click.
        if (action == QLatin1String("Return")) {
            PressKey(&box, Qt::Key_Return);
        } else if (action == QLatin1String("Enter")) {
            // The Enter key of the number pad has its own key code and modifier in Qt, so it needs
            // a row apart from Return.
            PressKey(&box, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (action == QLatin1String("Escape")) {
            PressKey(&box, Qt::Key_Escape);
        } else {
            QPushButton* b = box.findChild<QPushButton*>(action);
            // Makes sure that the mode really offers the button before a click is sent to it.
            QVERIFY(b && !b->isHidden());
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QTRY_VERIFY(!box.isVisible());
        QCOMPARE(box.Choice(), choice);
        // The dialog's own result and the choice go in together, because mode 5 has two accepting
        // buttons with different results.
        QCOMPARE(MsgBoxResult(mode, box.result(), box.Choice()), result);
    }

    // Kinds 2 to 6 have their own title and picture. The others tried here, 0, 7 and -1, look like
    // kind 1, so an unknown kind ends as a warning.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0") << 0 << "警告" << "Warning" << "MsgBox/Warn_ico";
        QTest::newRow("1") << 1 << "警告" << "Warning" << "MsgBox/Warn_ico";
        QTest::newRow("2") << 2 << "提示" << "Tips" << "MsgBox/Info_ico";
        QTest::newRow("3") << 3 << "错误" << "Error" << "MsgBox/Error_ico";
        QTest::newRow("4") << 4 << "固件更新失败" << "Firmware update failed" << "MsgBox/Upgrade_fail";
        QTest::newRow("5") << 5 << "固件更新成功" << "Firmware update completed" << "MsgBox/Upgrade_success";
        // The blank at the end belongs to the English translation, and the comparison is exact, so
        // it has to stay.
        QTest::newRow("6") << 6 << "USB连接已断开" << "USB disconnected! " << "MsgBox/CloseUSB";
        QTest::newRow("7") << 7 << "警告" << "Warning" << "MsgBox/Warn_ico";
        QTest::newRow("-1") << -1 << "警告" << "Warning" << "MsgBox/Warn_ico";
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, english);
        QFETCH(QString, icon);
        // A new dialog is built for each language, because the title is compared as it was set at
        // construction.
        for (int lang : {2, 1}) {
            LanguageScope language(lang);
            QMsgBox box(nullptr, QStringLiteral("x"), kind, 0, 0);
            const QString expected = lang == 2 ? title : english;
            QCOMPARE(Label(box, "QWidget_Title_Label")->text(), expected);
            QCOMPARE(box.windowTitle(), expected);
            const QPixmap shown = Label(box, "QMsg_ICON")->pixmap(Qt::ReturnByValue);
            const QPixmap picture = ScaledPixmap(QStringLiteral(":/Theme/Default/") + icon);
            // Without this check a wrong picture name could pass, since two empty images compare
            // as equal.
            QVERIFY(!picture.isNull());
            // QPixmap has no comparison of its own, so the pixels are compared as images.
            QCOMPARE(shown.toImage(), picture.toImage());
        }
    }

    // With no window frame there is no system title bar either, which is why the dialog has its
    // own close button and its own dragging, tested below.
    void frameless()
    {
        QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box.objectName(), QStringLiteral("QMsgBox"));
    }

    // The sizes are the values at 1.0 times the scale, cut to whole pixels: 318 * 1.25 = 397.5
    // gives 397. The button width at 1.15 is 91, not 92, because 1.15f is a little smaller than
    // 1.15 and 80 times it stays just below 92.
    void sizes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QSize>("button");
        QTest::addColumn<QRect>("content");
        QTest::addColumn<QRect>("close");
        QTest::newRow("1.0") << 1.0f << QSize(318, 204) << QSize(80, 28) << QRect(75, 50, 235, 71)
                             << QRect(295, 6, 16, 16);
        QTest::newRow("1.25") << 1.25f << QSize(397, 255) << QSize(100, 35) << QRect(93, 62, 293, 88)
                              << QRect(368, 7, 20, 20);
        QTest::newRow("1.15") << 1.15f << QSize(365, 234) << QSize(91, 32) << QRect(86, 57, 270, 81)
                              << QRect(339, 6, 18, 18);
    }

    void sizes()
    {
        QFETCH(float, scale);
        QFETCH(QSize, dialog);
        QFETCH(QSize, button);
        QFETCH(QRect, content);
        QFETCH(QRect, close);
        g_UiScale = scale;
        // Mode 3 shows all three buttons, so the layout gives each of them its size.
        QMsgBox box(nullptr, QStringLiteral("x"), 2, 3, 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.size(), dialog);
        for (const char* name : {"QB_skip", "QB_cancel", "QB_next"})
            QCOMPARE(Button(box, name)->size(), button);
        QCOMPARE(Label(box, "QMSG_content")->geometry(), content);
        QCOMPARE(Button(box, "QB_CloseDlg")->geometry(), close);
        // Later tests expect scale 1.0, and the last row leaves 1.15.
        g_UiScale = 1.0f;
    }

    void autoCloseRejects()
    {
        QMsgBox box(nullptr, QStringLiteral("notice"), 2, 7, 150);
        QElapsedTimer clock;
        // Started before show(), so the measured time cannot be shorter than the time the dialog
        // was up.
        clock.start();
        box.show();
        QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), 3000);
        // Allows 10 ms below the set 150 for timers that fire a little early.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(box.result(), int(QDialog::Rejected));
        // A dialog that closes itself counts as not answered, so mode 7 gives 0 here and 1 after
        // Return.
        QCOMPARE(MsgBoxResult(7, box.result(), box.Choice()), 0);
    }

    // Running out of time gives 0 in both modes. Return gives 1 in mode 7 and 2 in mode 5, where
    // it stands for the default button.
    void showMsgBoxRuns_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pressReturn");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("closeMs");
        // A box that waits for Return keeps a long limit, so a loaded machine cannot time it out first.
        QTest::newRow("7 times out") << 7 << false << 0 << 800;
        QTest::newRow("7 return") << 7 << true << 1 << 60000;
        QTest::newRow("5 times out") << 5 << false << 0 << 800;
        QTest::newRow("5 return") << 5 << true << 2 << 60000;
    }

    void showMsgBoxRuns()
    {
        QFETCH(int, mode);
        QFETCH(bool, pressReturn);
        QFETCH(int, result);
        QFETCH(int, closeMs);
        // Return once the box is up (a box that closes itself is not modal).
        auto shownBox = []() -> QWidget* {
            // Goes through all top-level widgets, since activeModalWidget() would miss a dialog
            // that is not modal.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMsgBox*>(w) && w->isVisible())
                    return w;
            }
            return nullptr;
        };
        // ShowMsgBox returns only when the dialog is gone, so the key has to come from a timer
        // that runs inside its event loop. It looks every 20 ms until the dialog is visible.
        QTimer press;
        press.setInterval(20);
        QObject::connect(&press, &QTimer::timeout, [&press, &shownBox] {
            if (QWidget* box = shownBox()) {
                // Stopped before the key is sent, because PressKey handles events while it waits
                // and the timer could otherwise fire again in the middle of it.
                press.stop();
                PressKey(box, Qt::Key_Return);
            }
        });
        if (pressReturn)
            press.start();
        QCOMPARE(ShowMsgBox(QStringLiteral("notice"), 2, mode, closeMs), result);
        // Neither a visible dialog nor a modal one may remain, or the rest of the program would
        // stay blocked.
        QVERIFY(!shownBox());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void dragFromTitleOnly_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("moves");
        QTest::newRow("title") << 10 << true;
        QTest::newRow("below title") << 40 << false;
    }

    // The events are sent straight to the dialog, so the test works without a real pointer. Only a
    // press in the title area may start a move.
    void dragFromTitleOnly()
    {
        QFETCH(int, pressY);
        QFETCH(bool, moves);
        QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
        box.move(100, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Read after the window is exposed, since the window system may have placed it somewhere
        // other than 100, 100.
        const QPoint start = box.pos();
        // With x at 150 the press misses the close button, which starts at 295.
        const QPoint press(150, pressY);
        QMouseEvent down(QEvent::MouseButtonPress, press, box.mapToGlobal(press), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &down);
        const QPoint to = press + QPoint(30, 20);
        // A move event names no button as its cause but lists the left one as held, which is how a
        // real drag arrives.
        QMouseEvent move(QEvent::MouseMove, to, box.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&box, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, to, box.mapToGlobal(to), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &up);
        QCOMPARE(box.pos(), moves ? start + QPoint(30, 20) : start);
    }

    void realPresenter()
    {
        MsgBoxPresenter::Install();
        MessagePresenter* presenter = MessagePresenter::instance();
        QVERIFY(presenter);
        // Goes through the installed presenter; the mode 7 notice closes itself after 100 ms and
        // so gives 0.
        QCOMPARE(PresentMessage(QStringLiteral("notice"), 2, 7, 100), 0);
        QDialog dialog;
        // execDialog blocks, so the accept is queued beforehand and runs inside the dialog's event
        // loop.
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        QCOMPARE(presenter->execDialog(&dialog), int(QDialog::Accepted));
        // A null dialog is answered with Rejected, so callers see it as cancelled.
        QCOMPARE(presenter->execDialog(nullptr), int(QDialog::Rejected));
        // The presenter is global; taking it out keeps later tests from running into it.
        MessagePresenter::setInstance(nullptr);
    }

    // Offscreen grabs in the three languages; every text fits its widget and CJK glyphs exist.
    void screenshots_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<float>("scale");
        QTest::newRow("Chinese") << 2 << 1.0f;
        QTest::newRow("English") << 1 << 1.0f;
        QTest::newRow("Japanese") << 3 << 1.0f;
        QTest::newRow("Japanese 1.25") << 3 << 1.25f;
    }

    void screenshots()
    {
        QFETCH(int, lang);
        QFETCH(float, scale);
        UseSkinAtScale(scale);
        LanguageScope language(lang);
        // The context and source text are the key of the translation lookup, so both must match
        // the translation table exactly. A text that is not found comes back unchanged, in
        // Chinese.
        struct Message {
            const char* context;
            const char* text;
            int kind;
            int mode;
        };
        const Message messages[] = {
            {"OptionsMenuBtn", "确定恢复出厂设置？", 1, 1},
            {"MXQ736", "请选择输出配置清空或恢复默认", 2, 5},
            {"MXQ736", "确定参量均衡转为图示均衡？\n（所有设置将会丢失）", 2, 1},
            {"MXQ736", "所有输出配置为空，输出配置不能锁定。", 2, 7},
            {"MXQ736", "确定解锁输出配置?", 2, 1},
            {"MXQ736", "没有左右通道可以联调", 2, 7},
            {"MXQ736", "USB连接已断开", 6, 7},
            {"MXQ736", "固件更新失败", 4, 0},
            {"MXQ736", "固件更新完成", 5, 0},
            {"OptionsMenuBtn", "数据已加密", 2, 7},
            {"PresetFileBtn", "另存为电脑上场景保存错误", 3, 7},
            {"PresetFileBtn", "加载整机场景错误", 3, 7},
            {"EncryPwd_Dlg", "请输入六位密码", 2, 7},
            {"UpgradeDlg", "没有固件文件打开", 2, 7},
            {"MXQ736", "未连接设备", 2, 7},
            {"MXQ736", "确定重置所有均衡？", 2, 1},
            {"MXQ736", "确定直通所有均衡?", 2, 1},
            {"MXQ736", "确定恢复所有均衡?", 2, 1},
            {"MXQ736", "确定图示均衡转为参量均衡？\n（所有设置将会丢失）", 2, 1},
            {"MXQ736", "确定锁定输出配置?", 2, 1},
            {"MXQ736", "输出配置清空或恢复默认", 2, 5},
            {"PresetFileBtn", "场景文件错误", 3, 7},
            {"PresetFileBtn", "保存场景成功", 2, 7},
            {"PresetFileBtn", "保存整机场景成功", 2, 7},
            {"PresetFileBtn", "保存整机场景错误", 3, 7},
            {"SaveDlg", "名称不能为空", 2, 7},
            {"SaveDlg", "字符长度错误", 3, 7},
            {"EncryPwd_Dlg", "密码不能为空", 2, 7},
            {"EncryPwd_Dlg", "密码错误", 3, 7},
            {"UpgradeDlg", "未选择固件文件", 2, 7},
            {"UpgradeDlg", "固件文件错误", 3, 7},
            {"QMsgBox", "否", 1, 4},
            {"QMsgBox", "退出", 1, 6},
            {"QMsgBox", "忽略", 1, 3},
        };
        const QString dir = QStringLiteral(ZRV_SCREENSHOT_DIR);
        // Only the first row empties the directory, so that the rows after it add their pictures
        // to the same set. Running another row alone keeps the older pictures.
        if (QTest::currentDataTag() == QLatin1String("Chinese"))
            QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        // The same data after translation, which lets the text put together from two parts join
        // the list.
        struct Shown {
            QString text;
            int kind;
            int mode;
        };
        QList<Shown> shown;
        for (const Message& m : messages)
            shown << Shown{QCoreApplication::translate(m.context, m.text), m.kind, m.mode};
        // The stored-program delete question is put together from two texts.
        shown << Shown{QCoreApplication::translate("MCUPreset_Load_Save_Dlg", "确定删除预置") + QStringLiteral("6")
                           + QCoreApplication::translate("MCUPreset_Load_Save_Dlg", "？"),
                       1, 1};
        for (int i = 0; i < shown.size(); ++i) {
            const QString& text = shown.at(i).text;
            const int mode = shown.at(i).mode;
            QMsgBox box(nullptr, text, shown.at(i).kind, mode, 0);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            // The index keeps names apart when texts share a mode: the first English picture is
            // msgbox_English_0_1.png.
            QVERIFY(box.grab().save(QStringLiteral("%1/msgbox_%2_%3_%4.png").arg(dir, QTest::currentDataTag()).arg(i).arg(mode)));
            QLabel* content = Label(box, "QMSG_content");
            // Measures the text wrapped to the label's width. Text that needs more lines than fit
            // grows beyond the label's height, and the contains() check then fails with the text
            // as message.
            const QRect need = content->fontMetrics().boundingRect(
                content->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, text);
            QVERIFY2(content->contentsRect().contains(need), qPrintable(text));
            QLabel* title = Label(box, "QWidget_Title_Label");
            // The title is measured as a single line, since it has no room to wrap.
            QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width(),
                     qPrintable(title->text()));
            QVERIFY(!title->geometry().intersects(Button(box, "QB_CloseDlg")->geometry()));
            QVERIFY(!content->geometry().intersects(box.findChild<QWidget*>("layoutWidget")->geometry()));
            for (const char* name : {"QB_skip", "QB_cancel", "QB_next"}) {
                QPushButton* b = Button(box, name);
                // A hidden button may keep a caption that never fits or shows, so it is not
                // measured.
                if (b->isHidden())
                    continue;
                // Leaves a scaled margin of 4 pixels in all: an 80 pixel button has 76 for its
                // caption at 1.0, and a 100 pixel one has 95 at 1.25.
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= b->width() - ScaleTrunc(4),
                         qPrintable(b->text()));
            }
        }
        // The last row uses 1.25, so the scale is put back for the tests that follow.
        g_UiScale = 1.0f;
    }

    // The font the dialog uses draws distinct CJK glyphs, not one missing-glyph box.
    void cjkGlyphsPresent()
    {
        QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
        // Taken from a real label, so that the test covers the font that the dialog ends up with
        // and not the application's default.
        const QFont font = Label(box, "QMSG_content")->font();
        // Draws in black on a white image of fixed size, so that two results differ only by the
        // glyph itself.
        auto draw = [&font](const QString& s) {
            QImage image(40, 40, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(image.rect(), Qt::AlignCenter, s);
            return image;
        };
        // The picture with no text; a glyph that equals it has drawn nothing.
        const QImage blank = draw(QString());
        const QStringList glyphs = {QStringLiteral("提"), QStringLiteral("示"), QStringLiteral("ア"),
                                    QStringLiteral("ｷ"), QStringLiteral("い")};
        QList<QImage> drawn;
        for (const QString& g : glyphs) {
            const QImage image = draw(g);
            QVERIFY2(image != blank, qPrintable(g));
            // A font without these characters draws the same box for each of them, so two equal
            // pictures mean missing glyphs. The samples cover Chinese characters and full-width,
            // half-width and hiragana kana.
            for (const QImage& other : drawn)
                QVERIFY2(image != other, qPrintable(g));
            drawn << image;
        }
    }
};

// Creates the QApplication that widgets need and runs the private slots in the order of their
// declaration, with initTestCase first.
QTEST_MAIN(MsgBoxTest)
#include "tst_MsgBox.moc"
