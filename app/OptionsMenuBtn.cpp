/*
 * Fills a push button's drop-down menu and carries out what its entries ask for. The constructor
 * creates the actions without texts, RetranslateMenu names them, and a click on the button opens
 * the menu below it. An entry runs a dialog through the presenter, emits a signal, or hands over
 * to g_MainDialog when there is one. The firmware entry spans several calls: m_UpgradeDlg holds
 * its dialog while that runs, so that a queued slot can close it later.
 */
#include "app/OptionsMenuBtn.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include "app/AboutDlg.h"
#include "app/MXQ736.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "controls/MessagePresenter.h"
#include "controls/ScaledIconStyle.h"
#include "device/hid/DeviceGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "input/DelayOFFDlg.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SettingsCommit.h"

namespace {
// These numbers are kept in g_Language and written to the settings, so renumbering them would
// change what a stored choice means.
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageChinese = 2;
constexpr int kLanguageJapanese = 3;

QIcon MenuIcon(const QString& name)
{
    return ScaledIcon(g_ThemeFolders.value(ThemeRoot) + QStringLiteral("Menu_ico/") + name);
}
} // namespace

OptionsMenuBtn::OptionsMenuBtn(QWidget* parent) : QPushButton(parent), m_Menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    m_Menu->setObjectName(QStringLiteral("OPTMENU"));
    // The order of these calls is the order of the entries in the menu.
    m_MixAction = AddEntry(m_Menu, QStringLiteral("mix_ico"), SLOT(On_Open_MixInput_Dlg()));
    m_UpgradeAction = AddEntry(m_Menu, QStringLiteral("upgrade_ico"), SLOT(On_Open_Upgrade_Dlg()));
    m_AdvancedAction = AddEntry(m_Menu, QStringLiteral("Advanced_ico"), SLOT(On_Open_Advanced_Dlg()));
    m_ResetAction = AddEntry(m_Menu, QStringLiteral("reset_ico"), SLOT(ResetFactoryFunc()));
    m_DelayOffAction = AddEntry(m_Menu, QStringLiteral("DelayOFF"), SLOT(On_Open_DefaultSource_Dlg()));
    m_LanguageMenu = m_Menu->addMenu(MenuIcon(QStringLiteral("Lang_ico")), QString());
    m_ChineseAction = AddEntry(m_LanguageMenu, QString(), SLOT(On_Open_Language_CN_Dlg()));
    m_EnglishAction = AddEntry(m_LanguageMenu, QString(), SLOT(On_Open_Language_EN_Dlg()));
    m_JapaneseAction = AddEntry(m_LanguageMenu, QString(), SLOT(On_Open_Language_JP_Dlg()));
    m_AboutAction = AddEntry(m_Menu, QStringLiteral("about_ico"), SLOT(ShowAboutDlg()));
    // Reads every action and the submenu, so it has to follow the creation of them all.
    RetranslateMenu();
    connect(this, &QPushButton::clicked, this, &OptionsMenuBtn::popupmenu);
}

// The slot is a SLOT() string that Qt looks up at run time: a renamed slot still compiles, but its
// entry then does nothing. The button owns the action; an empty icon name leaves it without a
// picture.
QAction* OptionsMenuBtn::AddEntry(QMenu* menu, const QString& icon, const char* slot)
{
    auto* action = new QAction(this);
    if (!icon.isEmpty())
        action->setIcon(MenuIcon(icon));
    if (slot)
        connect(action, SIGNAL(triggered()), this, slot);
    menu->addAction(action);
    return action;
}

void OptionsMenuBtn::RetranslateMenu()
{
    m_MixAction->setText(tr("合频设置"));
    m_UpgradeAction->setText(tr("固件更新"));
    m_AdvancedAction->setText(tr("高级"));
    m_ResetAction->setText(tr("恢复出厂设置"));
    m_DelayOffAction->setText(tr("关机延时"));
    m_LanguageMenu->setTitle(tr("语言"));
    m_ChineseAction->setText(tr("中文"));
    m_EnglishAction->setText(tr("英文"));
    m_JapaneseAction->setText(tr("日文"));
    m_AboutAction->setText(tr("关于"));
}

