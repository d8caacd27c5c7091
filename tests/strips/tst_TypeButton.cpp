// The speaker-type button of the output strips.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include "StripTestSupport.h"
#include "app/MsgBoxPresenter.h"
#include "app/SetLanguage.h"
#include "channels/CH_Map_Button.h"
#include "model/SpeakerRules.h"
#include "../controls/ControlTestSupport.h"
#include "../support/ScriptedPresenter.h"

using Ints = QList<int>;
// Lets QTest carry Ints through QVariant, which addColumn, QFETCH and QTEST need for the list
// columns of the data tables.
Q_DECLARE_METATYPE(Ints)

namespace {

// State of the type actions while the menu is up.
struct MenuState {
    // Both lists hold type numbers in ascending order, because StateOf counts up from 0. Expected
    // lists must therefore be written in ascending order too.
    Ints checked;
    Ints disabled;
};

MenuState StateOf(const CH_Map_Button& button)
{
    MenuState s;
    // Asks by type number, not by menu position, and uses the result without a null check.
    // TypeAction must therefore return an action even for types 4 and 10, which have no entry in
    // the menu.
    for (int t = 0; t < CH_Map_Button::kTypeCount; ++t) {
        if (button.TypeAction(t)->isChecked())
            s.checked << t;
        if (!button.TypeAction(t)->isEnabled())
            s.disabled << t;
    }
    return s;
}

// Types of every action reachable in the menu, submenus included, in menu order.
Ints OfferedTypes(const QMenu* menu)
{
    Ints out;
    // Depth first: a submenu's types land where the submenu stands. Title rows are widget actions
    // and are skipped, since their data is no type and toInt() would most likely add a false 0.
    for (QAction* a : menu->actions()) {
        if (a->menu())
            out << OfferedTypes(a->menu());
        else if (!qobject_cast<QWidgetAction*>(a))
            out << a->data().toInt();
    }
    return out;
}

// Reads one level only and, unlike OfferedTypes, keeps the title rows. In a submenu with titles
// the first type's text is therefore at index 1.
QStringList Texts(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

// A button bound to output `channel`, as the strip binds it.
struct BoundButton {
    // UpdateText comes last because it reads the bound output's type and fits the name to the
    // current width. It can also write to the model: a type byte above 31 is stored back as 0 as
    // soon as a button is built.
    explicit BoundButton(int channel)
    {
        button.kind = 4;
        button.channel = channel;
        button.resize(81, 22);
        button.UpdateText();
    }
    CH_Map_Button button;
};

// Start of the output's crossover block in the live program: high-pass frequency as 16 bits at 0,
// its type at 2 and slope at 3, then the low-pass frequency at 4, type at 6 and slope at 7.
// Writing through the pointer changes the model.
uint8_t* Item32(int ch) { return LiveOut(ch) + kOutHpFreq; }

} // namespace

// Drives the button through mouse events and direct calls, then compares the menu, the text, the
// signals and the model bytes behind it. Most tests set the types first and build a BoundButton
// afterwards, because its constructor already reads them. A ScriptedPresenter on the stack
// receives the menu in place of a real popup, and its onMenu callback inspects the actions or
// picks one. Scale, language and type names are globals shared by the tests, so a test that
// changes them sets them back at its end.
class TestTypeButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseSkinAtScale(1.0f);
        // Language 2 is Chinese. The names are filled after it is set, and the literal Chinese
        // texts expected below depend on both.
        g_Language = 2;
        FillSpeakerTypeNames();
    }
    // QTest calls this before each test function and again before each data row, so types stored
    // by one row do not reach the next.
    void init() { ResetModel(); }

    void menuShowsWhatOthersCarry_data();
    void menuShowsWhatOthersCarry();
    void choiceStoresTypeAndDefaults_data();
    void choiceStoresTypeAndDefaults();
    void menuLayout();
    void typeByteAbove31IsShownAndStoredAsNone();
    void midHighTypesAreShownButNeverOffered();
    void inputSideWritesNothing();
    void lockedButtonIgnoresTheMouse();
    void signalsOfTheMouse();
    void languageChangeRebuildsTheMenuOnce();
    void fontSizeFollowsScaleAndLanguage_data();
    void fontSizeFollowsScaleAndLanguage();
    void longNamesFitTheButton_data();
    void longNamesFitTheButton();
    void realMenuRunsAtTheLowerLeftCorner();
    void restylesOnlyWhenTheFitChanges();
    void unusedOperations();
};

