// The range warnings: a whole-unit file full of values out of range is loaded with every
// value corrected and told in one notice, readable in the message dialog within the screen;
// values out of range in the model (as a unit may send them) give one notice for a refresh,
// and a refresh while it is open shows no second one over it.
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/MXQ736.h"
#include "app/QMsgBox.h"
#include "controls/RangeWarnings.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/presetfile/FactorySoundData.h"
#include "model/presetfile/PresetJsonFile.h"
#include "presets/PresetFileBtn.h"
#include "tests/shell/ShellFixture.h"

namespace {

constexpr int kWarning = 1;

// Every band of every output, the crossovers and the main volume out of range.
void PutValuesOutOfRange()
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            uint8_t* b = BandBytes(g_LiveProgram, ch, band);
            WriteS16(b + kBandFreq, 25000);
            WriteS16(b + kBandGain, 800);
            WriteS16(b + kBandWidth, 400);
        }
        WriteS16(OutputBytes(g_LiveProgram, ch) + kOutHpFreq, 30000);
        WriteS16(OutputBytes(g_LiveProgram, ch) + kOutLpFreq, 30000);
    }
    WriteS16(g_SystemRecords + kSysMainVolume, 50);
}

} // namespace

class tst_RangeNotice : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<MXQ736> window;
    QTemporaryDir dir;
    QString path;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        ApplyFactorySoundData();
        shell = std::make_unique<ShellFixture>();
        PutValuesOutOfRange();
        path = dir.filePath(QStringLiteral("out_of_range.jsah"));
        PresetJsonFile file;
        QVERIFY(file.SaveFile(path, false));
    }

    void init()
    {
        InitParameterModel();
        g_CurrentChannel = 0;
        shell->presenter.clear();
        window = std::make_unique<MXQ736>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(1);
        shell->presenter.clear();
    }

    void cleanup()
    {
        shell->presenter.answerFor = nullptr;
        window.reset();
        g_CommandPending = false;
        g_DownloadAllPending = false;
    }

    void cleanupTestCase()
    {
        window.reset();
        shell.reset();
    }

    void oneReadableNoticeListsEveryValue()
    {
        auto* button = window->findChild<PresetFileBtn*>();
        QVERIFY(button);
        shell->presenter.fileAnswers << path;
        button->OnOpenAllPreset();
        QVERIFY(QTest::qWaitFor([this] { return !shell->presenter.messageTexts(kWarning).isEmpty(); }, 10000));
        QVERIFY(RangeWarnings::Pending().isEmpty());
        const QStringList notices = shell->presenter.messageTexts(kWarning);
        QCOMPARE(notices.size(), 1);

        // Every corrected value of the six outputs and the volume, under one heading; the
        // window then finds no value out of its range.
        const QStringList lines = notices[0].split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 1 + kOutputCount * (3 * kOutputBandCount + 2) + 1);
        QCOMPARE(lines.first(), QString::fromUtf8("文件中有超出范围的值，已更正为："));
        for (int ch = 1; ch <= kOutputCount; ++ch) {
            for (int band = 1; band <= kOutputBandCount; ++band) {
                const QString where = QStringLiteral("CH-%1 EQ %2 ").arg(ch).arg(band);
                QVERIFY(lines.contains(where + QString::fromUtf8("频率：20000 Hz")));
                QVERIFY(lines.contains(where + QString::fromUtf8("增益：12.0 dB")));
                QVERIFY(lines.contains(where + QString::fromUtf8("Q值：0.404")));
            }
            QVERIFY(lines.contains(QStringLiteral("CH-%1 ").arg(ch) + QString::fromUtf8("高通频率：20000 Hz")));
            QVERIFY(lines.contains(QStringLiteral("CH-%1 ").arg(ch) + QString::fromUtf8("低通频率：20000 Hz")));
        }
        QVERIFY(lines.contains(QString::fromUtf8("总音量：35")));

        // The dialog that shows it stays within the screen; the text scrolls inside it,
        // none of it cut, down to the last line.
        QMsgBox box(nullptr, notices[0], kWarning, 0, 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY2(box.frameGeometry().width() <= screen.width() && box.frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(box.frameGeometry().width()).arg(box.frameGeometry().height())));
        auto* content = box.findChild<QLabel*>(QStringLiteral("QMSG_content"));
        auto* scroll = box.findChild<QScrollArea*>();
        QVERIFY(content && scroll);
        QCOMPARE(scroll->widget(), static_cast<QWidget*>(content));
        // The text stands on the box's own background.
        QVERIFY(!content->autoFillBackground());
        QVERIFY(!scroll->viewport()->autoFillBackground());
        QVERIFY(box.rect().contains(scroll->geometry()));
        QCOMPARE(content->text(), notices[0]);
        const QRect need = content->fontMetrics().boundingRect(content->contentsRect(),
                                                               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, notices[0]);
        QVERIFY2(content->contentsRect().height() >= need.height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(content->contentsRect().height()).arg(need.height())));
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(bar->value() + scroll->viewport()->height(), content->height());
        box.hide();
    }

    // The refresh shows CH1: its 93 band values, two crossover frequencies, the volume.
    void modelValuesOutOfRangeInOneNotice()
    {
        PutValuesOutOfRange();
        window->RefreshFromModel(false);
        QVERIFY(QTest::qWaitFor([this] { return !shell->presenter.messageTexts(kWarning).isEmpty(); }, 10000));
        QVERIFY(RangeWarnings::Pending().isEmpty());
        const QStringList notices = shell->presenter.messageTexts(kWarning);
        QCOMPARE(notices.size(), 1);
        const QStringList lines = notices[0].split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 96, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.count(QString::fromUtf8("EQ频率Pos数据错误：25000")), kOutputBandCount);
        QCOMPARE(lines.count(QString::fromUtf8("EQ增益Pos数据错误：800")), kOutputBandCount);
        QCOMPARE(lines.count(QString::fromUtf8("Q值Pos数据错误：400")), kOutputBandCount);
        QCOMPARE(lines.count(QString::fromUtf8("高低通频率Pos数据错误：30000")), 2);
        QCOMPARE(lines.count(QString::fromUtf8("主音量Pos数据错误：50")), 1);
    }

    // A second refresh comes while the first notice is still open.
    void noSecondNoticeOverTheOpenOne()
    {
        PutValuesOutOfRange();
        int shown = 0;
        bool refreshed = false;
        shell->presenter.answerFor = [&](const QString&, int kind, int) {
            if (kind == kWarning && shown++ == 0) {
                window->RefreshFromModel(false);
                refreshed = QTest::qWaitFor([] { return RangeWarnings::Pending().isEmpty(); }, 10000);
            }
            return 1;
        };
        window->RefreshFromModel(false);
        QVERIFY(QTest::qWaitFor([&] { return shown > 0; }, 10000));
        QVERIFY(refreshed);
        QVERIFY(RangeWarnings::Pending().isEmpty());
        QCOMPARE(shell->presenter.messageTexts(kWarning).size(), 1);
        // Once it is closed, another refresh has its own notice.
        shell->presenter.answerFor = nullptr;
        window->RefreshFromModel(false);
        QVERIFY(QTest::qWaitFor([this] { return shell->presenter.messageTexts(kWarning).size() == 2; }, 10000));
    }
};

QTEST_MAIN(tst_RangeNotice)
#include "tst_RangeNotice.moc"
