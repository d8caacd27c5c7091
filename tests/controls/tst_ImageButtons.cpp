// Image push button, mute button and line button: pictures per state, sizes, signals.
#include "ControlTestSupport.h"

#include "controls/LineButton.h"
#include "controls/MuteButton.h"
#include "controls/myPushButton.h"
#include "model/UiScale.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// One distinct colour per picture, so a single pixel tells which picture the button chose.
const QColor kNormal("#ff0000");
const QColor kHover("#00ff00");
const QColor kChecked("#0000ff");
const QColor kCheckedHover("#ffff00");
const QColor kDisabled("#808080");
const QColor kDisabledChecked("#ff00ff");
const QColor kMuted("#00ffff");
const QColor kMutedHover("#ff8000");
const QColor kMutedSelected("#8000ff");
} // namespace

// The pictures are written to disk once and the tests hand their paths to the buttons. Apart from
// these paths and g_UiScale the tests share nothing; each builds its own button.
class ImageButtonsTest : public QObject {
    Q_OBJECT
    TestPictures pics;
    // Paths returned by pics.write, set in initTestCase and only read afterwards.
    QString normal, hover, checked, checkedHover, disabled, disabledChecked;
    QString wide, mutedNormal, mutedHover, mutedSelected;

    // A corner pixel: the picture, away from the text.
    static QColor corner(QWidget* w) { return PixelOf(w, QPoint(1, 1)); }

private slots:
    void initTestCase()
    {
        // Runs once before the other tests. The state pictures are all 40 x 20, so changing state
        // cannot change the size; wide has another aspect ratio for the size tests.
        normal = pics.write("b_Normal", {40, 20}, kNormal);
        hover = pics.write("b_Focus", {40, 20}, kHover);
        checked = pics.write("b_Sel", {40, 20}, kChecked);
        checkedHover = pics.write("b_Sel_Focus", {40, 20}, kCheckedHover);
        disabled = pics.write("b_Disabled", {40, 20}, kDisabled);
        disabledChecked = pics.write("b_Disabled_Sel", {40, 20}, kDisabledChecked);
        wide = pics.write("wide", {60, 40}, kNormal);
        mutedNormal = pics.write("m_Normal", {40, 20}, kMuted);
        mutedHover = pics.write("m_Focus", {40, 20}, kMutedHover);
        mutedSelected = pics.write("m_Sel", {40, 20}, kMutedSelected);
    }
    // Qt Test calls this after each test and each data row, failed ones included, so a scale set
    // by a size test does not reach the next one.
    void cleanup() { g_UiScale = 1.0f; }

    void pushButtonStatePicture_data()
    {
        QTest::addColumn<bool>("isChecked");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("normal") << false << false << true << kNormal;
        QTest::newRow("hover") << false << true << true << kHover;
        QTest::newRow("checked") << true << false << true << kChecked;
        QTest::newRow("checked hover") << true << true << true << kCheckedHover;
        QTest::newRow("disabled") << false << false << false << kDisabled;
        // A disabled-checked picture is supplied and still not used: the checked picture comes
        // first.
        QTest::newRow("disabled checked: checked over disabled-checked")
            << true << false << false << kChecked;
        // The pointer enters while the button is enabled, and the hover picture stays after
        // disabling. In the reverse order the disabled picture shows, as pushButtonHoverSignals
        // checks.
        QTest::newRow("hovered, then disabled") << false << true << false << kHover;
    }
    void pushButtonStatePicture()
    {
        QFETCH(bool, isChecked);
        QFETCH(bool, hovered);
        QFETCH(bool, enabled);
        QFETCH(QColor, expected);
        myPushButton b;
        // The order is normal, hover, checked, checked hover, disabled, disabled checked. All are
        // plain path strings, so swapped arguments still compile and show up only as a wrong
        // colour.
        b.SetPixmaps(normal, hover, checked, checkedHover, disabled, disabledChecked);
        // The second argument is false so that no mouseEntered signal is sent; see
        // pushButtonSetCheckedNotifies.
        b.SetChecked(isChecked, false);
        if (hovered)
            SendEnter(&b);
        // Must stay after SendEnter: the row that hovers and then disables depends on this order.
        b.setEnabled(enabled);
        QVERIFY2(SameColour(corner(&b), expected), qPrintable(corner(&b).name()));
    }