void TestTypeButton::menuShowsWhatOthersCarry_data()
{
    QTest::addColumn<Ints>("types");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Ints>("checked");
    QTest::addColumn<Ints>("disabled");
    // The button is on output 0, so its own type 6 is checked, and the types of outputs 1 to 5 are
    // disabled.
    QTest::newRow("each output its own type") << Ints{6, 12, 15, 18, 22, 23} << 0 << Ints{6}
                                              << Ints{12, 15, 18, 22, 23};
    // Type 1 is checked because output 0 carries it and disabled because output 1 does; one does
    // not cancel the other.
    QTest::newRow("a type shared with another output shows checked and disabled")
        << Ints{1, 1, 0, 0, 0, 0} << 0 << Ints{1} << Ints{1};
    // Output 0 has type 0, yet entry 0 is not checked. Type 24 on output 5 disables just 24 here,
    // while DisableConflictingTypes treats 22 and 24 as a group.
    QTest::newRow("none carried: nothing checked") << Ints{0, 7, 0, 0, 0, 24} << 0 << Ints{} << Ints{7, 24};
    QTest::newRow("a byte above 31 elsewhere disables nothing") << Ints{0, 40, 0, 0, 0, 0} << 2 << Ints{}
                                                                 << Ints{};
}

void TestTypeButton::menuShowsWhatOthersCarry()
{
    QFETCH(Ints, types);
    QFETCH(int, channel);
    SetSpeakerTypes(types);
    BoundButton b(channel);
    ScriptedPresenter presenter;
    MenuState seen;
    // The state is taken while the menu is up. Returning null stands for closing the menu without
    // a choice.
    presenter.onMenu = [&](QMenu*) {
        seen = StateOf(b.button);
        return nullptr;
    };
    QTest::mouseClick(&b.button, Qt::LeftButton);
    QCOMPARE(presenter.menuPositions.size(), 1);
    QTEST(seen.checked, "checked");
    QTEST(seen.disabled, "disabled");
    // Type 0 stays available even when other outputs have it, so several outputs can be without a
    // speaker.
    QVERIFY(b.button.TypeAction(0)->isEnabled());
    // Cancelling changes nothing.
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(SpeakerType(i), types.at(i));
}

void TestTypeButton::choiceStoresTypeAndDefaults_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Ints>("crossover"); // hp, type, slope, lp, type, slope
    QTest::addColumn<Ints>("mix");       // columns 0..7 at mixer type 0
    QTest::newRow("none") << 6 << 0 << Ints{20, 0, 0, 20000, 0, 0} << Ints{0, 0, 0, 0, 0, 0, 0, 0};
    // Choosing the type already set still counts as a choice: the signal is sent and the edited
    // values give way to the defaults.
    QTest::newRow("the same type again") << 1 << 1 << Ints{5000, 0, 1, 20000, 0, 0}
                                         << Ints{100, 0, 0, 0, 100, 0, 100, 0};
    QTest::newRow("front right mid") << 0 << 8 << Ints{250, 0, 1, 5000, 0, 1}
                                     << Ints{0, 100, 0, 0, 0, 100, 0, 100};
    // The empty mix list makes the test skip columns 0 to 7 for this row; columns 8 to 15 are
    // still checked.
    QTest::newRow("subwoofer") << 6 << 22 << Ints{21, 0, 7, 50, 0, 7} << Ints{};
}

void TestTypeButton::choiceStoresTypeAndDefaults()
{
    QFETCH(int, before);
    QFETCH(int, chosen);
    QFETCH(Ints, mix);
    // The expected mix columns hold for mixer type 0, so it is fixed before the choice is made.
    g_SystemRecords[kSysMixerType] = 0;
    SetSpeakerTypes({0, 0, 0, before, 0, 0});
    // Edited crossover and mix levels that the choice must replace.
    WriteS16(Item32(3), 1234);
    WriteS16(Item32(3) + 4, 4321);
    // Fills the 16 mix levels with 33, a value no row expects, so a column the choice leaves alone
    // shows up as a failure.
    std::memset(LiveOut(3) + kOutMix, 33, 16);
    SetLiveGain(3, 111);
    BoundButton b(3);
    QSignalSpy changed(&b.button, &CH_Map_Button::eqChanged);
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.onMenu = [&](QMenu* menu) { return ScriptedPresenter::ActionWithData(menu, chosen); };

    QTest::mouseClick(&b.button, Qt::LeftButton);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(SpeakerType(3), chosen);
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(chosen));
    QCOMPARE(b.button.shownType, chosen);
    const uint8_t* x = Item32(3);
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    // The bytes are read in the order of the "crossover" column: 250, 0, 1, 5000, 0, 1 for type 8.
    QTEST((Ints{ReadS16(x), x[2], x[3], ReadS16(x + 4), x[6], x[7]}), "crossover");
    if (!mix.isEmpty()) {
        Ints levels;
        for (int i = 0; i < 8; ++i)
            levels << LiveOut(3)[kOutMix + i];
        QCOMPARE(levels, mix);
    }
    for (int i = 8; i < 16; ++i)
        QCOMPARE(int(LiveOut(3)[kOutMix + i]), 0);
    // The gain is the strip's business.
    QCOMPARE(LiveGain(3), 111);
}

