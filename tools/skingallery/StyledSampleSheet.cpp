/*
 * Builds small sample windows out of plain Qt widgets, takes a picture of each and flows the
 * pictures into rows on one image. Render first calls ThemeLoader, then the builder functions,
 * which return hidden top-level widgets; the children belong to their parents and go away with
 * them. What links a sample to the style sheet is its object names, so these must match the
 * sheet's selectors exactly. States that need a user, such as hover or a marked menu row, are set
 * by hand.
 */
#include "tools/skingallery/StyledSampleSheet.h"

#include "app/ThemeLoader.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// The extra arguments go before the parent because Qt's widget constructors take the parent last;
// with none, W is built from the parent alone. The parent owns the result, so callers may drop the
// pointer.
template <typename W, typename... Args>
W* Named(const char* name, QWidget* parent, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* Picture(const QString& path, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // A path that does not load gives a null pixmap, and the label then simply stays blank in the
    // sample.
    l->setPixmap(QPixmap(path));
    return l;
}

std::unique_ptr<QWidget> TitleRow()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("MXQ736"));
    auto* row = new QHBoxLayout(w.get());
    row->setContentsMargins(6, 2, 6, 2);
    auto* logo = Named<QLabel>("QLOGO", w.get(), QStringLiteral("ZRV-K720M"));
    logo->setMinimumSize(200, 30);
    row->addWidget(logo);
    row->addWidget(Named<QPushButton>("QB_File_Menu", w.get(), QStringLiteral("File")));
    auto* opt = Named<QPushButton>("QB_Option_Menu", w.get(), QStringLiteral("Option"));
    // Styles read this attribute as "the mouse is over the widget", so the button is drawn with
    // its hover look although no mouse is there.
    opt->setAttribute(Qt::WA_UnderMouse);
    row->addWidget(opt);
    row->addWidget(Named<QPushButton>("QBtn_Encry", w.get(), QStringLiteral("Encryption")));
    row->addWidget(Named<QLabel>("QLabel_CurEffName", w.get(), QStringLiteral("Custom")));
    row->addStretch();
    for (const char* n : {"btnMenu_Min", "btnMenu_Close"}) {
        auto* b = Named<QPushButton>(n, w.get());
        // These buttons have no text to give them a width, so their size is fixed here.
        b->setFixedSize(20, 20);
        row->addWidget(b);
    }
    w->resize(900, 36);
    return w;
}

std::unique_ptr<QWidget> MessageBox()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("QMsgBox"));
    w->resize(318, 204);
    // The dialog has no layout, so its parts sit at fixed places inside 318 x 204. Cancel covers x
    // 130 to 209 and OK starts at 220, which leaves 10 px between them.
    Named<QLabel>("QWidget_Title_Label", w.get(), QStringLiteral("Tips"))->setGeometry(11, 3, 251, 20);
    Named<QPushButton>("QB_CloseDlg", w.get())->setGeometry(295, 6, 16, 16);
    auto* icon = Picture(QStringLiteral(":/Theme/Default/MsgBox/Info_ico"), w.get());
    icon->setGeometry(11, 50, 71, 70);
    icon->setAlignment(Qt::AlignCenter);
    auto* text = Named<QLabel>("QMSG_content", w.get(), QStringLiteral("The unit is linked. Firmware MPKV-FV2.00."));
    text->setGeometry(75, 50, 235, 71);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    Named<QPushButton>("QB_cancel", w.get(), QStringLiteral("Cancel"))->setGeometry(130, 160, 80, 28);
    Named<QPushButton>("QB_next", w.get(), QStringLiteral("OK"))->setGeometry(220, 160, 80, 28);
    return w;
}

