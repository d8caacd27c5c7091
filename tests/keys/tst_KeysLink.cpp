// A step by key on the linked window reaches the virtual unit, as one write.
#include <QLabel>
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/FrameCodec.h"
#include "device/hid/HID_UsbTool.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "tests/keys/KeysFixture.h"
#include "tests/protocol/LinkTestSupport.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Counts the write frames addressed to one item, in group 0 only. A frame whose header cannot be
// read is skipped, not counted. With kClassOutput, 0 and 4 it counts the writes to band 5 of the
// first output.
int WritesOf(const QVector<QByteArray>& frames, int cls, int id, int sub)
{
    int count = 0;
    for (const QByteArray& frame : frames) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite && h.cls == cls && h.id == id && h.sub == sub
            && h.group == 0)
            ++count;
    }
    return count;
}

} // namespace

class tst_KeysLink : public QObject {
    Q_OBJECT

private slots:
    void stepByKeyReachesTheUnitOnce()
    {
        ResetModel();
        ShellFixture shell;
        // Declared outside the inner block, so the backend outlives the window that talks through
        // it.
        VirtualBackend backend(1);
        SetDeviceBackend(&backend);
        {
            KeysWindow w;
            LinkSettings& s = w.window->LinkSettingsForLinks();
            s.replyTimeoutMs = 5000;  // no time-out is meant here, even on a loaded machine
            s.readSliceMs = 20;
            w.window->ConnectUSB(false);
            auto* name = w.window->findChild<QLabel*>(QStringLiteral("QLabel_CurEffName"));
            // Link() may still be null while the connection starts, so it is tested before
            // IsIdle().
            auto idle = [&] { return w.window->Link() && w.window->Link()->IsIdle(); };
            QVERIFY(QTest::qWaitFor([&] { return g_UsbLinked && idle() && !name->text().isEmpty(); }, 20000));
            // While the wait overlay is up the window takes no keys.
            QVERIFY(QTest::qWaitFor([&] { return w.window->WaitDialog()->isHidden(); }, 20000));
            QVERIFY(KeysWindow::Activate(w.window.get()));

            VirtualUnit* unit = backend.unit(0);
            // Taken once the link is up and idle, so the count at the end leaves out the frames
            // sent while connecting.
            const int mark = unit->requestCount();
            // Counted from 0 for BandBytes, while bandSpin counts from 1: 4 here is spin box 5.
            constexpr int kBand = 4; // band 5
            NumSpin* gain = w.bandSpin(kBand + 1, "QSpin_EQDB");
            gain->setFocus(Qt::OtherFocusReason);
            QVERIFY(gain->hasFocus());
            const int before = ReadS16(BandBytes(g_LiveProgram, 0, kBand) + kBandGain);
            PressKey(Qt::Key_Up);
            const int after = ReadS16(BandBytes(g_LiveProgram, 0, kBand) + kBandGain);
            // Only the direction is checked, so the test does not depend on the step size; the
            // value in after is what the unit must then hold.
            QVERIFY(after > before);

            auto sent = [&] {
                ProgramBlock live = unit->liveProgram();
                return ReadS16(BandBytes(live, 0, kBand) + kBandGain) == after && idle();
            };
            QVERIFY(QTest::qWaitFor(sent, 8000));
            QTest::qWait(100);  // room for a second write, which must not come
            QVERIFY(QTest::qWaitFor(idle, 8000));
            const ProgramBlock live = unit->liveProgram();
            // Compares every output, so a step that also changed another band or channel on one
            // side only fails here.
            QVERIFY(std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) == 0);
            QCOMPARE(WritesOf(unit->requestLog().since(mark), kClassOutput, 0, kBand), 1);

            w.window->StopCommunication();
            HID_UsbTool().CloseUSB();
        }
        // The backend is a local of this test, so the global pointer is cleared before it goes,
        // and after the window is destroyed.
        SetDeviceBackend(nullptr);
    }
};

QTEST_MAIN(tst_KeysLink)
#include "tst_KeysLink.moc"