void TestTypeButton::menuLayout()
{
    BoundButton b(0);
    const QMenu* menu = b.button.Menu();
    QCOMPARE(Texts(menu), (QStringList{"空", "前置", "后置", "中置", "超低", "环绕"}));
    const QList<QAction*> top = menu->actions();
    // Five left types, then five right ones. Each right type is its left partner plus 6, as in 1
    // and 7 or 5 and 11. Types 4 and 10 are absent.
    QCOMPARE(OfferedTypes(top.at(1)->menu()), (Ints{1, 2, 5, 3, 6, 7, 8, 11, 9, 12}));
    QCOMPARE(OfferedTypes(top.at(2)->menu()), (Ints{13, 25, 30, 14, 15, 16, 26, 31, 17, 18}));
    QCOMPARE(OfferedTypes(top.at(3)->menu()), (Ints{19, 20, 21, 29}));
    QCOMPARE(OfferedTypes(top.at(4)->menu()), (Ints{22, 23, 24}));
    QCOMPARE(OfferedTypes(top.at(5)->menu()), (Ints{27, 28}));
    const QStringList bands{"高频", "中频", "中低频", "低频", "全频"};
    QStringList front = Texts(top.at(1)->menu());
    // Index 0 is the left title, 1 to 5 the left bands, 6 the right title and 7 to 11 the right
    // bands.
    QCOMPARE(front.mid(1, 5), bands);
    QCOMPARE(front.mid(7, 5), bands);
    QCOMPARE(Texts(top.at(4)->menu()), (QStringList{"左超低频", "右超低频", "超低频"}));
    // The title rows: disabled, left above the left types and right above the right ones.
    auto* leftTitle = qobject_cast<QWidgetAction*>(top.at(1)->menu()->actions().at(0));
    auto* rightTitle = qobject_cast<QWidgetAction*>(top.at(1)->menu()->actions().at(6));
    QVERIFY(leftTitle && rightTitle);
    QVERIFY(!leftTitle->isEnabled() && !rightTitle->isEnabled());
    QCOMPARE(leftTitle->defaultWidget()->findChild<QLabel*>("MyQMenuTitle")->text(), QStringLiteral("左"));
    QCOMPARE(rightTitle->defaultWidget()->findChild<QLabel*>("MyQMenuTitle")->text(), QStringLiteral("右"));
    QCOMPARE(leftTitle->defaultWidget()->minimumHeight(), 28);
}

void TestTypeButton::typeByteAbove31IsShownAndStoredAsNone()
{
    SetSpeakerTypes({0, 40, 0, 0, 0, 0});
    // No click is needed: building the button runs UpdateText, which replaces the 40 with 0 in the
    // model.
    BoundButton b(1);
    QCOMPARE(SpeakerType(1), 0);
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(0));
    // Stored back, so the change detector sends it.
    QVERIFY(g_SystemRecords[kSysSpeakerTypes + 1] != g_SentSystemRecords[kSysSpeakerTypes + 1]);
}

void TestTypeButton::midHighTypesAreShownButNeverOffered()
{
    BoundButton b(0);
    const Ints offered = OfferedTypes(b.button.Menu());
    QVERIFY(!offered.contains(4));
    QVERIFY(!offered.contains(10));
    // One entry for none, ten front, ten rear, four center, three subwoofer and two surround make
    // 30: types 0 to 31 without 4 and 10.
    QCOMPARE(offered.size(), 30);
    SetSpeakerTypes({4, 10, 0, 0, 0, 0});
    // The button was built before the types were set, so it has to be refreshed. The second button
    // is built afterwards and picks up type 10 by itself.
    b.button.UpdateText();
    QCOMPARE(b.button.text(), QStringLiteral("前左中高"));
    BoundButton other(1);
    QCOMPARE(other.button.text(), QStringLiteral("前右中高"));
}

