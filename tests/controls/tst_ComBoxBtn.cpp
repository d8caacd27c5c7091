// Combo box control: opening by click, pictures, hover, wheel only with focus.
#include "ControlTestSupport.h"

#include "controls/ComBoxBtn.h"
#include "controls/PopupLineEdit.h"
#include "model/UiScale.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

// Drives the combo box with synthetic clicks, hovers and wheel turns and checks the list, the
// current entry and the pixels it paints. Two solid pictures, red for normal and green for hover,
// are written once before the tests, so a single pixel near the corner tells which one is drawn.
// Tests that need real focus or a popup show a parent window first; the picture tests render an
// unshown box.
class ComBoxBtnTest : public QObject {
    Q_OBJECT
    TestPictures pics;
    QString normal, hover;

    static bool popupShown(ComBoxBtn* box) { return box->view()->isVisible(); }

private slots:
    void initTestCase()
    {
        normal = pics.write("combo_Normal", {80, 24}, QColor("#ff0000"));
        hover = pics.write("combo_Focus", {80, 24}, QColor("#00ff00"));
    }
    // The scale is global: left at the 1.15 of one test, it would change the picture sizes the
    // others expect.
    void cleanup() { g_UiScale = 1.0f; }

    // The limit lies between one and two entries: a list that offers no choice does not open.
    void clickOpensListWithTwoEntries_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
    }
    void clickOpensListWithTwoEntries()
    {
        QFETCH(int, entries);
        QFETCH(bool, opens);
        QWidget top;
        ComBoxBtn* box = new ComBoxBtn(&top);
        for (int i = 0; i < entries; ++i)
            box->addItem(QString("Item %1").arg(i));
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QVERIFY(box->popupLineEdit()->isReadOnly());
        // The click goes to the line edit inside the box, which has to pass it on for the list to
        // open.
        QTest::mouseClick(box->popupLineEdit(), Qt::LeftButton);
        QCOMPARE(popupShown(box), opens);
        box->hidePopup();
    }

    void doubleClickOnTextDoesNothing()
    {
        QWidget top;
        ComBoxBtn* box = new ComBoxBtn(&top);
        box->addItems({"Alpha", "Beta"});
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        PopupLineEdit* edit = box->popupLineEdit();
        // Sends the double-click event alone, with no press or release around it, so the result
        // depends on that event only.
        SendMouse(edit, QEvent::MouseButtonDblClick, edit->rect().center(), Qt::LeftButton,
                  Qt::LeftButton);
        QVERIFY(!popupShown(box));
        QVERIFY(edit->selectedText().isEmpty());
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(edit->text(), QString("Alpha"));
    }

    void releaseOfAnyButtonAsksForTheList()
    {
        PopupLineEdit edit;
        QSignalSpy clicked(&edit, &PopupLineEdit::clicked);
        QTest::mouseClick(&edit, Qt::LeftButton);
        QTest::mouseClick(&edit, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
    }

    void picturesAndHover()
    {
        ComBoxBtn box;
        box.addItems({"A", "B"});
        box.SetPixmaps(normal, hover);
        QCOMPARE(box.size(), QSize(80, 24));
        QVERIFY(SameColour(PixelOf(&box, {1, 1}), QColor("#ff0000")));
        SendEnter(&box);
        QVERIFY(SameColour(PixelOf(&box, {1, 1}), QColor("#00ff00")));
        SendLeave(&box);
        QVERIFY(SameColour(PixelOf(&box, {1, 1}), QColor("#ff0000")));
        // A disabled box keeps the normal picture even when an Enter event reaches it.
        box.setEnabled(false);
        SendEnter(&box);
        QVERIFY(SameColour(PixelOf(&box, {1, 1}), QColor("#ff0000")));
    }

    void pictureSizeScaled()
    {
        g_UiScale = 1.15f;
        ComBoxBtn box;
        box.SetPixmaps(normal, hover);
        // The height is 24 × 1.15 = 27.6, cut to 27. The width follows the picture's proportions,
        // 80 × 27 / 24 = 90, and not 80 × 1.15 = 92.
        QCOMPARE(box.size(), QSize(90, 27));
    }

    void withoutPicturesTheStyleSheetLookStays()
    {
        ComBoxBtn box;
        box.addItems({"A", "B"});
        box.setStyleSheet("QComboBox{background:#0000ff;border:none;}");
        box.resize(80, 24);
        QVERIFY(SameColour(PixelOf(&box, {1, 1}), QColor("#0000ff")));
    }

    void wheelOnlyWithFocus()
    {
        WheelCounter top;
        auto* layout = new QVBoxLayout(&top);
        ComBoxBtn* box = new ComBoxBtn(&top);
        QWidget* other = new QWidget(&top);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(box);
        layout->addWidget(other);
        box->addItems({"A", "B", "C"});
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        // Keyboard focus needs an active window; without it hasFocus() below would fail.
        QApplication::setActiveWindow(&top);
        // A wheel turn must not take the focus first.
        QVERIFY((box->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);

        other->setFocus();
        SendWheel(box, -120);
        QCOMPARE(box->currentIndex(), 0);
        // The box ignored the turn, so it went on to the parent, which counted it.
        QCOMPARE(top.wheels, 1);

        box->setFocus();
        QVERIFY(box->hasFocus());
        SendWheel(box, -120);
        QCOMPARE(box->currentIndex(), 1);
        // Still 1: with focus the box used this turn itself and moved from entry 0 to 1.
        QCOMPARE(top.wheels, 1);
    }
};

QTEST_MAIN(ComBoxBtnTest)
#include "tst_ComBoxBtn.moc"
