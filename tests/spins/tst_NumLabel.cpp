/*
 * Drives a NumLabel directly and checks what it does in return: the signals it sends, its cursor,
 * style sheet, child icon and font. The click and icon tests are table driven: Qt Test runs the
 * _data slot first and then the slot of the same name once per row. Mouse events are built by hand
 * and sent straight to the label, so no window is shown. The icon test changes the global
 * g_UiScale and sets it to 1 again for the tests that follow.
 */
#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "controls/NumLabel.h"
#include "model/UiScale.h"

class TestNumLabel : public QObject {
    Q_OBJECT
private:
    // Press, release, double-click and release, as the window system sends a double click.
    void DoubleClick(QWidget* w, Qt::MouseButton button)
    {
        const QPoint pos(5, 5);
        const QPoint global = w->mapToGlobal(pos);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // At a release the button is already up, so it is the event's cause but no longer
            // among the held buttons.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent event(type, pos, global, button, held, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        }
    }

private slots:
    void clicks_data()
    {
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("clickable left") << true << int(Qt::LeftButton)
                                        << QStringList({"clicked", "doubleClicked", "clicked"});
        QTest::newRow("plain left") << false << int(Qt::LeftButton) << QStringList({"doubleClicked"});
        QTest::newRow("clickable right") << true << int(Qt::RightButton) << QStringList();
    }
    void clicks()
    {
        QFETCH(bool, clickable);
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        NumLabel label;
        label.resize(40, 20);
        label.SetClickable(clickable);
        QStringList seen;
        // Both signals write to one list, so the comparison also covers their order, which two
        // separate spies would not show.
        connect(&label, &NumLabel::clicked, this, [&] { seen << "clicked"; });
        connect(&label, &NumLabel::doubleClicked, this, [&] { seen << "doubleClicked"; });
        DoubleClick(&label, Qt::MouseButton(button));
        QCOMPARE(seen, expected);
    }

    void clickableCursor()
    {
        NumLabel label;
        QVERIFY(!label.IsClickable());
        label.SetClickable(true);
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        label.SetClickable(false);
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
    }

    void colours()
    {
        NumLabel label;
        QCOMPARE(label.TextColor(), QString("#666"));
        // The default colour is reported before any style sheet has been set.
        QVERIFY(label.styleSheet().isEmpty());
        label.Highlight();
        QCOMPARE(label.styleSheet(), QString("color:#F00"));
        label.Unhighlight();
        QCOMPARE(label.styleSheet(), QString("color:#666"));
        label.SetTextColor("#0e9ee7");
        QCOMPARE(label.TextColor(), QString("#0e9ee7"));
        QCOMPARE(label.styleSheet(), QString("color:#0e9ee7"));
    }

    void iconIsScaledAndPlaced_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("top");
        // At the label's top edge, not cut off above it.
        QTest::newRow("1.0") << 1.0f << QSize(20, 10) << 0;
        // The plain product would be 23 x 11.5; the expected 22 x 11 is whole and keeps the
        // picture's 2:1 shape.
        QTest::newRow("1.15") << 1.15f << QSize(22, 11) << 0;
        QTest::newRow("1.5") << 1.5f << QSize(30, 15) << 0;
    }
    void iconIsScaledAndPlaced()
    {
        QFETCH(float, scale);
        QFETCH(QSize, size);
        QFETCH(int, top);
        QTemporaryDir dir;
        const QString path = dir.filePath("CH_ico.png");
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
        g_UiScale = scale;
        NumLabel label;
        label.SetIcon(path);
        // The second call must reuse the icon's child label; the count of 1 below fails if it adds
        // another.
        label.SetIcon(path);
        // Reset before the checks that follow, because a failing QVERIFY leaves the slot at once
        // and would carry the scale into later tests.
        g_UiScale = 1.0f;
        QVERIFY(label.Icon());
        QCOMPARE(label.findChildren<QLabel*>().size(), 1);
        QCOMPARE(label.Icon()->pixmap(Qt::ReturnByValue).size(), size);
        QCOMPARE(label.Icon()->pos(), QPoint(0, top));
        QVERIFY(label.minimumHeight() >= size.height());
    }

    void fontSetters()
    {
        NumLabel label;
        label.SetFontPointSize(14);
        QCOMPARE(label.font().pointSize(), 14);
        label.SetBold(true);
        QVERIFY(label.font().bold());
        QCOMPARE(label.font().pointSize(), 14);
        label.SetBold(false);
        QVERIFY(!label.font().bold());
        // A size of 0 is ignored and the 14 stays.
        label.SetFontPointSize(0);
        QCOMPARE(label.font().pointSize(), 14);
    }
};

QTEST_MAIN(TestNumLabel)
#include "tst_NumLabel.moc"