void TestTypeButton::inputSideWritesNothing()
{
    CH_Map_Button button;
    // Kind 3 keeps its type in shownType instead of the output record. Output 0 carries 12 while
    // shownType is 6, so a mix-up of the two would show in the checks below.
    button.kind = 3;
    button.channel = 0;
    button.shownType = 6;
    SetSpeakerTypes({12, 0, 0, 0, 0, 0});
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    MenuState seen;
    presenter.onMenu = [&](QMenu* menu) {
        seen = StateOf(button);
        return ScriptedPresenter::ActionWithData(menu, 1);
    };
    QSignalSpy changed(&button, &CH_Map_Button::eqChanged);
    button.popupmenu();
    QCOMPARE(seen.checked, Ints{});
    QCOMPARE(seen.disabled, Ints{});
    // The signal is sent although nothing is stored: the choice of type 1 leaves both the record
    // and shownType as they were, and the text becomes the name of type 6.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(SpeakerType(0), 12);
    QCOMPARE(button.shownType, 6);
    QCOMPARE(button.text(), g_SpeakerTypeNames.at(6));
}

void TestTypeButton::lockedButtonIgnoresTheMouse()
{
    BoundButton b(0);
    b.button.show();
    b.button.SetLinked(true);
    QVERIFY(!b.button.isEnabled());
    QCOMPARE(b.button.cursor().shape(), Qt::ArrowCursor);
    ScriptedPresenter presenter;
    QSignalSpy doubles(&b.button, &CH_Map_Button::doubleClicked);
    QSignalSpy rights(&b.button, &CH_Map_Button::rightButtonClicked);
    QTest::mouseClick(&b.button, Qt::LeftButton);
    QTest::mouseClick(&b.button, Qt::RightButton);
    SendDoubleClick(&b.button, Qt::LeftButton, QPoint(5, 5));
    // Called directly, so Qt's own dropping of mouse events for disabled widgets does not help
    // here; popupmenu itself has to refuse.
    b.button.popupmenu();
    QCOMPARE(presenter.menuPositions.size(), 0);
    QCOMPARE(doubles.count(), 0);
    QCOMPARE(rights.count(), 0);

    b.button.SetLinked(false);
    QCOMPARE(b.button.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&b.button, Qt::LeftButton);
    QCOMPARE(presenter.menuPositions.size(), 1);
}

void TestTypeButton::signalsOfTheMouse()
{
    BoundButton b(0);
    b.button.show();
    ScriptedPresenter presenter;
    QSignalSpy doubles(&b.button, &CH_Map_Button::doubleClicked);
    QSignalSpy rights(&b.button, &CH_Map_Button::rightButtonClicked);
    QTest::mouseClick(&b.button, Qt::RightButton, Qt::NoModifier, QPoint(7, 9));
    QCOMPARE(rights.count(), 1);
    // The signal carries the click position in screen coordinates, not in those of the button.
    QCOMPARE(rights.at(0).at(0).toPoint(), b.button.mapToGlobal(QPoint(7, 9)));
    QCOMPARE(presenter.menuPositions.size(), 0);
    SendDoubleClick(&b.button, Qt::LeftButton, QPoint(5, 5));
    QCOMPARE(doubles.count(), 1);
}