    void pushButtonCheckedHoverFallbacks()
    {
        // An empty path and a path that yields no picture are treated differently. The empty one
        // falls back to the checked picture; the one from pics.missing() is taken as given, and
        // the corner stays transparent.
        myPushButton empty;
        empty.SetPixmaps(normal, hover, checked, QString(), QString(), QString());
        empty.SetChecked(true, false);
        SendEnter(&empty);
        QVERIFY(SameColour(corner(&empty), kChecked));

        myPushButton broken;
        broken.SetPixmaps(normal, hover, checked, pics.missing(), QString(), QString());
        broken.SetChecked(true, false);
        SendEnter(&broken);
        QCOMPARE(corner(&broken).alpha(), 0);
    }

    void pushButtonDisabledCheckedFallsBackToDisabled()
    {
        // Without a checked picture only the disabled-checked one shows: the disabled one.
        myPushButton b;
        // The third and sixth paths are empty. With a checked picture present, that one would win,
        // as the "disabled checked" row shows.
        b.SetPixmaps(normal, hover, QString(), QString(), disabled, QString());
        b.SetChecked(true, false);
        b.setEnabled(false);
        QVERIFY(SameColour(corner(&b), kDisabled));
    }

    void pushButtonSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1.0") << 1.0f << QSize(40, 20);
        // The float scale makes 40 and 20 into 45.99 and 22.99, truncated to 45 x 22;
        // the aspect ratio then gives 44 x 22.
        QTest::newRow("1.15") << 1.15f << QSize(44, 22);
    }
    void pushButtonSize()
    {
        QFETCH(float, scale);
        QFETCH(QSize, size);
        // Set before the pictures are handed over, because SetPixmaps is the call that sizes the
        // button.
        g_UiScale = scale;
        myPushButton b;
        b.SetPixmaps(normal, hover, checked, checkedHover, disabled, disabledChecked);
        QCOMPARE(b.size(), size);
        // Minimum and maximum equal the size, so a layout can neither stretch nor shrink the
        // button.
        QCOMPARE(b.minimumSize(), size);
        QCOMPARE(b.maximumSize(), size);
        // The last pixel, (43, 21) for 44 x 22, must be picture too: the picture is scaled along
        // with the button and leaves no bare edge.
        QVERIFY(SameColour(PixelOf(&b, QPoint(size.width() - 1, size.height() - 1)), kNormal));
    }

    void pushButtonWithoutNormalPictureIsEmpty()
    {
        myPushButton b;
        b.SetPixmaps(QString(), hover, checked, QString(), QString(), QString());
        // Hover and checked pictures are present, yet the size is zero: it comes from the normal
        // picture alone.
        QCOMPARE(b.size(), QSize(0, 0));
    }

    void pushButtonWithoutPicturesKeepsStyleAndText()
    {
        myPushButton b;
        b.setStyleSheet("QPushButton{background:#0000ff;color:#00ff00;border:none;}");
        b.setText("WWWW");
        b.resize(80, 30);
        QVERIFY(SameColour(corner(&b), QColor("#0000ff")));
        // A low limit, as the number of pure-coloured pixels depends on the font and on blended
        // glyph edges.
        QVERIFY(CountPixels(&b, QColor("#00ff00")) > 5);
    }

    void pushButtonTextDrawnOnce()
    {
        // The form's text is drawn by the button in its own pen, not also by the base look.
        myPushButton b;
        // Green is the colour the style sheet would give the text. Any green pixel below would
        // mean the base class drew the caption as well.
        b.setStyleSheet("QPushButton{background:transparent;color:#00ff00;}");
        // Black serves for all states, so none of the counted text colours can come from the
        // picture.
        const QString black = pics.write("black", {80, 30}, Qt::black);
        b.SetPixmaps(black, black, black, QString(), QString(), QString());
        b.SetTextColors(QColor("#ff0000"), QColor("#ff0000"), QColor("#ffffff"));
        b.setText("WWWW");
        QVERIFY(CountPixels(&b, QColor("#ff0000")) > 5);
        QCOMPARE(CountPixels(&b, QColor("#00ff00")), 0);
        // The third text colour belongs to the checked state. Red has to vanish completely, which
        // shows that the caption is redrawn in one colour and not painted over the old one.
        b.SetChecked(true, false);
        QVERIFY(CountPixels(&b, QColor("#ffffff")) > 5);
        QCOMPARE(CountPixels(&b, QColor("#ff0000")), 0);
    }

    void pushButtonOwnTextAndCheckedText()
    {
        myPushButton b;
        const QString black = pics.write("black", {80, 30}, Qt::black);
        b.SetPixmaps(black, black, black, QString(), QString(), QString());
        b.SetTextColors(QColor("#ff0000"), QColor("#ff0000"), QColor("#ffffff"));
        // SetText, with a capital S, is the button's own method and takes a second text; setText
        // further down is the one of QPushButton. Both can supply a caption.
        b.SetText("WW", QString());
        QVERIFY(CountPixels(&b, QColor("#ff0000")) > 5);
        // Both sources are emptied, since text left in either could still be drawn.
        b.SetText(QString(), QString());
        b.setText(QString());
        QCOMPARE(CountPixels(&b, QColor("#ff0000")), 0);
    }

    void pushButtonSetCheckedNotifies()
    {
        myPushButton b;
        QSignalSpy entered(&b, &myPushButton::mouseEntered);
        b.SetChecked(true, true);
        // The value does not change, but the signal is sent again: the second argument alone
        // decides, not a comparison with the old state.
        b.SetChecked(true, true);
        QVERIFY(b.IsChecked());
        QCOMPARE(entered.count(), 2);
        b.SetChecked(false, false);
        QVERIFY(!b.IsChecked());
        QCOMPARE(entered.count(), 2);
    }

    void pushButtonHoverSignals_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("entered");
        QTest::newRow("enabled") << true << false << 1;
        // Disabling does not silence mouseEntered by itself; SetQuietWhenDisabled is needed for
        // that, as the next row shows.
        QTest::newRow("disabled") << false << false << 1;
        QTest::newRow("disabled, quiet") << false << true << 0;
    }
    void pushButtonHoverSignals()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, quiet);
        QFETCH(int, entered);
        myPushButton b;
        b.SetPixmaps(normal, hover, checked, checkedHover, disabled, disabledChecked);
        b.setEnabled(enabled);
        b.SetQuietWhenDisabled(quiet);
        QSignalSpy enter(&b, &myPushButton::mouseEntered);
        QSignalSpy leave(&b, &myPushButton::mouseLeaved);
        SendEnter(&b);
        QCOMPARE(enter.count(), entered);
        // The pointer entered after disabling, so the hover picture is not taken.
        if (!enabled)
            QVERIFY(SameColour(corner(&b), kDisabled));
        SendLeave(&b);
        // Expected in all three rows. The quiet setting holds back only the enter signal, so a
        // receiver can get a leave without an enter before it.
        QCOMPARE(leave.count(), 1);
    }

    void pushButtonClicks()
    {
        QWidget top;
        // Owned by top, which deletes it at the end of the test.
        myPushButton* b = new myPushButton(&top);
        b->setGeometry(10, 10, 40, 20);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QSignalSpy clicked(b, &QPushButton::clicked);
        QSignalSpy right(b, &myPushButton::rightButtonClicked);
        QSignalSpy twice(b, &myPushButton::doubleClicked);

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(right.count(), 0);

        const QPoint at(5, 6);
        QTest::mouseClick(b, Qt::RightButton, {}, at);
        // The right button adds nothing to the ordinary click count.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), b->mapToGlobal(at));

        SendDoubleClick(b, Qt::LeftButton, at);
        // One click before plus two from the double click, each of its press and release pairs
        // giving one. A receiver of clicked therefore runs twice on a double click, next to the
        // single doubleClicked.
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(twice.count(), 1);
        // Three left clicks have not changed the checked state; in these tests only SetChecked
        // does.
        QVERIFY(!b->IsChecked());
    }

    void pushButtonPressGivesBuddyFocus()
    {
        QWidget top;
        myPushButton* b = new myPushButton(&top);
        myPushButton* plain = new myPushButton(&top);
        QWidget* buddy = new QWidget(&top);
        buddy->setFocusPolicy(Qt::StrongFocus);
        // The button cannot take the focus itself, so a focus change after clicking it comes from
        // FocusBuddy.
        b->setFocusPolicy(Qt::NoFocus);
        b->FocusBuddy = buddy;
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        // hasFocus() is true only within the active window, so without this the checks would
        // depend on the window system.
        QApplication::setActiveWindow(&top);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(buddy->hasFocus());
        // A right press leaves the focus alone.
        QTest::mouseClick(plain, Qt::LeftButton);
        // Puts the focus somewhere other than the buddy first. Otherwise the check after the right
        // click would pass even if that click moved the focus.
        QVERIFY(plain->hasFocus());
        QTest::mouseClick(b, Qt::RightButton);
        QVERIFY(plain->hasFocus());
    }

    void pushButtonBlank()
    {
        myPushButton b;
        b.SetPixmaps(normal, hover, checked, checkedHover, disabled, disabledChecked);
        // Blanking does two things: the button is disabled and nothing of it is drawn, not even
        // the disabled picture. Taking it back restores both.
        b.SetBlank(true);
        QVERIFY(b.IsBlank());
        QVERIFY(!b.isEnabled());
        QCOMPARE(corner(&b).alpha(), 0);
        b.SetBlank(false);
        QVERIFY(b.isEnabled());
        QVERIFY(SameColour(corner(&b), kNormal));
    }

    void muteButtonPicture_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("normal") << false << false << false << kNormal;
        QTest::newRow("hover") << false << false << true << kHover;
        QTest::newRow("selected") << false << true << false << kChecked;
        // Selected ranks above hover. Unlike myPushButton, there is no separate picture for the
        // two together.
        QTest::newRow("selected hover") << false << true << true << kChecked;
        QTest::newRow("muted") << true << false << false << kMuted;
        QTest::newRow("muted hover") << true << false << true << kMutedHover;
        // Muted chooses the set of three pictures first; within it the order is the same, selected
        // before hover.
        QTest::newRow("muted selected hover") << true << true << true << kMutedSelected;
    }
    void muteButtonPicture()
    {
        QFETCH(bool, muted);
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(QColor, expected);
        MuteButton b;
        // The order differs from myPushButton: normal, hover and selected, then the same three for
        // muted.
        b.SetPixmaps(normal, hover, checked, mutedNormal, mutedHover, mutedSelected);
        b.SetMuted(muted, false);
        b.SetSelected(selected);
        if (hovered)
            SendEnter(&b);
        QCOMPARE(b.IsMuted(), muted);
        QVERIFY2(SameColour(corner(&b), expected), qPrintable(corner(&b).name()));
    }

    void muteButtonDisabledHasNoLookOfItsOwn()
    {
        MuteButton b;
        b.SetPixmaps(normal, hover, checked, mutedNormal, mutedHover, mutedSelected);
        // Disabled first, then entered: the hover is ignored and the normal picture stays, as this
        // button takes no disabled picture.
        b.setEnabled(false);
        SendEnter(&b);
        QVERIFY(SameColour(corner(&b), kNormal));
    }

    void muteButtonSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("iconSize");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1.0") << 1.0f << false << QSize(60, 40);
        // The float scale brings 40 to just under 46, truncated to 45. Keeping the aspect ratio
        // then gives 45 x 60 / 40 = 67.5, truncated to 67.
        QTest::newRow("1.15") << 1.15f << false << QSize(67, 45);
        // 30 x 30 at 1.15 is 34 x 34; a 60 x 40 picture keeps its aspect ratio inside.
        QTest::newRow("icon size 1.15") << 1.15f << true << QSize(34, 22);
    }
    void muteButtonSize()
    {
        QFETCH(float, scale);
        QFETCH(bool, iconSize);
        QFETCH(QSize, size);
        g_UiScale = scale;
        MuteButton b;
        if (iconSize)
            b.SetIconSize(30, 30);
        // Must follow SetIconSize, because the button gets its size here. With an icon size the
        // picture is fitted into that box; otherwise its own scaled size counts. Six equal
        // pictures will do, as only the size is checked.
        b.SetPixmaps(wide, wide, wide, wide, wide, wide);
        QCOMPARE(b.size(), size);
        QCOMPARE(b.maximumSize(), size);
    }

    void muteButtonSetMutedNotifies()
    {
        MuteButton b;
        QSignalSpy entered(&b, &MuteButton::mouseEntered);
        b.SetMuted(true, true);
        b.SetMuted(true, true);
        b.SetMuted(false, false);
        // As with myPushButton, repeating the same value sends the signal again, and false as
        // second argument suppresses it.
        QCOMPARE(entered.count(), 2);
        QVERIFY(!b.IsMuted());
        // A freshly built button already refuses the focus; nothing in this test sets the policy.
        QCOMPARE(b.focusPolicy(), Qt::NoFocus);
    }

    void muteButtonSingleClickAfterTimer()
    {
        MuteButton b;
        QSignalSpy single(&b, &MuteButton::mouseClicked);
        QSignalSpy twice(&b, &MuteButton::doubleClicked);
        QSignalSpy plain(&b, &QPushButton::clicked);
        QTest::mouseClick(&b, Qt::LeftButton);
        // The click is held back until a timer runs out, since a double click may still follow.
        // Directly after the release there is nothing yet.
        QCOMPARE(single.count(), 0);
        QTRY_COMPARE(single.count(), 1);
        // Further time in which a repeated signal would be seen.
        QTest::qWait(300);
        QCOMPARE(single.count(), 1);
        QCOMPARE(twice.count(), 0);
        // The ordinary clicked signal stays silent, so receivers have to connect to mouseClicked.
        QCOMPARE(plain.count(), 0);
    }

    void muteButtonHeldPressClicksOnTimer()
    {
        MuteButton b;
        QSignalSpy single(&b, &MuteButton::mouseClicked);
        QTest::mousePress(&b, Qt::LeftButton);
        // The button is still down here: the timer starts with the press and does not wait for the
        // release.
        QTRY_COMPARE(single.count(), 1);
        QTest::mouseRelease(&b, Qt::LeftButton);
        // The release must not start a second round of the timer.
        QTest::qWait(250);
        QCOMPARE(single.count(), 1);
    }

    void muteButtonDoubleClickCancelsSingle()
    {
        MuteButton b;
        QSignalSpy single(&b, &MuteButton::mouseClicked);
        QSignalSpy twice(&b, &MuteButton::doubleClicked);
        SendDoubleClick(&b, Qt::LeftButton, QPoint(2, 2));
        QCOMPARE(twice.count(), 1);
        // Gives the held-back single click time to appear, had the double click not cancelled it.
        QTest::qWait(400);
        QCOMPARE(single.count(), 0);
    }

    void muteButtonSlowDoubleClickGivesBoth()
    {
        MuteButton b;
        QSignalSpy single(&b, &MuteButton::mouseClicked);
        QSignalSpy twice(&b, &MuteButton::doubleClicked);
        // Sent as separate events so that the timer can run out between the first click and the
        // double-click event. SendDoubleClick leaves no such gap.
        SendMouse(&b, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&b, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(single.count(), 1);
        SendMouse(&b, QEvent::MouseButtonDblClick, {2, 2}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&b, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(twice.count(), 1);
        QTest::qWait(400);
        // The second press reports a double click only; it does not start the timer for another
        // single click.
        QCOMPARE(single.count(), 1);
    }

    void muteButtonRightClick()
    {
        QWidget top;
        MuteButton* b = new MuteButton(&top);
        b->setGeometry(10, 10, 40, 20);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QSignalSpy right(b, &MuteButton::rightButtonClicked);
        QSignalSpy single(b, &MuteButton::mouseClicked);
        QTest::mouseClick(b, Qt::RightButton, {}, QPoint(3, 4));
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), b->mapToGlobal(QPoint(3, 4)));
        // A right press must not start the single-click timer, which would show only after a
        // delay.
        QTest::qWait(300);
        QCOMPARE(single.count(), 0);
    }

    void muteButtonWithoutPicturesKeepsStyle()
    {
        MuteButton b;
        b.setStyleSheet("QPushButton{background:#0000ff;border:none;}");
        b.resize(40, 20);
        // Until SetPixmaps is called the style sheet does the drawing.
        QVERIFY(SameColour(corner(&b), QColor("#0000ff")));
    }

    void lineButtonColours_data()
    {
        QTest::addColumn<bool>("isChecked");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("expected");
        // The default colours, in force as long as SetColors has not been called.
        QTest::newRow("normal") << false << false << QColor("#9aa3b3");
        QTest::newRow("hover") << false << true << QColor("#3798f2");
        QTest::newRow("checked") << true << false << QColor("#ffffff");
        // Unset until SetColors: an invalid colour, drawn black.
        QTest::newRow("checked hover") << true << true << QColor("#000000");
    }
    void lineButtonColours()
    {
        QFETCH(bool, isChecked);
        QFETCH(bool, hovered);
        QFETCH(QColor, expected);
        LineButton b;
        // The 8 x 8 marker is centred vertically: at height 20 it starts at y = (20 - 8) / 2 = 6,
        // which puts its centre at (4, 10), the pixel read below.
        b.resize(80, 20);
        b.SetChecked(isChecked);
        if (hovered)
            SendEnter(&b);
        // The marker's centre has the state colour.
        QVERIFY2(SameColour(PixelOf(&b, QPoint(4, 10)), expected, 30),
                 qPrintable(PixelOf(&b, QPoint(4, 10)).name()));
    }

    void lineButtonSetColors()
    {
        LineButton b;
        b.resize(80, 20);
        // The third colour is the one for checked and hovered together, the state without a usable
        // default in the table above.
        b.SetColors(QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff"));
        b.SetChecked(true);
        SendEnter(&b);
        QVERIFY(b.IsChecked());
        QVERIFY(SameColour(PixelOf(&b, QPoint(4, 10)), QColor("#0000ff"), 30));
    }

    void lineButtonCaption()
    {
        // The form's text is the caption, drawn once, left of centre after the indent.
        LineButton b;
        b.resize(120, 24);
        b.setStyleSheet("QPushButton{background:transparent;color:#00ff00;}");
        // All states get the same red, so the check does not depend on the state. The marker is
        // red as well, and its pixels are part of the count below.
        b.SetColors(QColor("#ff0000"), QColor("#ff0000"), QColor("#ff0000"));
        b.SetTextIndent(12);
        b.setText("WWW");
        QVERIFY(CountPixels(&b, QColor("#ff0000")) > 60);
        // Green would be text drawn by the base class from the style sheet.
        QCOMPARE(CountPixels(&b, QColor("#00ff00")), 0);
    }

    void lineButtonMarkerNotScaled()
    {
        // At this scale an enlarged marker would be 12 pixels wide and would cover x = 10. At 8
        // pixels it ends at x = 7, so that pixel must be transparent.
        g_UiScale = 1.5f;
        LineButton b;
        b.resize(80, 40);
        b.SetColors(QColor("#ff0000"), QColor("#ff0000"), QColor("#ff0000"));
        const QImage image = Render(&b);
        // The marker is 8 x 8 at (0, 16): nothing of it at x 10, with no caption.
        QVERIFY(SameColour(image.pixelColor(4, 20), QColor("#ff0000"), 30));
        QCOMPARE(image.pixelColor(10, 20).alpha(), 0);
        // The marker's rows run from 16 to 23, so y = 26 lies below it.
        QCOMPARE(image.pixelColor(4, 26).alpha(), 0);
    }
};

QTEST_MAIN(ImageButtonsTest)
#include "tst_ImageButtons.moc"