std::unique_ptr<QWidget> Crossover()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("QCH_HLP_Widget"));
    auto* row = new QHBoxLayout(w.get());
    for (const char* side : {"Hi", "Lo"}) {
        const QString s = QLatin1String(side);
        // The same test picks the object name and the visible title, so "Hi" gives InputHigroupBox
        // with High-pass and "Lo" gives InputLogroupBox with Low-pass.
        auto* box = Named<QGroupBox>(s == QLatin1String("Hi") ? "InputHigroupBox" : "InputLogroupBox", w.get(),
                                     s == QLatin1String("Hi") ? QStringLiteral("High-pass") : QStringLiteral("Low-pass"));
        box->setAlignment(Qt::AlignHCenter);
        box->setFixedHeight(150);
        auto* col = new QVBoxLayout(box);
        auto* sw = new QLabel(box);
        sw->setPixmap(QPixmap(QStringLiteral(":/Theme/Default/Public/EQ/HLPFreq_Open")));
        sw->setAlignment(Qt::AlignCenter);
        col->addWidget(sw);
        auto* fields = new QHBoxLayout;
        auto* type = new QComboBox(box);
        type->setObjectName(QStringLiteral("QCOM_%1Type").arg(s));
        type->addItem(QStringLiteral("Butterworth"));
        auto* freq = new QSpinBox(box);
        freq->setObjectName(QStringLiteral("QSP_%1Freq").arg(s));
        // The range must be set before the value: a spin box starts with 0 to 99 and would cut
        // 20000 down to 99.
        freq->setRange(20, 20000);
        freq->setValue(s == QLatin1String("Hi") ? 80 : 20000);
        freq->setSuffix(QStringLiteral("Hz"));
        freq->setButtonSymbols(QAbstractSpinBox::NoButtons);
        auto* oct = new QComboBox(box);
        oct->setObjectName(QStringLiteral("QCOM_%1Oct").arg(s));
        oct->addItem(QStringLiteral("24dB/Oct"));
        // The list type is spelled out because the three pointers have different types and share
        // only the base QWidget. Comparing f with type and freq picks the caption and the name, so
        // "Hi" yields HiTypeName, HiFreqName and HiOctName.
        for (QWidget* f : std::initializer_list<QWidget*>{type, freq, oct}) {
            auto* c = new QVBoxLayout;
            auto* name = new QLabel(f == type ? QStringLiteral("Type") : f == freq ? QStringLiteral("Freq") : QStringLiteral("Slope"), box);
            name->setObjectName(s + (f == type ? QStringLiteral("TypeName") : f == freq ? QStringLiteral("FreqName") : QStringLiteral("OctName")));
            name->setAlignment(Qt::AlignCenter);
            c->addWidget(name);
            c->addWidget(f);
            fields->addLayout(c);
        }
        col->addLayout(fields);
        row->addWidget(box);
    }
    w->resize(520, 170);
    return w;
}

std::unique_ptr<QWidget> Strips()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("QCH_Route_Widget"));
    auto* col = new QVBoxLayout(w.get());
    const char* types[] = {"Front Left", "Front Right", "Subwoofer"};
    for (int i = 0; i < 3; ++i) {
        // Three strips share one object name on purpose: a style sheet's name selector matches
        // every widget that carries the name, so one rule styles them all.
        auto* strip = Named<QWidget>("CH_OutRoute", w.get());
        strip->setFixedSize(245, 49);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(9, 0, 9, 0);
        auto* ch = Named<QLabel>("QLabel_CH_Btn", strip, QStringLiteral("CH%1").arg(i + 1));
        // The icon is a child of the text label and in no layout, so it is placed by hand; the
        // minimum width below keeps the label from closing up around its short text.
        Picture(QStringLiteral(":/Theme/Default/Output/CH_ico"), ch)->move(0, 8);
        ch->setMinimumWidth(70);
        row->addWidget(ch);
        row->addStretch();
        auto* type = Named<QPushButton>("QB_CH_TypeName", strip, QLatin1String(types[i]));
        type->setFixedSize(81, 22);
        row->addWidget(type);
        row->addStretch();
        // The last strip shows the muted picture, so both states appear in one sample.
        row->addWidget(Picture(i == 2 ? QStringLiteral(":/Theme/Default/Output/MUTESel") : QStringLiteral(":/Theme/Default/Output/MUTENormal"), strip));
        col->addWidget(strip);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Picture(QStringLiteral(":/Theme/Default/Button/Link_Sel"), w.get()));
    buttons->addWidget(Picture(QStringLiteral(":/Theme/Default/Button/Lock_Normal"), w.get()));
    auto* reset = Named<QPushButton>("QB_Reset_map", w.get(), QStringLiteral("Reset"));
    reset->setMinimumSize(70, 24);
    buttons->addWidget(reset);
    col->addLayout(buttons);
    w->resize(265, 220);
    return w;
}

std::unique_ptr<QWidget> InputBar()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("QInputSource_Widget"));
    auto* row = new QHBoxLayout(w.get());
    row->addWidget(Picture(QStringLiteral(":/Theme/Default/Public/USB_Link_Sel"), w.get()));
    row->addWidget(Named<QLabel>("MGainlabelTitle", w.get(), QStringLiteral("Main source")));
    auto* main = Named<QPushButton>("QBtn_InputSource", w.get(), QStringLiteral("High level"));
    main->setMinimumSize(70, 24);
    row->addWidget(main);
    row->addWidget(Named<QLabel>("MixerSourcelabel", w.get(), QStringLiteral("Aux source")));
    auto* mix = Named<QPushButton>("QBtn_MixerSource", w.get(), QStringLiteral("Bluetooth"));
    mix->setMinimumSize(70, 24);
    row->addWidget(mix);
    // Both radio buttons have the same parent and so exclude each other. This one is created first
    // but added to the row last, which puts it on the right.
    auto* peq = Named<QRadioButton>("QRB_PEQ", w.get(), QStringLiteral("P.EQ Mode"));
    peq->setChecked(true);
    row->addWidget(Named<QRadioButton>("QRB_GEQ", w.get(), QStringLiteral("G.EQ Mode")));
    row->addWidget(peq);
    w->resize(640, 56);
    return w;
}