void TestTypeButton::languageChangeRebuildsTheMenuOnce()
{
    SetSpeakerTypes({19, 0, 0, 0, 0, 0});
    BoundButton b(0);
    // QPointer turns null when the menu is deleted, which shows that Retranslate destroys the old
    // menu. Pointers to its actions must not be kept across that call.
    QPointer<QMenu> oldMenu = b.button.Menu();
    SetLanguage::GetInstance()->ChangeLanguage(1);
    g_Language = 1;
    FillSpeakerTypeNames();
    // Comes after the translation, g_Language and the names have been switched, because the new
    // menu, the text and the font size are built from them.
    b.button.Retranslate();

    QVERIFY(oldMenu.isNull());
    const QMenu* menu = b.button.Menu();
    QCOMPARE(Texts(menu), (QStringList{"Null", "Front", "Rear", "Center", "Subwoofer", "Surround"}));
    QCOMPARE(Texts(menu->actions().at(3)->menu()),
             (QStringList{"F/C-Tweeter", "F/C-Midrange", "R/C-Tweeter", "R/C-Midrange"}));
    // Index 1, since the title row is at 0.
    QCOMPARE(Texts(menu->actions().at(1)->menu()).at(1), QStringLiteral("Tweeter"));
    QCOMPARE(b.button.text(), QStringLiteral("F/C-Tweeter"));
    QCOMPARE(b.button.styleSheet(), QStringLiteral("font-size:9px"));
    QCOMPARE(menu->styleSheet(), QStringLiteral("font-size:9px"));

    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.onMenu = [](QMenu* m) { return ScriptedPresenter::ActionWithData(m, 20); };
    QSignalSpy changed(&b.button, &CH_Map_Button::eqChanged);
    QTest::mouseClick(&b.button, Qt::LeftButton);
    // One click must give one menu and one signal after the rebuild; a connection made twice would
    // raise the signal count.
    QCOMPARE(presenter.menuPositions.size(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(SpeakerType(0), 20);

    SetLanguage::GetInstance()->ChangeLanguage(2);
    g_Language = 2;
    FillSpeakerTypeNames();
    b.button.Retranslate();
    QCOMPARE(b.button.text(), QStringLiteral("前中置中频"));
    QCOMPARE(b.button.styleSheet(), QStringLiteral("font-size:12px"));
}

void TestTypeButton::fontSizeFollowsScaleAndLanguage_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("style");
    QTest::newRow("Chinese 1.0") << 1.0f << 2 << "font-size:12px";
    QTest::newRow("English 1.0") << 1.0f << 1 << "font-size:9px";
    // The size is 12 px for Chinese and 9 px for the other languages, times the scale and rounded:
    // 12 x 1.15 = 13.8 gives 14, and 9 x 1.15 = 10.35 gives 10.
    QTest::newRow("Chinese 1.15") << 1.15f << 2 << "font-size:14px";
    QTest::newRow("Japanese 1.15") << 1.15f << 3 << "font-size:10px";
    QTest::newRow("Chinese 1.5") << 1.5f << 2 << "font-size:18px";
    // A pixel size that is not whole would be ignored: each is rounded.
    QTest::newRow("English 0.98") << 0.98f << 1 << "font-size:9px";
    // 9 x 1.75 = 15.75 gives 16; cutting off the fraction would give 15.
    QTest::newRow("English 1.75") << 1.75f << 1 << "font-size:16px";
}

void TestTypeButton::fontSizeFollowsScaleAndLanguage()
{
    QFETCH(float, scale);
    QFETCH(int, language);
    // Scale and language are set before the button is built, as the style is worked out from them
    // during construction.
    g_UiScale = scale;
    g_Language = language;
    BoundButton b(0);
    QTEST(b.button.styleSheet(), "style");
    QTEST(b.button.Menu()->styleSheet(), "style");
    g_UiScale = 1.0f;
    g_Language = 2;
}

void TestTypeButton::longNamesFitTheButton_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("language");
    for (float scale : {1.0f, 1.15f, 1.25f, 1.75f})
        for (int language : {1, 2, 3})
            QTest::addRow("%d at %.2f", language, double(scale)) << scale << language;
}

// Every type name fits the strip's button (81 x 22 design pixels) at every scale.
void TestTypeButton::longNamesFitTheButton()
{
    QFETCH(float, scale);
    QFETCH(int, language);
    UseSkinAtScale(scale);
    g_Language = language;
    SetLanguage::GetInstance()->ChangeLanguage(language);
    FillSpeakerTypeNames();
    CH_Map_Button button;
    // Uses the scaled size, so BoundButton with its fixed 81 x 22 pixels does not serve here.
    button.setFixedSize(ScaleTrunc(81), ScaleTrunc(22));
    button.kind = 4;
    button.channel = 0;
    // Collects the names that do not fit instead of stopping at the first, so one failure message
    // lists them together.
    QStringList cut;
    for (int t = 0; t < CH_Map_Button::kTypeCount; ++t) {
        g_SystemRecords[kSysSpeakerTypes] = uint8_t(t);
        button.UpdateText();
        QCOMPARE(button.text(), g_SpeakerTypeNames.at(t));
        // Leaves 2 px on either side: at scale 1.0 a name may take 81 - 4 = 77 px. The full text
        // was compared just before, so shortening a name cannot pass as fitting it.
        if (button.fontMetrics().horizontalAdvance(button.text()) > button.width() - 4)
            cut << button.text();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
    UseSkinAtScale(1.0f);
    g_Language = 2;
    SetLanguage::GetInstance()->ChangeLanguage(2);
    FillSpeakerTypeNames();
}

namespace {

// Counts the style changes of the widget it filters. Returning false passes each event on, so the
// widget still restyles as usual.
struct StyleChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::StyleChange;
        return false;
    }
};

} // namespace

