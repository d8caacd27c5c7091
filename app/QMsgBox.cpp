/*
 * Builds a frameless message dialog, runs it and turns its end into one number. The constructor
 * does all the set-up: the kind picks title and icon, the mode picks the buttons, then everything
 * is scaled and a long text is made to scroll. ShowMsgBox runs the box through exec(), or through
 * RunSelfClosing when it has a positive closing time. The button slots record m_Choice and end the
 * dialog, and MsgBoxResult picks the choice or the accepted state.
 */
#include "app/QMsgBox.h"

#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/TransientOwner.h"
#include "app/ThemeLoader.h"
#include "model/ParameterModel.h"
#include "app/InputHold.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "ui_QMsgBox.h"

// The click-only bit is split from the button mode: 0x101 gives m_Mode 1 and m_ClickOnly true, so
// ApplyMode sees plain mode numbers.
QMsgBox::QMsgBox(QWidget* parent, const QString& text, int kind, int mode, int autoCloseMs)
    : QDialog(parent), ui(new Ui::QMsgBox), m_Text(text), m_Kind(kind), m_Mode(mode & ~kMsgClickOnly),
      m_AutoCloseMs(autoCloseMs), m_ClickOnly(mode & kMsgClickOnly)
{
    // Also connects the on_..._clicked slots by name: a button or slot renamed alone loses its
    // connection without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ApplyKind();
    ApplyMode();
    ui->QMSG_content->setText(m_Text);
    // Closing this way rejects the dialog and leaves m_Choice at 0, so the caller gets 0.
    if (m_AutoCloseMs != 0)
        QTimer::singleShot(m_AutoCloseMs, this, &QWidget::close);
    // Has to follow ApplyMode: setText on a button replaces its shortcut, which would drop the
    // Enter key set in SetupKeys.
    if (m_ClickOnly)
        MakeDialogClickOnly(this);
    else
        SetupKeys();
    // Sizes at scale 1.0, set before the scaling so that they are scaled with the rest; the
    // widening to the text follows at the final scale.
    for (QPushButton* b : {ui->QB_skip, ui->QB_cancel, ui->QB_next})
        b->setFixedSize(80, 28);
    ScaleDescendantsFixed(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
    for (QPushButton* b : {ui->QB_skip, ui->QB_cancel, ui->QB_next})
        WidenToText(b);
    // Last, since it measures the text against the label's scaled area.
    ScrollLongText();
}

// Defined here, where Ui::QMsgBox is complete, as the unique_ptr needs to delete it.
QMsgBox::~QMsgBox() = default;

QString QMsgBox::KindTitle(int kind)
{
    switch (kind) {
    case MsgInfo: return tr("提示");
    case MsgError: return tr("错误");
    case MsgUpgradeFailed: return tr("固件更新失败");
    case MsgUpgradeDone: return tr("固件更新成功");
    case MsgUsbClosed: return tr("USB连接已断开");
    // Takes MsgWarning and any unknown kind, as in KindIcon; a new kind needs a case in both.
    default: return tr("警告");
    }
}

QString QMsgBox::KindIcon(int kind)
{
    switch (kind) {
    case MsgInfo: return QStringLiteral("MsgBox/Info_ico");
    case MsgError: return QStringLiteral("MsgBox/Error_ico");
    case MsgUpgradeFailed: return QStringLiteral("MsgBox/Upgrade_fail");
    case MsgUpgradeDone: return QStringLiteral("MsgBox/Upgrade_success");
    case MsgUsbClosed: return QStringLiteral("MsgBox/CloseUSB");
    default: return QStringLiteral("MsgBox/Warn_ico");
    }
}

void QMsgBox::ApplyKind()
{
    ui->QMsg_ICON->setPixmap(ScaledPixmap(g_ThemeFolders.value(ThemeRoot) + KindIcon(m_Kind)));
    const QString title = KindTitle(m_Kind);
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(SingleLineTitle(title));
}

void QMsgBox::ApplyMode()
{
    QPushButton* skip = ui->QB_skip;
    QPushButton* cancel = ui->QB_cancel;
    QPushButton* next = ui->QB_next;
    switch (m_Mode) {
    case 0:
        skip->hide();
        cancel->hide();
        next->setText(tr("确定"));
        break;
    case 1:
        skip->hide();
        cancel->setText(tr("取消"));
        next->setText(tr("确定"));
        break;
    case 3:
        skip->setText(tr("忽略"));
        cancel->setText(tr("取消"));
        next->setText(tr("确定"));
        break;
    case 4:
        skip->hide();
        cancel->setText(tr("否"));
        next->setText(tr("是"));
        break;
    // Three different answers: cancel is the skip button (0), clear the cancel button (1) and
    // default the next button (2). This is why MsgBoxResult returns the choice for this mode.
    case 5:
        // Outside Chinese the blank-suffixed source text has a translation of its own.
        skip->setText(g_Language == 2 ? tr("取消") : tr("取消 "));
        cancel->setText(tr("清空"));
        next->setText(tr("默认"));
        break;
    case 6:
        skip->setText(tr("退出"));
        cancel->hide();
        next->hide();
        break;
    case 7:
        skip->hide();
        cancel->hide();
        next->setEnabled(false);
        break;
    case 16:
        skip->hide();
        cancel->setText(tr("取消"));
        next->setText(g_Language == 2 ? tr("确定") : QStringLiteral("OK"));
        break;
    default:
        break;
    }
}

// A text taller than the content area scrolls within it, so the dialog keeps its frame.
void QMsgBox::ScrollLongText()
{
    QLabel* content = ui->QMSG_content;
    // Applies the style sheet's font first; otherwise the text could be measured in another font
    // than it is drawn in.
    content->ensurePolished();
    const QRect area = content->geometry();
    const QRect need = content->fontMetrics().boundingRect(content->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap,
                                                           m_Text);
    // A text 60 pixels high in a 60-pixel area stays as it is; one of 61 gets the scroll area.
    if (need.height() <= content->contentsRect().height())
        return;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("QMSG_scroll"));
    scroll->setGeometry(area);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // A fixed size left on the label would keep it from growing to the height of its text inside
    // the resizable scroll area.
    content->setMinimumSize(0, 0);
    content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    content->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(content);
    // The scroll area fills its widget's background, light under the light text.
    content->setAutoFillBackground(false);
    scroll->show();
}

