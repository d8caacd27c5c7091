#pragma once
// The "Option" button of the main window's title row and its drop-down menu: input mix
// settings, firmware update, advanced effects, factory reset, power-off delay, language
// and the about box.
#include <QPointer>
#include <QPushButton>

#include "upgrade/UpgradeDlg.h"

class QAction;
class QMenu;

class OptionsMenuBtn : public QPushButton {
    Q_OBJECT
public:
    explicit OptionsMenuBtn(QWidget* parent = nullptr);

    // Sets the texts of the menu in the current language.
    void RetranslateMenu();
    // Enables the language entries except the one in force.
    void UpdateLanguageActions();

    QMenu* Menu() const { return m_Menu; }
    // The firmware dialog while it runs, else null.
    UpgradeDlg* UpgradeDialog() const { return m_UpgradeDlg; }

signals:
    void openMixInput_Dlg();

public slots:
    void popupmenu();
    void ResetFactoryFunc();
    void ShowAboutDlg();
    void On_Open_DefaultSource_Dlg();
    void On_Open_Language_CN_Dlg();
    void On_Open_Language_EN_Dlg();
    void On_Open_Language_JP_Dlg();
    void On_Open_MixInput_Dlg();
    // Runs the advanced effects dialog through the main window.
    void On_Open_Advanced_Dlg();
    // Runs the firmware dialog; its openProcess() hands over to SLOT_Show_UpgradeProcess.
    void On_Open_Upgrade_Dlg();
    // Closes the firmware dialog after "UpgradeOpenMs" and runs the main window's upgrade.
    void SLOT_Show_UpgradeProcess();

private:
    QAction* AddEntry(QMenu* menu, const QString& icon, const char* slot);
    void ChooseLanguage(int lang);

    QMenu* m_Menu;
    QMenu* m_LanguageMenu;
    QAction* m_MixAction;
    QAction* m_UpgradeAction;
    QAction* m_AdvancedAction;
    QAction* m_ResetAction;
    QAction* m_DelayOffAction;
    QAction* m_ChineseAction;
    QAction* m_EnglishAction;
    QAction* m_JapaneseAction;
    QAction* m_AboutAction;
    QPointer<UpgradeDlg> m_UpgradeDlg;
};
