// The skin style sheet: plain ASCII, parses and applies without a warning at every
// scale, and selects only object names that the forms use.

#include "app/ThemeLoader.h"
#include "model/UiScale.h"
#include "resources/SkinResources.h"
#include "tests/skin/SkinTestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Filled by CollectWarnings for as long as that handler is installed. A test that judges it must
// clear it first, since messages of earlier tests stay in it.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void CollectWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    // Warnings, critical and fatal messages are kept; debug and info output is not.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    // Passing the message on keeps it visible to the handler that was in place before. The pointer
    // may be null, and then the message is only collected.
    if (g_previous)
        g_previous(type, ctx, msg);
}

// A widget of the class the object-name prefix stands for.
QWidget* MakeWidget(const QString& name, QWidget* parent)
{
    // True if the name begins with one of the prefixes, in the exact case given. The branches
    // below overlap, so their order decides the class.
    auto starts = [&](std::initializer_list<const char*> prefixes) {
        for (const char* p : prefixes)
            if (name.startsWith(QLatin1String(p)))
                return true;
        return false;
    };
    QWidget* w = nullptr;
    // Must come before the button branch, whose prefix "QRB" would turn these two names into push
    // buttons. In the same way the combo box branch takes "QBox" before the shorter "QB" can.
    if (name == QLatin1String("QRB_PEQ") || name == QLatin1String("QRB_GEQ"))
        w = new QRadioButton(QStringLiteral("EQ"), parent);
    else if (name.endsWith(QLatin1String("groupBox")))
        w = new QGroupBox(QStringLiteral("HP"), parent);
    else if (starts({"QSlider"}))
        w = new QSlider(Qt::Horizontal, parent);
    else if (starts({"QCOM", "QCombo", "QComBox", "QComboBox", "QBox"}))
        w = new QComboBox(parent);
    else if (starts({"QSP", "QSp", "QSpin"}))
        w = new QSpinBox(parent);
    else if (starts({"QEdit", "m_EHexFile", "PWDlineEdit", "lineEdit"}))
        w = new QLineEdit(parent);
    else if (starts({"QB", "Qbtn", "QRB", "QButton", "QRadio", "btnMenu", "m_b", "m_Btn", "QCH_B", "CFP_MenuDelBtn"})) {
        auto* b = new QPushButton(QStringLiteral("Button"), parent);
        b->setCheckable(true);
        w = b;
    } else if (starts({"QLabel", "Qlabel", "label", "Label", "QLOGO", "QMSG", "EQ_", "AudioMix_", "Hi", "Lo", "MCUPresetlabel",
                       "MGainlabel", "MainGainlabel", "MixerSourcelabel", "LinkActLabel", "QMsg_ICON", "QPhase_Pix"}))
        w = new QLabel(QStringLiteral("Text"), parent);
    else
        w = new QWidget(parent);
    // The name has to be set before the widget is polished, because that is when the style sheet's
    // #name selectors are matched against it.
    w->setObjectName(name);
    return w;
}

} // namespace

class TestStyleSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitSkinResources();
        // The handler returned here is needed twice: CollectWarnings forwards to it, and
        // cleanupTestCase puts it back.
        g_previous = qInstallMessageHandler(CollectWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    // Runs after each test function and each data row. Scale and style sheet are global to the
    // process, so without this reset a row at 1.75 would affect the tests after it.
    void cleanup()
    {
        g_UiScale = 1.0f;
        qApp->setStyleSheet(QString());
    }

    void sheetIsPlainAscii()
    {
        QFile f(QStringLiteral(":/Theme/Default/MainStyle.qss"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() > 1000);
        // The cast is needed because char may be signed: a byte such as 0xC3 would then be
        // negative and pass the comparison with 0x80.
        for (char c : bytes)
            QVERIFY2(uchar(c) < 0x80 && c != '\0', "non-ASCII byte in the style sheet");
    }

    void selectorsUseListedObjectNames_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("default") << QStringLiteral(":/Theme/Default/MainStyle.qss");
        QTest::newRow("KV") << QStringLiteral(":/Theme/KV/MainStyle.qss");
    }
    void selectorsUseListedObjectNames()
    {
        QFETCH(QString, sheet);
        const QStringList list = skintest::ObjectNames();
        // Guards against a list that failed to load or was cut short. The exact count does not
        // matter.
        QVERIFY(list.size() > 200);
        const QSet<QString> known(list.cbegin(), list.cend());
        const QSet<QString> selected = skintest::SelectedObjectNames(skintest::ReadResourceText(sheet));
        QVERIFY(!selected.isEmpty());
        QStringList missing;
        for (const QString& name : selected)
            if (!known.contains(name))
                missing << name;
        // A QSet has no defined order, so sorting keeps the failure message the same from run to
        // run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void objectNamesAreUniqueIdentifiers()
    {
        const QStringList list = skintest::ObjectNames();
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        QSet<QString> seen;
        for (const QString& name : list) {
            QVERIFY2(ident.match(name).hasMatch(), qPrintable(name));
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
    }

    void formWidgetNames_data()
    {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QStringList>("names");
        // The expected list also fixes the order: the outer widget comes before the one nested in
        // it.
        QTest::newRow("nested widgets") << "<widget class=\"QDialog\" name=\"QMsgBox\">"
                                           "<widget class=\"QLabel\" name=\"QMSG_content\"/></widget>"
                                        << QStringList{"QMsgBox", "QMSG_content"};
        QTest::newRow("layouts and spacers are not widgets")
            << "<widget class=\"QWidget\" name=\"layoutWidget\"><layout class=\"QHBoxLayout\" "
               "name=\"horizontalLayout\"><item><spacer name=\"horizontalSpacer\"/></item></layout></widget>"
            << QStringList{"layoutWidget"};
        // The class attribute plays no part in the result, and the name is found although this
        // element has no closing tag.
        QTest::newRow("promoted widget") << "<widget class=\"myPushButton\" name=\"QB_CloseDlg\">"
                                         << QStringList{"QB_CloseDlg"};
    }
    void formWidgetNames()
    {
        QFETCH(QString, ui);
        QFETCH(QStringList, names);
        QCOMPARE(skintest::FormWidgetNames(ui), names);
    }

    // The forms name their widgets from the list, so the sheet's selectors reach them.
    void formObjectNamesAreListed()
    {
        const QStringList list = skintest::ObjectNames();
        const QSet<QString> known(list.cbegin(), list.cend());
        QStringList forms;
        QStringList unlisted;
        for (const char* dir : {"app", "controls", "forms", "channels", "delay", "input", "presets", "upgrade"}) {
            QDirIterator it(QStringLiteral(ZRV_SOURCE_DIR "/") + QLatin1String(dir), {QStringLiteral("*.ui")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                forms << file;
                for (const QString& name : skintest::FormWidgetNames(skintest::ReadResourceText(file)))
                    if (!known.contains(name))
                        unlisted << file + QStringLiteral(": ") + name;
            }
        }
        // Without this check a wrong source path would find no forms, leave the list of unlisted
        // names empty and let the test pass.
        QVERIFY2(forms.size() >= 2, qPrintable(forms.join(QLatin1Char(' '))));
        QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QLatin1Char('\n'))));
    }

    // Every listed object gets a widget, is polished and painted under the sheet, at
    // each scale the program can run at; nothing may warn (parse errors, bad pictures).
    void appliesWithoutWarning_data()
    {
        QTest::addColumn<float>("scale");
        for (float s : {1.0f, 1.15f, 1.25f, 1.5f, 1.75f})
            QTest::newRow(qPrintable(QString::number(double(s)))) << s;
    }
    void appliesWithoutWarning()
    {
        QFETCH(float, scale);
        // The scale must be set before ThemeLoader runs, because the loader applies it to the
        // sheet. Clearing the warnings before the load makes messages raised while loading count
        // as well.
        g_UiScale = scale;
        g_warnings.clear();
        ThemeLoader(0);
        QVERIFY(!qApp->styleSheet().isEmpty());

        // Owns the widgets, the menu and the scroll bar made below as their parent, so they are
        // destroyed with it at the end of the row.
        QWidget window;
        window.setObjectName(QStringLiteral("MXQ736"));
        window.resize(1280, 730);
        QList<QWidget*> widgets;
        for (const QString& name : skintest::ObjectNames())
            widgets << MakeWidget(name, &window);
        auto* menu = new QMenu(&window);
        menu->setObjectName(QStringLiteral("OPTMENU"));
        menu->addAction(QStringLiteral("Item"));
        // The submenu and the disabled entry are there so that painting the menu also draws the
        // submenu arrow and the disabled look.
        menu->addMenu(QStringLiteral("Language"))->addAction(QStringLiteral("English"));
        menu->addAction(QStringLiteral("Off"))->setEnabled(false);
        auto* bar = new QScrollBar(Qt::Horizontal, &window);
        widgets << menu << bar;
        // The children are created first because showing a window shows the children it has by
        // then; ones added later would need a show() of their own.
        window.show();
        for (QWidget* w : widgets) {
            w->ensurePolished();
            // A plain QWidget without a layout has an invalid size hint of -1 x -1, which
            // expandedTo raises to 40 x 20. There is then always an area to paint.
            w->resize(w->sizeHint().expandedTo(QSize(40, 20)));
            QVERIFY(!w->grab().isNull());
            // The second grab repeats the painting in the disabled state, so pictures and rules
            // used only there are loaded too.
            w->setEnabled(false);
            w->grab();
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }

    // The universal rule gives 12 px, scaled; a widget no rule names keeps the rest of
    // its look; named rules take effect.
    void rulesTakeEffect_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("fontPx");
        QTest::addColumn<int>("scrollBarHeight");
        QTest::newRow("1.0") << 1.0f << 12 << 6;
        // 12 px x 1.25 is exactly 15; the scroll bar's 6 px become 7.5 and round up to 8.
        QTest::newRow("1.25") << 1.25f << 15 << 8;
        QTest::newRow("1.5") << 1.5f << 18 << 9;
    }
    void rulesTakeEffect()
    {
        QFETCH(float, scale);
        QFETCH(int, fontPx);
        QFETCH(int, scrollBarHeight);
        g_UiScale = scale;
        ThemeLoader(0);
        // Declared before the labels and the scroll bar so that it is destroyed after them. In the
        // other order the window would delete its children, which live on the stack.
        QWidget window;
        QLabel plain(QStringLiteral("x"), &window);
        plain.setObjectName(QStringLiteral("NoRuleNamesThis"));
        QLabel title(QStringLiteral("x"), &window);
        title.setObjectName(QStringLiteral("QWidget_Title_Label"));
        QLabel versionValue(QStringLiteral("x"), &window);
        versionValue.setObjectName(QStringLiteral("label_MS_Delay"));
        QScrollBar bar(Qt::Horizontal, &window);
        window.show();
        for (QWidget* w : std::initializer_list<QWidget*>{&plain, &title, &versionValue, &bar})
            w->ensurePolished();
        QCOMPARE(plain.font().pixelSize(), fontPx);
        QCOMPARE(plain.font().family(), QStringLiteral("Arial"));
        // The universal rule must change only the font here; the text colour still has to be the
        // application's own.
        QCOMPARE(plain.palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
        QCOMPARE(title.palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(versionValue.palette().color(QPalette::WindowText), QColor(0x46, 0x9e, 0xf6));
        QVERIFY(versionValue.font().bold());
        QCOMPARE(bar.sizeHint().height(), scrollBarHeight);
    }
};

QTEST_MAIN(TestStyleSheet)
#include "tst_StyleSheet.moc"
