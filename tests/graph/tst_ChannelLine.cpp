// Channel line selector above the graph, and the level bar.
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/SetLanguage.h"
#include "channels/Channel_LineDlg.h"
#include "channels/RTA_ProgressBar.h"
#include "controls/LineButton.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/lang/LangTestSupport.h"

// Exercises the row of channel buttons with its caption, and the falling level bar, through real
// widgets and the global model. Button tests click with the mouse and read the result back from
// g_ChannelLineShown, the redraw signal and rendered pixels. Caption tests set the language and
// g_CurrentChannel first, then ask the dialog to rebuild its text. Level bar tests set a value and
// watch its two timers or its painted rows. The globals outlive each test, so init() resets the
// model and the shown flags, and cleanup() puts the language back.
class ChannelLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init()
    {
        InitParameterModel();
        for (uint8_t& shown : g_ChannelLineShown)
            shown = 0;
    }
    // Language 2 is Chinese, as the caption rows show. The language object is shared by the whole
    // process, so a language set by one caption row would otherwise leak into the next test.
    void cleanup() { SetLanguage::GetInstance()->ChangeLanguage(2); }

    void construction()
    {
        Channel_LineDlg dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("Channel_LineDlg"));
        QCOMPARE(dlg.size(), QSize(993, 31));
        QCOMPARE(dlg.Caption()->objectName(), QStringLiteral("Label_CurCHName"));
        QCOMPARE(dlg.Caption()->text(), QStringLiteral("TextLabel"));
        QCOMPARE(dlg.Caption()->minimumWidth(), 100);
        auto* row = dlg.findChild<QWidget*>(QStringLiteral("QLineDlg_Widget"));
        QVERIFY(row);
        QCOMPARE(row->minimumWidth(), 500);
        for (int i = 0; i < kOutputCount; ++i) {
            LineButton* b = dlg.Button(i);
            QCOMPARE(b->parentWidget(), row);
            QCOMPARE(b->size(), QSize(45, 20));
            QCOMPARE(b->ChannelIndex, i);
            QVERIFY(!b->IsChecked());
        }
        // Named for the style sheet.
        Channel_LineDlg named;
        named.setObjectName(QStringLiteral("Other"));
        QCOMPARE(named.objectName(), QStringLiteral("Other"));
    }

    void buttonTogglesItsChannel()
    {
        Channel_LineDlg dlg;
        dlg.show();
        QSignalSpy redraw(&dlg, &Channel_LineDlg::updateEQMap);
        LineButton* ch3 = dlg.Button(2);
        QTest::mouseClick(ch3, Qt::LeftButton);
        QCOMPARE(redraw.count(), 1);
        QCOMPARE(int(g_ChannelLineShown[2]), 1);
        QVERIFY(ch3->IsChecked());
        // Channel 2 is left out because its flag was just checked. A click may touch its own flag
        // only.
        for (int i : {0, 1, 3, 4, 5})
            QCOMPARE(int(g_ChannelLineShown[i]), 0);
        QTest::mouseClick(ch3, Qt::LeftButton);
        QCOMPARE(redraw.count(), 2);
        QCOMPARE(int(g_ChannelLineShown[2]), 0);
        QVERIFY(!ch3->IsChecked());
    }

    // The button shows its channel's curve colour when checked.
    void buttonColours()
    {
        Channel_LineDlg dlg;
        dlg.resize(993, 31);
        dlg.show();
        LineButton* ch6 = dlg.Button(5);
        const QColor curve(g_ChannelColors[5]);
        // Without this zero before the click, the count after it could come from colour the
        // unchecked button already had.
        QCOMPARE(CountPixels(ch6, curve, 12), 0);
        QTest::mouseClick(ch6, Qt::LeftButton);
        QVERIFY(CountPixels(ch6, curve, 12) > 10);
    }

    // Languages are 1 English, 2 Chinese and 3 Japanese. Channels count from 0 in the model and
    // from 1 in the text, so 5 reads CH-6.
    void caption_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese, CH-1") << 2 << 0 << QStringLiteral("当前通道：CH-1");
        QTest::newRow("Chinese, CH-6") << 2 << 5 << QStringLiteral("当前通道：CH-6");
        QTest::newRow("English") << 1 << 2 << QStringLiteral("Current channel: CH-3");
        QTest::newRow("Japanese") << 3 << 5 << QStringLiteral("選択中のチャンネル：CH-6");
    }
    void caption()
    {
        QFETCH(int, language);
        QFETCH(int, channel);
        QFETCH(QString, text);
        Channel_LineDlg dlg;
        SetLanguage::GetInstance()->ChangeLanguage(language);
        g_CurrentChannel = channel;
        dlg.Retranslate();
        QCOMPARE(dlg.Caption()->text(), text);
        // UpdateChannelName() alone must pick up a new channel without a language change. Only the
        // ending is compared, since the words before it depend on the row's language.
        g_CurrentChannel = 0;
        dlg.UpdateChannelName();
        QVERIFY(dlg.Caption()->text().endsWith(QStringLiteral("CH-1")));
    }

    void levelBarClampsAndFalls()
    {
        RTA_ProgressBar bar;
        // 100 lies above the default range, so value, bar and peak all land on its upper end, 60.
        bar.SetValue(100);
        QCOMPARE(bar.Value(), 60);
        QCOMPARE(bar.BarLevel(), 60);
        QCOMPARE(bar.PeakLevel(), 60);
        QVERIFY(bar.BarTimer()->isActive());
        QVERIFY(bar.PeakTimer()->isActive());
        QCOMPARE(bar.BarTimer()->interval(), 20);
        QCOMPARE(bar.PeakTimer()->interval(), 100);
        // The bar falls faster than the peak line and both stop at 0.
        QTRY_VERIFY(bar.BarLevel() < 58);
        QVERIFY(bar.PeakLevel() > bar.BarLevel());
        QTRY_VERIFY_WITH_TIMEOUT(!bar.BarTimer()->isActive(), 5000);
        QCOMPARE(bar.BarLevel(), 0);
        // A lower value leaves the falling levels alone.
        bar.SetValue(-5);
        // -5 is clamped to the lower end of the default range, 0.
        QCOMPARE(bar.Value(), 0);
        QCOMPARE(bar.BarLevel(), 0);
    }

    void levelBarZeroStartsNoTimer()
    {
        RTA_ProgressBar bar;
        bar.SetValue(0);
        QVERIFY(!bar.BarTimer()->isActive());
        QVERIFY(!bar.PeakTimer()->isActive());
        // With a range that reaches below zero, -3 is kept as it is, yet a level under 0 still has
        // nothing to fall from and starts no timer.
        bar.SetRange(-10, 10);
        bar.SetValue(-3);
        QCOMPARE(bar.Value(), -3);
        QVERIFY(!bar.BarTimer()->isActive());
    }

    // Pixels per unit are a fraction: 100 px for 60 units puts level 30 at 50 px.
    void levelBarPaint()
    {
        RTA_ProgressBar bar;
        bar.resize(10, 100);
        bar.SetValue(30);
        const QImage image = Render(&bar);
        // The top of level 30 is 30 * 100 / 60 = 50 rows above the bottom, so row 45 stays empty,
        // rows 50 and 51 hold the white peak line and row 55 is inside the bar.
        QCOMPARE(image.pixelColor(5, 45).alpha(), 0);
        QVERIFY(SameColour(image.pixelColor(5, 50), QColor("#ffffff")));
        QVERIFY(SameColour(image.pixelColor(5, 51), QColor("#ffffff")));
        QVERIFY(image.pixelColor(5, 55).alpha() == 255);
        // Green at the bottom, yellow at the middle.
        const QColor bottom = image.pixelColor(5, 99);
        QVERIFY(bottom.green() > 240 && bottom.red() < 20);
        const QColor middle = image.pixelColor(5, 60);
        QVERIFY(middle.green() > 200 && middle.red() > 150);
    }

    void levelBarWithoutRange()
    {
        RTA_ProgressBar bar;
        bar.resize(10, 100);
        // An empty range has no units to divide the height by. The bar must still paint, and leave
        // row 50 transparent.
        bar.SetRange(0, 0);
        bar.SetValue(5);
        const QImage image = Render(&bar);
        QVERIFY(image.pixelColor(5, 50).alpha() == 0);
    }
};

QTEST_MAIN(ChannelLineTest)
#include "tst_ChannelLine.moc"