void QMsgBox::SetupKeys()
{
    // Key_Enter is the keypad's key; the main Return key is a separate one and gets its own
    // shortcut.
    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    // Return accepts whatever buttons the mode shows.
    auto* ret = new QShortcut(QKeySequence(Qt::Key_Return), this);
    ret->setContext(Qt::WindowShortcut);
    // Goes to the slot, not the button, so it works where QB_next is hidden: in mode 6 Return
    // gives 1, while the visible skip button gives 0.
    connect(ret, &QShortcut::activated, this, &QMsgBox::on_QB_next_clicked);
}


// Leaves m_Choice at its initial 0, the same answer as skip.
void QMsgBox::on_QB_CloseDlg_clicked() { close(); }

void QMsgBox::on_QB_skip_clicked()
{
    m_Choice = 0;
    close();
}

void QMsgBox::on_QB_next_clicked()
{
    m_Choice = 2;
    accept();
}

void QMsgBox::on_QB_cancel_clicked()
{
    m_Choice = 1;
    reject();
}

void QMsgBox::mousePressEvent(QMouseEvent* event)
{
    m_Frameless.Press(event, FramelessHelper::InTopStrip(event, 25));
}

void QMsgBox::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }

void QMsgBox::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }

int MsgBoxResult(int mode, int dialogResult, int choice)
{
    // Callers pass the mode with its click-only bit, so it is masked: 0x105 counts as 5. In mode 3
    // skip and cancel both come out as 0.
    if ((mode & ~kMsgClickOnly) == 5)
        return choice;
    return dialogResult == QDialog::Accepted ? 1 : 0;
}

namespace {

// A message that closes itself is not modal (see InputHold): shown, with the input of the
// windows beneath held back, until it is done.
int RunSelfClosing(QMsgBox& box)
{
    InputHold hold(&box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    hold.Start();
    // If the box has already finished, its signal came before the loop ran and quit() had no
    // effect; entering the loop then would wait without end.
    if (box.isVisible())
        loop.exec(QEventLoop::DialogExec);
    return box.result();
}

} // namespace

int ShowMsgBox(const QString& text, int kind, int mode, int autoCloseMs)
{
    // On the stack, so Choice() can still be read after the box has closed.
    QMsgBox box(nullptr, text, kind, mode, autoCloseMs);
    TransientOwner::Attach(&box);
    const int result = autoCloseMs > 0 ? RunSelfClosing(box) : box.exec();
    return MsgBoxResult(mode, result, box.Choice());
}