void OptionsMenuBtn::UpdateLanguageActions()
{
    m_ChineseAction->setEnabled(g_Language != kLanguageChinese);
    m_JapaneseAction->setEnabled(g_Language != kLanguageJapanese);
    // Whatever is neither Chinese nor Japanese counts as English: with g_Language 0 the English
    // entry is greyed and the other two can be chosen.
    m_EnglishAction->setEnabled(g_Language == kLanguageChinese || g_Language == kLanguageJapanese);
}

void OptionsMenuBtn::popupmenu() { PresentMenu(m_Menu, mapToGlobal(QPoint(0, height()))); }

// The factory data replaces the tuning, so only a click says yes.
void OptionsMenuBtn::ResetFactoryFunc()
{
    if (PresentClickOnlyQuestion(tr("确定恢复出厂设置？"), 1, 1) != 1)
        return;
    // Looked at after the answer, so a unit unplugged while the question was open is noticed.
    if (!g_UsbLinked) {
        // Kind 2 is information, mode 7 has no buttons, and the message closes itself after 2.2
        // seconds.
        PresentMessage(tr("未连接设备"), 2, 7, 2200);
        return;
    }
    if (g_MainDialog)
        g_MainDialog->StartFactoryReset();
}

void OptionsMenuBtn::ShowAboutDlg()
{
    AboutDlg dialog;
    PresentDialog(&dialog);
}

void OptionsMenuBtn::On_Open_DefaultSource_Dlg()
{
    DelayOFFDlg dialog;
    PresentDialog(&dialog);
}

void OptionsMenuBtn::On_Open_MixInput_Dlg()
{
    if (g_DataLocked) {
        PresentMessage(tr("数据已加密"), 2, 7, 2200);
        return;
    }
    emit openMixInput_Dlg();
}

void OptionsMenuBtn::On_Open_Advanced_Dlg()
{
    if (g_MainDialog)
        g_MainDialog->OpenAdvancedDlg();
}

void OptionsMenuBtn::On_Open_Upgrade_Dlg()
{
    auto* dialog = new UpgradeDlg(nullptr);
    // Set before the dialog runs, because SLOT_Show_UpgradeProcess needs it while PresentDialog
    // has not yet returned. The queued connection lets the dialog's emitting code finish before
    // that slot starts.
    m_UpgradeDlg = dialog;
    connect(dialog, &UpgradeDlg::openProcess, this, &OptionsMenuBtn::SLOT_Show_UpgradeProcess, Qt::QueuedConnection);
    PresentDialog(dialog);
    dialog->deleteLater();
    // A closing timer that fires after this finds null and does nothing.
    m_UpgradeDlg = nullptr;
}

// The same delay as the opening of the upgrade link: both follow the start by about a second.
void OptionsMenuBtn::SLOT_Show_UpgradeProcess()
{
    // Armed before ShowUpgradeProcess, so the delay counts from here however long that call takes.
    QTimer::singleShot(UpgradeOpenDelayMs(), this, [this] {
        if (m_UpgradeDlg)
            m_UpgradeDlg->close();
    });
    // With no main window nothing will run the upgrade, so the flag is cleared; SessionCloser
    // would otherwise report an upgrade that was not started.
    if (g_MainDialog)
        g_MainDialog->ShowUpgradeProcess();
    else
        g_UpgradeInProgress = 0;
}

void OptionsMenuBtn::On_Open_Language_CN_Dlg() { ChooseLanguage(kLanguageChinese); }
void OptionsMenuBtn::On_Open_Language_EN_Dlg() { ChooseLanguage(kLanguageEnglish); }
void OptionsMenuBtn::On_Open_Language_JP_Dlg() { ChooseLanguage(kLanguageJapanese); }

void OptionsMenuBtn::ChooseLanguage(int lang)
{
    g_Language = lang;
    SetLanguage::GetInstance()->ChangeLanguage(lang);
    QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
    settings.setValue(g_SettingsKeyLang, g_Language);
    CommitSettings(settings);
    // Compares against g_Language, so it must follow the assignment above.
    UpdateLanguageActions();
}