std::unique_ptr<QWidget> UpgradeProgress()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("UpgradeProcessDlg"));
    w->resize(330, 228);
    auto* bar = new QProgressBar(w.get());
    bar->setObjectName(QStringLiteral("QUpgrade_Bar"));
    bar->setGeometry(20, 170, 291, 20);
    // The default range is 0 to 100, so 24 fills about a quarter of the bar and shows both its
    // filled and its empty part.
    bar->setValue(24);
    bar->setTextVisible(false);
    auto* text = Named<QLabel>("Qlabel_Upgrade_Text", w.get(), QStringLiteral("Firmware upgrade in progress, do not close!"));
    text->setGeometry(0, 196, 331, 21);
    text->setAlignment(Qt::AlignCenter);
    return w;
}

std::unique_ptr<QWidget> Menu()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("OPTMENU"));
    // The name selector limits this background to the outer widget; a bare rule would pass down to
    // the rows as well.
    w->setStyleSheet(QStringLiteral("#OPTMENU { background: #c7cdd1; }"));
    auto* col = new QVBoxLayout(w.get());
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    const char* icons[] = {"mix_ico", "upgrade_ico", "Advanced_ico", "reset_ico", "DelayOFF", "Lang_ico", "about_ico"};
    const char* texts[] = {"Input Mix setting", "Firmware update", "Advanced", "Restore factory settings", "Shutdown delay",
                           "Language", "About"};
    for (int i = 0; i < 7; ++i) {
        auto* item = new QWidget(w.get());
        // Without auto fill a child widget does not paint its palette's window colour, and the row
        // colour chosen below would not show.
        item->setAutoFillBackground(true);
        QPalette pal = item->palette();
        // Row 2 stands for the one under the mouse: dark ground here, white text below. The other
        // rows keep the menu's light grey.
        pal.setColor(QPalette::Window, i == 2 ? QColor(0x58, 0x64, 0x6e) : QColor(0xc7, 0xcd, 0xd1));
        item->setPalette(pal);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(8, 5, 25, 5);
        row->addWidget(Picture(QStringLiteral(":/Theme/Default/Menu_ico/") + QLatin1String(icons[i]), item));
        auto* t = new QLabel(QLatin1String(texts[i]), item);
        t->setStyleSheet(i == 2 ? QStringLiteral("color: white;") : QStringLiteral("color: #010001;"));
        // The stretch factor gives the text all spare width, which pushes the arrow of row 5 to
        // the right edge.
        row->addWidget(t, 1);
        if (i == 5)
            row->addWidget(Picture(QStringLiteral(":/Theme/Default/Public/QMenu_right_arrow"), item));
        col->addWidget(item);
    }
    w->resize(220, 7 * 28);
    return w;
}

} // namespace

QImage StyledSampleSheet::Render(int width)
{
    // Has to come before the samples are built and grabbed, so that what it sets up applies to
    // them.
    ThemeLoader(0);
    std::vector<std::unique_ptr<QWidget>> samples;
    samples.push_back(TitleRow());
    samples.push_back(InputBar());
    samples.push_back(MessageBox());
    samples.push_back(Crossover());
    samples.push_back(Strips());
    samples.push_back(UpgradeProgress());
    samples.push_back(Menu());
    QVector<QPixmap> shots;
    for (auto& s : samples) {
        // Showing a widget polishes its style and runs its layout, so the grab sees final sizes
        // and colours.
        s->show();
        shots << s->grab();
    }
    // Flow the shots into rows.
    const int gap = 16;
    int x = gap, y = gap, rowH = 0;
    QVector<QPoint> at;
    for (const QPixmap& p : shots) {
        // Same flow rule as for picture tiles: wrap unless the row is still empty. At width 2000
        // the first three samples, if they keep 900, 640 and 318, start at 16, 932 and 1588 and
        // end at 1906, within 1984. The next one, 520 wide, would start at 1922 and wraps to y =
        // 16 + 204 + 16 = 236.
        if (x > gap && x + p.width() > width - gap) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        at << QPoint(x, y);
        x += p.width() + gap;
        rowH = qMax(rowH, p.height());
    }
    // The height is known only after the flow, which is why the positions are collected first and
    // drawn afterwards.
    QImage img(width, y + rowH + gap, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x12, 0x17, 0x1b));
    QPainter painter(&img);
    for (int i = 0; i < shots.size(); ++i)
        painter.drawPixmap(at[i], shots[i]);
    return img;
}
