// Every font size the program computes is a whole number of pixels, the scaled size: Qt
// ignores a pixel size that is not whole and falls back to the application's font.
// Each row builds the widget the way the program does and reads the font in effect.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "channels/CH_Map_Button.h"
#include "delay/DelayButton.h"
#include "delay/SetDelayLinkForm.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "tests/skin/SkinTestFiles.h"

namespace {

const float kScales[] = {0.98f, 1.0f, 1.15f, 1.25f, 1.5f, 1.75f};

// The font size in effect of a widget once its style sheets are applied.
int PixelSizeOf(QWidget& widget)
{
    widget.ensurePolished();
    return widget.font().pixelSize();
}

struct Place {
    QString name;
    int language;
    // The pixel size the place should give at the scale in force.
    std::function<int()> expected;
    // The pixel size in effect, from the widget built as the program builds it.
    std::function<int()> actual;
};

int TypeButtonText()
{
    CH_Map_Button button;
    button.kind = 3;
    button.resize(ScaleTrunc(90), ScaleTrunc(22));
    button.UpdateText();
    return PixelSizeOf(button);
}

int ShownTypeButton()
{
    CH_Map_Button button;
    button.kind = 3;
    button.SetHidden(false);
    return PixelSizeOf(button);
}

int TypeMenu()
{
    CH_Map_Button button;
    return PixelSizeOf(*button.Menu());
}

int DelayGroupCaption()
{
    SetDelayLinkForm form(nullptr);
    auto* caption = form.findChild<QLabel*>(QStringLiteral("label_SetDelayLink"));
    return caption ? PixelSizeOf(*caption) : -1;
}

int SplashVersion()
{
    QLabel label;
    label.setStyleSheet(SplashTextStyleFor(g_UiScale).style);
    return PixelSizeOf(label);
}

int DelayButtonText()
{
    DelayButton button;
    return button.textFont().pixelSize();
}

QList<Place> ProgramPlaces()
{
    const auto scaled = [](int px) { return [px] { return ScaleRound(px); }; };
    // The splash keeps its own three sizes: 22 px at 1.25, 26 px at 1.5, else 17 px.
    const auto splash = [] { return g_UiScale == 1.25f ? 22 : g_UiScale == 1.5f ? 26 : 17; };
    return {
        {QStringLiteral("speaker-type button en"), 1, scaled(9), TypeButtonText},
        {QStringLiteral("speaker-type button ja"), 3, scaled(9), TypeButtonText},
        {QStringLiteral("speaker-type button zh"), 2, scaled(12), TypeButtonText},
        {QStringLiteral("speaker-type button shown again en"), 1, scaled(9), ShownTypeButton},
        {QStringLiteral("speaker-type button shown again zh"), 2, scaled(12), ShownTypeButton},
        {QStringLiteral("speaker-type menu en"), 1, scaled(9), TypeMenu},
        {QStringLiteral("speaker-type menu zh"), 2, scaled(12), TypeMenu},
        {QStringLiteral("delay group caption en"), 1, scaled(12), DelayGroupCaption},
        {QStringLiteral("delay group caption zh"), 2, scaled(12), DelayGroupCaption},
        {QStringLiteral("delay group caption ja"), 3, scaled(10), DelayGroupCaption},
        {QStringLiteral("splash version"), 2, splash, SplashVersion},
        {QStringLiteral("delay button"), 2, scaled(10), DelayButtonText},
    };
}

// Every font size of the skin's style sheet: the selector's first object name (or any
// widget for "*") with the size its rule declares.
QList<QPair<QString, int>> SkinFontSizes()
{
    const QString sheet = skintest::WithoutComments(
        skintest::ReadResourceText(QStringLiteral(":/Theme/Default/MainStyle.qss")));
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    static const QRegularExpression size(QStringLiteral("font-size\\s*:\\s*(\\d+)px"));
    static const QRegularExpression name(QStringLiteral("#(\\w+)"));
    QList<QPair<QString, int>> found;
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch declared = size.match(m.captured(2));
        if (!declared.hasMatch())
            continue;
        const QString selector = m.captured(1).trimmed();
        const QRegularExpressionMatch object = name.match(selector);
        if (selector != QLatin1String("*") && (!object.hasMatch() || selector.contains(QLatin1Char(':'))))
            continue;
        found.append({object.hasMatch() ? object.captured(1) : QString(), declared.captured(1).toInt()});
    }
    return found;
}

} // namespace

class tst_FontSizes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitAppResources();
        InitParameterModel();
    }
    void cleanupTestCase()
    {
        g_UiScale = 1.0f;
        g_Language = 2;
        qApp->setStyleSheet(QString());
    }

    void programFontSizes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("place");
        const QList<Place> places = ProgramPlaces();
        for (float scale : kScales)
            for (int i = 0; i < places.size(); ++i)
                QTest::addRow("%.2f %s", double(scale), qPrintable(places[i].name)) << scale << i;
    }

    void programFontSizes()
    {
        QFETCH(float, scale);
        QFETCH(int, place);
        g_UiScale = scale;
        ThemeLoader(0);
        const Place row = ProgramPlaces().at(place);
        g_Language = row.language;
        const int expected = row.expected();
        const int actual = row.actual();
        g_Language = 2;
        QCOMPARE(actual, expected);
    }

    void skinFontSizes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("declared");
        const QList<QPair<QString, int>> sizes = SkinFontSizes();
        QVERIFY(sizes.size() >= 10);
        for (float scale : kScales)
            for (const auto& entry : sizes)
                QTest::addRow("%.2f %s %dpx", double(scale),
                              entry.first.isEmpty() ? "*" : qPrintable(entry.first), entry.second)
                    << scale << entry.first << entry.second;
    }

    // The skin's sizes are scaled and rounded when it is loaded; the widget named by the
    // rule gets that size.
    void skinFontSizes()
    {
        QFETCH(float, scale);
        QFETCH(QString, object);
        QFETCH(int, declared);
        g_UiScale = scale;
        ThemeLoader(0);
        QLabel label;
        label.setObjectName(object);
        QCOMPARE(PixelSizeOf(label), ScaleRound(declared));
    }
};

QTEST_MAIN(tst_FontSizes)
#include "tst_FontSizes.moc"
