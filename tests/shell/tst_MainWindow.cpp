// The main window's form, construction, scaling, pages and options menu.
#include "tests/shell/MainWindowCase.h"

#include "controls/FramelessHelper.h"

// Checks the MXQ736 main window from outside: it builds the window, finds widgets by object name,
// drives them with synthetic events or direct calls, and compares the result with tables of
// expected values. Global settings such as the scale, the stored options or the lock flag are put
// in place before the object that reads them is built or called. Some tests take their window from
// RowWindow(), while those that change geometry or state build their own. Messages, menus and
// dialogs end up in fixture->presenter, which records them and gives scripted answers. A test that
// changes a global or installs a hook for one call puts it back right after that call.
class tst_MainWindow : public QObject, private MainWindowCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    // Qt Test calls init() before every data row, not once per test function, whereas
    // initTestCase() and cleanupTestCase() run once for the whole class.
    void init() { StartTest(); }
    void cleanupTestCase() { EndCase(); }

    void formTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // The object name serves both as the row's tag and as the first column, so a failure names
        // the widget. The value stays a QVariant because the rows mix numbers, strings and
        // booleans.
        auto row = [](const char* name, const char* cls, const char* parent, const char* prop, QVariant v) {
            QTest::newRow(name) << name << cls << parent << prop << v;
        };
        row("QLOGO", "QLabel", "MXQ736", "minimumWidth", 200);
        row("QB_File_Menu", "PresetFileBtn", "MXQ736", "focusPolicy", int(Qt::StrongFocus));
        row("QB_Option_Menu", "OptionsMenuBtn", "MXQ736", "focusPolicy", int(Qt::StrongFocus));
        row("QBtn_Encry", "QPushButton", "MXQ736", "text", QStringLiteral("加密"));
        row("QLabel_CurEffName", "QLabel", "MXQ736", "minimumWidth", 250);
        row("btnMenu_Min", "QPushButton", "MXQ736", "focusPolicy", int(Qt::NoFocus));
        row("btnMenu_Max", "myPushButton", "MXQ736", "focusPolicy", int(Qt::NoFocus));
        row("btnMenu_Close", "QPushButton", "MXQ736", "focusPolicy", int(Qt::NoFocus));
        row("QInputSource_Widget", "QWidget", "MXQ736", "minimumHeight", 20);
        row("QMainGainWidget", "QWidget", "MXQ736", "minimumHeight", 0);
        row("QMCUPreset_Widget", "QWidget", "MXQ736", "minimumHeight", 0);
        row("QCH_Route_Widget", "QWidget", "MXQ736", "minimumHeight", 0);
        // The parent here is the route panel, not the window: a widget placed through nested
        // layouts belongs to the widget that carries the outermost of them.
        row("QCH_TypeRoute_Widget", "QWidget", "QCH_Route_Widget", "minimumWidth", 250);
        row("QBtn_RL_Link", "myPushButton", "QCH_Route_Widget", "text", QStringLiteral("联调"));
        row("QBtn_CHLock", "myPushButton", "QCH_Route_Widget", "text", QStringLiteral("锁定"));
        row("QB_Reset_map", "QPushButton", "QCH_Route_Widget", "text", QStringLiteral("重置"));
        row("QCH_Speaker_Widget", "QWidget", "MXQ736", "maximumHeight", 278);
        row("widget_Speaker", "QWidget", "QCH_Speaker_Widget", "minimumWidth", 210);
        row("QMainEQ_Widget", "QWidget", "MXQ736", "minimumHeight", 0);
        row("QEQLine_Widget", "QWidget", "QMainEQ_Widget", "minimumHeight", 0);
        row("QOutputEQ_Map", "CCFStatic", "QMainEQ_Widget", "mouseTracking", true);
        row("EQ_Number_Title", "QLabel", "EQ_Title_Holder", "maximumHeight", 20);
        row("EQ_Freq_Title", "QLabel", "EQ_Title_Holder", "layoutDirection", int(Qt::RightToLeft));
        row("EQ_Q_Title", "QLabel", "EQ_Title_Holder", "minimumHeight", 22);
        row("EQ_dB_Title", "QLabel", "EQ_Title_Holder", "minimumWidth", 40);
        row("EQ_Bypass_Title", "QLabel", "EQ_Title_Holder", "text", QStringLiteral("直通"));
        // The captions' column asks for no height, so the captions never hold the rows apart.
        row("EQ_Title_Holder", "QWidget", "QMainEQ_Widget", "minimumHeight", 1);
        row("QMainEQ_Child", "QWidget", "QMainEQ_Widget", "minimumHeight", 0);
        row("QBtn_EQ_Reset", "myPushButton", "QMainEQ_Widget", "focusPolicy", int(Qt::NoFocus));
        row("QBtn_EQ_Bypass", "myPushButton", "QMainEQ_Widget", "text", QStringLiteral("恢复"));
        row("QRB_GEQ", "QRadioButton", "QMainEQ_Widget", "text", QStringLiteral("图示均衡"));
        row("QRB_PEQ", "QRadioButton", "QMainEQ_Widget", "text", QStringLiteral("参量均衡"));
        row("QDelayFrom_Widget", "QWidget", "MXQ736", "minimumHeight", 170);
        row("QCH_GainPhase_Widget", "QWidget", "MXQ736", "maximumHeight", 170);
        row("QCH_HLP_Widget", "QWidget", "MXQ736", "maximumHeight", 170);
        row("LabelEncryDlg", "QLabel", "MXQ736", "text", QStringLiteral("数据已加密"));
    }

    // Searches the whole tree below the window for the name, then checks the direct parent
    // separately, so a widget that has moved to another panel is still found but fails on its
    // parent.
    void formTree()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        MXQ736& window = RowWindow();
        QWidget* w = window.findChild<QWidget*>(name);
        QVERIFY(w);
        // The class name is compared exactly. A plain QPushButton in the place of a myPushButton
        // fails here, and so does a subclass that a qobject_cast would accept.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        QVariant actual = w->property(property.toLatin1().constData());
        // An enum property such as focusPolicy reads back as its enum type while the row holds an
        // int, so the value read is brought to int first. Strings and booleans are compared as
        // they come.
        if (value.type() == QVariant::Int)
            actual = actual.toInt();
        QCOMPARE(actual, value);
    }

    void formLayouts()
    {
        MXQ736 window;
        // The pages bring layouts of their own; the form's lie under the window's grid.
        auto* grid = qobject_cast<QGridLayout*>(window.layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout_3"));
        QCOMPARE(grid->contentsMargins(), QMargins(6, 2, 6, 6));
        // A nested layout is a QObject child of the layout it was added to. The search from the
        // grid therefore stays among the form's layouts and does not enter the placeholder
        // widgets, which are children of the window.
        auto layout = [&](const char* name) { return grid->findChild<QBoxLayout*>(QLatin1String(name)); };
        QCOMPARE(Stretches(layout("HeadNavLayout")), (QList<int>{3, 4, 2}));
        // The raw factors are compared, not the resulting widths: {1, 4} would share the space in
        // the same way as {2, 8} and still fail.
        QCOMPARE(Stretches(layout("MainBottomLayout")), (QList<int>{2, 8}));
        QCOMPARE(Stretches(layout("verticalLayout_MainLeft")), (QList<int>{0, 4}));
        QCOMPARE(Stretches(layout("horizontalLayout_5")), (QList<int>{2, 3, 5}));
        // The EQ panel's layout belongs to the panel widget and cannot be reached from the
        // window's grid, so the search starts again from that layout.
        auto* eqGrid = Find(window, "QMainEQ_Widget")->layout();
        QCOMPARE(Stretches(eqGrid->findChild<QBoxLayout*>(QStringLiteral("verticalLayout_3"))), (QList<int>{1, 15, 1, 1}));
        QCOMPARE(Stretches(eqGrid->findChild<QBoxLayout*>(QStringLiteral("horizontalLayout"))), (QList<int>{0, 9}));
        QCOMPARE(Find(window, "EQ_Title_Holder")->layout()->objectName(), QStringLiteral("verticalLayout_2"));
        QCOMPARE(Find(window, "EQ_Title_Holder")->layout()->spacing(), 5);
        auto* routeGrid = qobject_cast<QGridLayout*>(Find(window, "QCH_Route_Widget")->layout());
        QCOMPARE(routeGrid->contentsMargins(), QMargins(0, 6, 0, 8));
        QCOMPARE(routeGrid->horizontalSpacing(), 0);
        QCOMPARE(routeGrid->verticalSpacing(), 6);
        QCOMPARE(routeGrid->rowStretch(0), 9);
        QCOMPARE(routeGrid->columnStretch(0), 9);
        QStringList top;
        // The row is read item by item, so a changed order, an added button or a second spacer all
        // fail. An item without a widget is written down as "spacer".
        const QBoxLayout* topLayout = layout("TopLayout");
        for (int i = 0; i < topLayout->count(); ++i)
            top << (topLayout->itemAt(i)->widget() ? topLayout->itemAt(i)->widget()->objectName() : QStringLiteral("spacer"));
        QCOMPARE(top, (QStringList{"QLOGO", "QB_File_Menu", "QB_Option_Menu", "QBtn_Encry", "QLabel_CurEffName",
                                   "spacer", "btnMenu_Min", "btnMenu_Max", "btnMenu_Close"}));
    }

    // Checks both ends of the window's life: what the constructor registers and sets up, and that
    // nothing of it still points to the window after destruction. The inner block exists to end
    // that life in the middle of the test.
    void construction()
    {
        {
            MXQ736 window;
            QCOMPARE(window.windowTitle(), g_ModelName);
            // Only the five bits of the mask are looked at: 0xE800 asks for four of them to be set
            // and for 0x1000 to be clear. Flags outside 0xF800 may change without failing here.
            QCOMPARE(int(window.windowFlags() & 0xF800), 0xE800);
            QVERIFY(window.testAttribute(Qt::WA_MouseTracking));
            QCOMPARE(g_MainDialog, &window);
            // The casts matter because each host is a separate base class, whose part of the
            // window may lie at another address than the window itself.
            QCOMPARE(OutputHost::instance(), static_cast<OutputHost*>(&window));
            QCOMPARE(DelayHost::instance(), static_cast<DelayHost*>(&window));
            QCOMPARE(InputHost::instance(), static_cast<InputHost*>(&window));
            QCOMPARE(PresetHost::instance(), static_cast<PresetHost*>(&window));
            QCOMPARE(UpgradeHost::instance(), static_cast<UpgradeHost*>(&window));
            // The wait dialog has no parent, so Qt's parent-child ownership does not delete it
            // together with the window.
            QVERIFY(window.WaitDialog() && window.WaitDialog()->isHidden() && !window.WaitDialog()->parent());
            QVERIFY(window.DataLockLabel()->isHidden());
            QCOMPARE(window.DataLockLabel()->alignment(), Qt::AlignCenter);
            QCOMPARE(window.Frame().NormalGeometry().size(), QSize(1280, 730));
            QCOMPARE(g_SpeakerTypeNames.size(), 32);
        }
        // The window was destroyed at the end of the block. A pointer left behind would lead the
        // next caller into a dead object, so the global and all five hosts must be null again.
        QVERIFY(!g_MainDialog);
        QVERIFY(!OutputHost::instance() && !DelayHost::instance() && !InputHost::instance());
        QVERIFY(!PresetHost::instance() && !UpgradeHost::instance());
    }

    // One button does both jobs: the first click fills the free area, the second brings back the
    // exact rectangle from before. The frame's state, the button's check mark and its tooltip have
    // to change together.
    void maximiseButtonClick()
    {
        MXQ736 window;
        const QRect area(0, 0, 1920, 1040);
        // The override takes the place of the real screen's free area, so the expected rectangle
        // is the same on every test machine.
        window.Frame().SetAvailableGeometryOverride(area);
        window.show();
        window.setGeometry(100, 80, 1280, 730);
        auto* button = Find<myPushButton>(window, "btnMenu_Max");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(window.Frame().IsMaximised());
        QVERIFY(button->IsChecked());
        QCOMPARE(window.geometry(), area);
        // The tooltip names what the next click will do, not the present state: a maximised window
        // offers to restore.
        QCOMPARE(button->toolTip(), QStringLiteral("还原"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window.Frame().IsMaximised());
        QVERIFY(!button->IsChecked());
        QCOMPARE(window.geometry(), QRect(100, 80, 1280, 730));
        QCOMPARE(button->toolTip(), QStringLiteral("最大化"));
    }

    // A window manager maximises the window by its keys, its menu or a drag to the screen
    // edge: the button, the edges and the drags then act as after the program's own
    // maximise, and a restore from outside undoes that again.
    void maximisedFromOutside_data()
    {
        QTest::addColumn<int>("state");
        // The column goes straight to SetWindowManagerOverride(): 1 stands for a window manager
        // being present, 0 for none.
        QTest::addColumn<int>("windowManager");
        QTest::newRow("maximised by the window manager") << int(Qt::WindowMaximized) << 1;
        QTest::newRow("full screen by the window manager") << int(Qt::WindowFullScreen) << 1;
        QTest::newRow("maximised, no window manager known") << int(Qt::WindowMaximized) << 0;
    }

    // Takes one window through three rounds of being maximised from outside: restored from
    // outside, restored by the button, and restored by a drag. Each round starts from the normal
    // state that the one before has checked.
    void maximisedFromOutside()
    {
        QFETCH(int, state);
        QFETCH(int, windowManager);
        // A failing QVERIFY returns from the function at once, so the destructor takes the
        // override back on every way out. Being declared before the window, it is destroyed after
        // it, and the override holds for the window's whole life.
        struct WindowManager {
            explicit WindowManager(int present) { FramelessHelper::SetWindowManagerOverride(present); }
            ~WindowManager() { FramelessHelper::SetWindowManagerOverride(-1); }
        } known(windowManager);
        MXQ736 window;
        window.Frame().SetAvailableGeometryOverride(QRect(0, 0, 1920, 1040));
        window.show();
        window.setGeometry(100, 80, 1280, 730);
        auto* button = Find<myPushButton>(window, "btnMenu_Max");
        // Presses on the last pixel column at half height, (1279, 365) for a window of 1280 x 730,
        // and asks the frame while the button is still down. The release ends any resize before
        // the next step.
        auto pressRightEdge = [&] {
            const QPoint rightEdge(window.width() - 1, window.height() / 2);
            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, rightEdge);
            const bool resizing = window.Frame().IsResizing();
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, rightEdge);
            return resizing;
        };
        // The three signs are joined in one expression because the waiting macros poll a single
        // condition: they must all agree at the same moment, not one after the other.
        auto maximisedAsShown = [&](bool maximised) {
            return window.Frame().IsMaximised() == maximised && button->IsChecked() == maximised
                && button->toolTip() == (maximised ? QStringLiteral("还原") : QStringLiteral("最大化"));
        };

        // The state is set on the widget directly, past Frame() and the button, which is how a
        // change from outside looks to the window. It may take effect later, hence the wait.
        window.setWindowState(Qt::WindowStates(state));
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(true), 10000);
        // The edges of a maximised window must not start a resize.
        QVERIFY(!pressRightEdge());
        // From outside again: the normal window, with its edges.
        window.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(false), 10000);
        QVERIFY(pressRightEdge());

        // The button restores a window maximised from outside instead of maximising it.
        window.setWindowState(Qt::WindowStates(state));
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(true), 10000);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(false), 10000);
        // The frame's own flag is not enough: Qt's window state must have lost both bits too, or
        // the window would still count as maximised or full screen for the system.
        QVERIFY(!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));

        // A drag of a window maximised from outside restores it first.
        window.setWindowState(Qt::WindowStates(state));
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(true), 10000);
        // A point 20 px below the top edge, in the middle of the width and so away from the
        // corners and side edges, from which the window is dragged.
        const QPoint strip(window.width() / 2, 20);
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, strip);
        // The move event is made by hand so that it reports the left button as held. As in any
        // move, button() is NoButton and only buttons() carries the pressed one.
        QMouseEvent move(QEvent::MouseMove, strip + QPoint(30, 30), window.mapToGlobal(strip + QPoint(30, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, strip + QPoint(30, 30));
        QTRY_VERIFY_WITH_TIMEOUT(maximisedAsShown(false), 10000);
        QVERIFY(!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
        // At scale 1.0 the minimum is 1280 x 730, which is also the size set before maximising.
        // The position is not compared, since the drag moves the window.
        QCOMPARE(window.size(), window.minimumSize());
    }

    void firmwareSettings_data()
    {
        // An invalid QVariant means that the key is not written at all, which is a different case
        // from a stored empty string.
        QTest::addColumn<QVariant>("hexName");
        QTest::addColumn<QVariant>("hexPath");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("dir");
        // Nothing stored: the choosers' own default folder.
        QTest::newRow("unset") << QVariant() << QVariant() << QString() << DefaultChooserFolder();
        // A stored but empty path counts as no path and gives the default folder, while the file
        // name beside it is still taken over.
        QTest::newRow("empty path") << QVariant("a.bin") << QVariant("") << "a.bin" << DefaultChooserFolder();
        QTest::newRow("set") << QVariant("fw 2.bin") << QVariant("/opt/fw") << "fw 2.bin" << "/opt/fw";
    }

    void firmwareSettings()
    {
        QFETCH(QVariant, hexName);
        QFETCH(QVariant, hexPath);
        QFETCH(QString, fileName);
        QFETCH(QString, dir);
        {
            // The block ends before the window is built, so the QSettings object is destroyed and
            // its values are written out by the time the constructor reads them. clear() removes
            // what an earlier row stored.
            QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
            settings.clear();
            if (hexName.isValid())
                settings.setValue(g_SettingsKeyHexName, hexName);
            if (hexPath.isValid())
                settings.setValue(g_SettingsKeyHexPath, hexPath);
        }
        // Both globals start with a value that no row expects. A constructor that left them alone
        // would fail, also in the "unset" row, where the name has to become empty.
        g_FirmwareFileName = QStringLiteral("old");
        g_FirmwareDir = QStringLiteral("old");
        MXQ736 window;
        QCOMPARE(g_FirmwareFileName, fileName);
        QCOMPARE(g_FirmwareDir, dir);
    }

    void scaleChildren_data()
    {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("1.25") << 1.25f;
    }

    // Compares fixed sizes and limits at both scales. Most expectations go through ScaleTrunc(),
    // so a few are repeated as plain numbers at 1.25 to check that function as well.
    void scaleChildren()
    {
        QFETCH(float, scale);
        // The scale has to be in force before the window is built, since the sizes are read right
        // after construction, with no refresh in between.
        UseScale(scale);
        MXQ736 window;
        auto size = [&](const char* name) { return Find(window, name)->size(); };
        if (scale > 1.0f) {
            // Scaled sizes are cut, not rounded: the form's 278 px become 347 from 347.5, and its
            // 210 px become 262 from 262.5.
            QCOMPARE(size("QCH_Speaker_Widget"), QSize(312, 347));
            QCOMPARE(size("widget_Speaker"), QSize(262, 345));
            QCOMPARE(Find(window, "widget_Speaker")->maximumSize(), QSize(262, 345));
        } else {
            // The form's own limits stay: no fixed width for the speaker placeholders.
            QCOMPARE(Find(window, "QCH_Speaker_Widget")->maximumSize(), QSize(QWIDGETSIZE_MAX, 278));
            QCOMPARE(Find(window, "widget_Speaker")->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
        const int s20 = ScaleTrunc(20);
        QCOMPARE(size("QB_Reset_map"), QSize(ScaleTrunc(70), ScaleTrunc(24)));
        // Size and maximum are both compared, because a size alone could grow again at the next
        // layout pass.
        QCOMPARE(Find(window, "QB_Reset_map")->maximumSize(), QSize(ScaleTrunc(70), ScaleTrunc(24)));
        for (const char* name : {"btnMenu_Min", "btnMenu_Max", "btnMenu_Close"})
            QCOMPARE(size(name), QSize(s20, s20));
        for (const char* name : {"QCH_GainPhase_Widget", "QDelayFrom_Widget", "QCH_HLP_Widget"})
            QCOMPARE(Find(window, name)->maximumHeight(), ScaleTrunc(170));
        QCOMPARE(Find(window, "QCH_TypeRoute_Widget")->minimumWidth(), ScaleTrunc(250));
        QCOMPARE(window.minimumSize(), QSize(ScaleTrunc(1280), ScaleTrunc(730)));
        if (scale > 1.0f) {
            // By hand: 70 * 1.25 = 87.5 gives 87, 24 * 1.25 = 30, and 170 * 1.25 = 212.5 gives
            // 212.
            QCOMPARE(size("QB_Reset_map"), QSize(87, 30));
            QCOMPARE(s20, 25);
            QCOMPARE(Find(window, "QCH_HLP_Widget")->maximumHeight(), 212);
        }
    }

    // The window fits the free area of its screen whatever Qt's own factor and the panel
    // leave of it; where the design size fits, it keeps that size times the dpi's scale.
    void fitsFreeArea_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("panel");
        QTest::addColumn<double>("qtFactor");
        QTest::addColumn<double>("dpi");
        // An invalid size means that the row only asks the window to fit, because the size it then
        // takes is not fixed by the table.
        QTest::addColumn<QSize>("keeps");
        QTest::newRow("1366x768") << QSize(1366, 768) << 0 << 1.0 << 96.0 << QSize(1280, 730);
        // The limit case: 768 - 38 leaves exactly the 730 px that the design needs.
        QTest::newRow("1366x768, 38 px panel") << QSize(1366, 768) << 38 << 1.0 << 96.0 << QSize(1280, 730);
        // Six pixels more of panel leave 724, less than 730, so the window has to become smaller
        // than its design.
        QTest::newRow("1366x768, 44 px panel") << QSize(1366, 768) << 44 << 1.0 << 96.0 << QSize();
        QTest::newRow("1366x768, 44 px panel, 144 dpi") << QSize(1366, 768) << 44 << 1.0 << 144.0 << QSize();
        // 1600 x 912 is the design size at 1.25, with 912.5 cut to 912. The plain ratio 144 / 96 =
        // 1.5 would need a height of 1095, and only 1040 px are free.
        QTest::newRow("1920x1080, 144 dpi") << QSize(1920, 1080) << 40 << 1.0 << 144.0 << QSize(1600, 912);
        QTest::newRow("1920x1080, 192 dpi") << QSize(1920, 1080) << 40 << 1.0 << 192.0 << QSize();
        // Qt's factor leaves 1280 x 720 of this screen: the width just fits, but the height is 10
        // px short.
        QTest::newRow("1920x1080, QT_SCALE_FACTOR 1.5") << QSize(1920, 1080) << 0 << 1.5 << 96.0 << QSize();
        QTest::newRow("1920x1080, QT_SCALE_FACTOR 1.5, 48 px panel")
            << QSize(1920, 1080) << 48 << 1.5 << 96.0 << QSize();
        QTest::newRow("1920x1080, QT_SCALE_FACTOR 2") << QSize(1920, 1080) << 0 << 2.0 << 96.0 << QSize();
        QTest::newRow("1920x1080, QT_SCALE_FACTOR 2, 44 px panel")
            << QSize(1920, 1080) << 44 << 2.0 << 96.0 << QSize();
        // Qt's factor of 2 already makes up for 192 dpi, so the window keeps its plain design size
        // on an area of 1920 x 1080. Applying the dpi again would double it.
        QTest::newRow("3840x2160, QT_SCALE_FACTOR 2, 192 dpi")
            << QSize(3840, 2160) << 0 << 2.0 << 192.0 << QSize(1280, 730);
    }

    void fitsFreeArea()
    {
        QFETCH(QSize, screen);
        QFETCH(int, panel);
        QFETCH(double, qtFactor);
        QFETCH(double, dpi);
        QFETCH(QSize, keeps);
        // Qt reports the screen and its free area divided by its own factor.
        const QRect area(0, 0, int(screen.width() / qtFactor), int((screen.height() - panel) / qtFactor));
        // The scale is worked out from the area as Qt reports it, not from the physical pixels.
        // With a panel of 48 px and a factor of 1.5, that area is 1280 x 688.
        UseScale(UiScaleForScreen(dpi, qtFactor, area.size()));
        MXQ736 window;
        window.Frame().SetAvailableGeometryOverride(area);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The graph is set up some time after the window is shown. Waiting for twice that delay
        // means that the size is measured with the setup done, in case it widens the window.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        // Size comes before position: a window larger than the area could never lie inside it, and
        // this message shows the numbers instead of a bare timeout.
        QVERIFY2(window.width() <= area.width() && window.height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 at scale %3 in %4x%5")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(double(g_UiScale))
                                .arg(area.width())
                                .arg(area.height())));
        // The position may settle later than the size, so it is polled instead of read once.
        QTRY_VERIFY(area.contains(window.geometry()));
        if (keeps.isValid())
            QCOMPARE(window.size(), keeps);
    }

    void centring_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("pos");
        // 1280 x 730 at scale 1.0.
        QTest::newRow("origin 0") << QRect(0, 0, 1920, 1040) << QPoint(320, 155);
        // The offset counts from the area's own origin: (1600 - 1280) / 2 = 160 and (900 - 730) /
        // 2 = 85, added to 1920 and 40.
        QTest::newRow("area with an origin") << QRect(1920, 40, 1600, 900) << QPoint(1920 + 160, 40 + 85);
        // Centring would give offsets of -128 and -65 here. They are held at zero, so the window
        // starts at the area's corner and only its right and lower parts run over.
        QTest::newRow("area too small keeps the title on screen") << QRect(100, 30, 1024, 600) << QPoint(100, 30);
    }

    void centring()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, pos);
        MXQ736 window;
        window.Frame().SetAvailableGeometryOverride(area);
        QCOMPARE(window.size(), QSize(1280, 730));
        // Moves the window away first, so that a start position which happens to match cannot
        // pass. The centring comes later, from the event loop that QTRY_COMPARE keeps running, and
        // by then it uses the override.
        window.move(5, 5);
        QTRY_COMPARE(window.pos(), pos);
    }

    void optionsMenuEntries()
    {
        MXQ736 window;
        auto* options = Find<OptionsMenuBtn>(window, "QB_Option_Menu");
        const QList<QAction*> actions = options->Menu()->actions();
        QCOMPARE(options->Menu()->objectName(), QStringLiteral("OPTMENU"));
        // The order counts as much as the texts: other tests pick entries by position, 4 for the
        // power-off delay, 5 for the languages and the last one for the about box.
        QCOMPARE(ScriptedPresenter::ActionTexts(options->Menu()),
                 (QStringList{"合频设置", "固件更新", "高级", "恢复出厂设置", "关机延时", "语言", "关于"}));
        for (QAction* a : actions)
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        QStringList enabled;
        for (QAction* a : actions)
            if (a->isEnabled())
                enabled << a->text();
        QCOMPARE(enabled, (QStringList{"合频设置", "固件更新", "高级", "恢复出厂设置", "关机延时", "语言", "关于"}));
        QMenu* languages = actions.at(5)->menu();
        QVERIFY(languages);
        QCOMPARE(ScriptedPresenter::ActionTexts(languages), (QStringList{"中文", "英文", "日文"}));
        // Unlike the entries of the main menu, the languages carry no icons.
        for (QAction* a : languages->actions())
            QVERIFY(a->icon().isNull());
    }

    void languageActions_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QList<bool>>("enabled"); // Chinese, English, Japanese
        // The language in force is the one that cannot be chosen. The flags follow the order of
        // the submenu, not the numeric codes, so code 2 switches off the first entry.
        QTest::newRow("Chinese") << 2 << QList<bool>{false, true, true};
        QTest::newRow("English") << 1 << QList<bool>{true, false, true};
        QTest::newRow("Japanese") << 3 << QList<bool>{true, true, false};
        QTest::newRow("other value counts as English") << 5 << QList<bool>{true, false, true};
    }

    void languageActions()
    {
        QFETCH(int, lang);
        QFETCH(QList<bool>, enabled);
        // Setting the global directly tells nobody about the change, so the button has to be asked
        // to update its actions.
        g_Language = lang;
        OptionsMenuBtn button;
        button.UpdateLanguageActions();
        QList<bool> actual;
        for (QAction* a : button.Menu()->actions().at(5)->menu()->actions())
            actual << a->isEnabled();
        QCOMPARE(actual, enabled);
    }

    void mixEntry_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked") << true;
        QTest::newRow("unlocked") << false;
    }

    // The locked and the unlocked case exclude each other: either the signal goes out to open the
    // dialog, or the user gets a notice and no signal is sent.
    void mixEntry()
    {
        QFETCH(bool, locked);
        g_DataLocked = locked ? 1 : 0;
        OptionsMenuBtn button;
        QSignalSpy open(&button, &OptionsMenuBtn::openMixInput_Dlg);
        button.On_Open_MixInput_Dlg();
        QCOMPARE(open.count(), locked ? 0 : 1);
        QCOMPARE(fixture->presenter.messages.size(), locked ? 1 : 0);
        if (locked) {
            const ScriptedPresenter::Message m = fixture->presenter.messages.first();
            QCOMPARE(m.text, QStringLiteral("数据已加密"));
            QCOMPARE(m.kind, 2);
            // Kind 2, mode 7 and 2200 ms are the same three values that factoryReset() expects for
            // its notice about the missing device.
            QCOMPARE(m.mode, 7);
            QCOMPARE(m.autoCloseMs, 2200);
        }
    }

    void factoryReset_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        const QString question = QStringLiteral("确定恢复出厂设置？");
        // A cancelled reset shows the question and nothing more, linked or not: the link only
        // matters once the user has confirmed.
        QTest::newRow("cancelled unlinked") << false << 0 << QStringList{question};
        QTest::newRow("cancelled linked") << true << 0 << QStringList{question};
        QTest::newRow("confirmed unlinked") << false << 1 << QStringList{question, "未连接设备"};
    }

    void factoryReset()
    {
        QFETCH(bool, linked);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        g_UsbLinked = linked;
        OptionsMenuBtn button;
        // The answer has to be queued before the call, because ResetFactoryFunc() asks its
        // question and acts on the reply before it returns.
        fixture->presenter.messageAnswers = {answer};
        button.ResetFactoryFunc();
        // Put back before the comparisons, since a failing one leaves the function and would hand
        // the changed flag to the next row.
        g_UsbLinked = false;
        QCOMPARE(fixture->presenter.messageTexts(), messages);
        const ScriptedPresenter::Message q = fixture->presenter.messages.first();
        // The question has a closing time of 0, whereas the notice after it is given 2200 ms.
        QCOMPARE(QList<int>({q.kind, q.mode, q.autoCloseMs}), QList<int>({1, 1, 0}));
        if (messages.size() > 1) {
            const ScriptedPresenter::Message n = fixture->presenter.messages.at(1);
            QCOMPARE(QList<int>({n.kind, n.mode, n.autoCloseMs}), QList<int>({2, 7, 2200}));
        }
    }

    void menuBelowButtonAndAbout()
    {
        MXQ736 window;
        window.show();
        window.move(200, 100);
        auto* options = Find<OptionsMenuBtn>(window, "QB_Option_Menu");
        // The hook acts as the user while the menu is open: it triggers the last entry, the about
        // box, and returns it as the chosen action. It has to be in place before the click, which
        // runs through the whole menu.
        fixture->presenter.onMenu = [](QMenu* menu) {
            menu->actions().last()->trigger();
            return menu->actions().last();
        };
        QTest::mouseClick(options, Qt::LeftButton);
        fixture->presenter.onMenu = nullptr;
        // The menu opens at the button's lower left corner. The point is mapped to screen
        // coordinates after the window has been moved, so a menu placed relative to the window
        // would fail.
        QCOMPARE(fixture->presenter.menuPositions, (QList<QPoint>{options->mapToGlobal(QPoint(0, options->height()))}));
        QCOMPARE(fixture->presenter.dialogs, QStringList{"AboutDlg"});
    }

    void powerOffDelayEntry()
    {
        MXQ736 window;
        auto* options = Find<OptionsMenuBtn>(window, "QB_Option_Menu");
        fixture->presenter.onMenu = [](QMenu* menu) {
            QAction* entry = menu->actions().at(4);
            entry->trigger();
            return entry;
        };
        // Opens the menu by a direct call instead of a click, so the window need not be shown.
        options->popupmenu();
        fixture->presenter.onMenu = nullptr;
        QCOMPARE(fixture->presenter.dialogs, QStringList{"DelayOFFDlg"});
    }

    void pagesInPlaceholders_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("page");
        QTest::newRow("input source bar") << "QInputSource_Widget" << "InputSourceDlg";
        QTest::newRow("stored-program panel") << "QMCUPreset_Widget" << "MCUPresetDlg";
        QTest::newRow("channel line selector") << "QEQLine_Widget" << "Channel_LineDlg";
        QTest::newRow("master gain panel") << "QMainGainWidget" << "MainGain_Dlg";
        QTest::newRow("crossover panel") << "QCH_HLP_Widget" << "HLP_Dlg";
    }

    void pagesInPlaceholders()
    {
        QFETCH(QString, placeholder);
        QFETCH(QString, page);
        MXQ736& window = RowWindow();
        // isVisible() is true only when every ancestor is shown too, so the window has to be shown
        // before the page can pass that check.
        window.show();
        QWidget* holder = window.findChild<QWidget*>(placeholder);
        QVERIFY(holder && holder->layout());
        // Exactly one item: a page added twice, or a placeholder left empty, fails here.
        QCOMPARE(holder->layout()->count(), 1);
        QWidget* panel = holder->layout()->itemAt(0)->widget();
        QVERIFY(panel);
        QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), page);
        QCOMPARE(panel->parentWidget(), holder);
        QVERIFY(panel->isVisible());
        // A default QMargins is zero on all four sides, so the page fills its placeholder up to
        // the edge.
        QCOMPARE(holder->layout()->contentsMargins(), QMargins());
    }

    void refreshReachesPages()
    {
        MXQ736 window;
        // The channel index counts from zero while the caption counts from one, so index 2 has to
        // appear as CH-3.
        g_CurrentChannel = 2;
        window.RefreshFromModel(true);
        g_CurrentChannel = 0;
        QStringList captions;
        for (QLabel* label : Find(window, "QEQLine_Widget")->findChildren<QLabel*>())
            captions << label->text();
        QVERIFY2(captions.contains(QStringLiteral("当前通道：CH-3")), qPrintable(captions.join(QLatin1Char('|'))));
    }

    void bandRows()
    {
        MXQ736 window;
        QWidget* holder = Find(window, "QMainEQ_Child");
        auto* layout = qobject_cast<QHBoxLayout*>(holder->layout());
        QVERIFY(layout);
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(layout->count(), 31);
        for (int band = 0; band < 31; ++band) {
            // The item's place in the layout has to match the row's own band number, from 0 to 30.
            // A spacer between the rows has no widget, so the cast gives null and the check fails.
            auto* row = qobject_cast<OutEQControls*>(layout->itemAt(band)->widget());
            QVERIFY(row);
            QCOMPARE(row->Band(), band);
        }
        // A refresh gives the rows the current channel.
        g_CurrentChannel = 4;
        window.RefreshFromModel(true);
        g_CurrentChannel = 0;
        // The global is back at 0 by now, so a 4 here shows that each row has kept the channel it
        // was given during the refresh.
        for (OutEQControls* row : holder->findChildren<OutEQControls*>())
            QCOMPARE(row->channel, 4);
    }

    void returnKeyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("swallowed");
        // Return on the main keyboard and Enter on the number pad are different key codes in Qt,
        // so both need rows. The code is part of the tag, which keeps the six tags apart.
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QTest::addRow("key %x set", key) << key << true << true;
            QTest::addRow("key %x clear", key) << key << false << false;
        }
        QTest::newRow("other key") << int(Qt::Key_A) << true << false;
    }

    void returnKeyFilter()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(bool, swallowed);
        MXQ736& window = RowWindow();
        g_ReturnKeyEnabled = enabled;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // The filter is called directly, without the event loop. A result of true means that the
        // event stops there and does not reach its receiver.
        QCOMPARE(window.eventFilter(&window, &press), swallowed);
        // Only the press is ever held back; a release passes whatever the key and the flag.
        QVERIFY(!window.eventFilter(&window, &release));
        g_ReturnKeyEnabled = true;
    }
};

// The macro supplies main() with a QApplication. As the class is declared in this source file, its
// moc output has to be included after it.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