// A refresh with nothing new keeps the style sheet (a restyle is costly); a new name, width
// or a style set by someone else fits the name again.
void TestTypeButton::restylesOnlyWhenTheFitChanges()
{
    SetSpeakerTypes({6, 0, 0, 0, 0, 0});
    BoundButton b(0);
    const QString style = b.button.styleSheet();
    StyleChanges changes;
    // Installed after construction, so the first fit is not counted.
    b.button.installEventFilter(&changes);
    b.button.UpdateText();
    QCOMPARE(changes.count, 0);
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(6));

    // A width of 30 leaves 26 px for the name, which forces a smaller font and so another style
    // sheet.
    b.button.resize(30, 22);
    b.button.UpdateText();
    QVERIFY(b.button.styleSheet() != style);
    QVERIFY(b.button.fontMetrics().horizontalAdvance(b.button.text()) <= 30 - 4);
    b.button.resize(81, 22);
    b.button.UpdateText();
    // Back at 81 px the original size returns, so the fit must not start from the size shrunk last
    // time.
    QCOMPARE(b.button.styleSheet(), style);

    SetSpeakerTypes({1, 0, 0, 0, 0, 0});
    b.button.UpdateText();
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(1));

    b.button.SetHidden(true);
    b.button.SetHidden(false);
    b.button.UpdateText();
    QCOMPARE(b.button.styleSheet(), style);
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(1));

    // The type has not changed, but the text has, so UpdateText must compare with what the button
    // shows now and not just with the last type.
    b.button.setText(QStringLiteral("x"));
    b.button.UpdateText();
    QCOMPARE(b.button.text(), g_SpeakerTypeNames.at(1));
}

void TestTypeButton::realMenuRunsAtTheLowerLeftCorner()
{
    SetSpeakerTypes({0, 0, 0, 0, 0, 0});
    QWidget window;
    window.resize(200, 100);
    auto* button = new CH_Map_Button(&window);
    button->kind = 4;
    button->channel = 2;
    button->setGeometry(10, 20, 81, 22);
    window.show();
    // The window has to be on screen before the click, or the global position compared below would
    // not be settled.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MsgBoxPresenter real;
    MessagePresenter::setInstance(&real);
    QSignalSpy changed(button, &CH_Map_Button::eqChanged);
    QPoint shownAt;
    // The menu's own loop runs; a zero-time timer picks the front-left tweeter and closes it.
    QTimer::singleShot(0, button, [&] {
        QMenu* menu = button->Menu();
        shownAt = menu->pos();
        ScriptedPresenter::ActionWithData(menu, 1)->trigger();
        // Ends the menu's event loop. Without it the mouseClick below would not return.
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Takes the presenter out before the comparisons, since a failing QCOMPARE returns at once and
    // would leave a pointer to the destroyed local object.
    MessagePresenter::setInstance(nullptr);
    QCOMPARE(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(SpeakerType(2), 1);
}

void TestTypeButton::unusedOperations()
{
    SetSpeakerTypes({1, 0, 22, 0, 0, 0});
    BoundButton b(0);
    b.button.DisableConflictingTypes();
    const MenuState s = StateOf(b.button);
    // Here the types of all outputs are checked, 1 from output 0 and 22 from output 2, whereas
    // opening the menu checks only the button's own type.
    QCOMPARE(s.checked, (Ints{1, 22}));
    // Output 0's own entry stays enabled; output 2's type 22 disables its entry {22, 24}.
    QCOMPARE(s.disabled, (Ints{22, 24}));
    b.button.ResetActions();
    QCOMPARE(StateOf(b.button).checked, Ints{});

    // 33 is above the highest type, 31, so ClampType stores 0.
    g_SystemRecords[kSysSpeakerTypes] = 33;
    b.button.ClampType();
    QCOMPARE(SpeakerType(0), 0);

    ScriptedPresenter presenter;
    b.button.SetHidden(true);
    QCOMPARE(b.button.text(), QString());
    // While hidden the button has no text and popupmenu opens nothing; the same call works again
    // after SetHidden(false).
    b.button.popupmenu();
    QCOMPARE(presenter.menuPositions.size(), 0);
    b.button.SetHidden(false);
    b.button.popupmenu();
    QCOMPARE(presenter.menuPositions.size(), 1);
}

// Creates the application object that widgets need and runs the private slots. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTypeButton)
#include "tst_TypeButton.moc"
