#pragma once
// Row of one output channel in the main window's channel column: a clickable caption
// that makes the channel current, the speaker-type button and a mute button. It writes
// the output's on byte and, through the type button, its speaker type, then applies the
// type's rules and has the main window refresh what shows speaker types. Only the strip
// of the current channel paints (its frame). GUI thread only.
#include <QWidget>

class CH_Map_Button;
class NumLabel;
class QGridLayout;
class QHBoxLayout;
class myPushButton;

class CH_OutRoute : public QWidget {
    Q_OBJECT
public:
    explicit CH_OutRoute(QWidget* parent = nullptr);

    void SetRouteID(int n);
    int RouteID() const { return routeID; }
    void SetSelected(bool selected);
    void RefreshData();
    void UpdateTypeName();
    void SetLinked(bool linked);
    void Retranslate();
    void AutoPairNextChannel();

    NumLabel* Caption() const { return QLabel_CH_Btn; }
    CH_Map_Button* TypeButton() const { return QB_CH_TypeName; }
    myPushButton* MuteButton() const { return QCH_B_Mute; }

signals:
    void routeIDChanged(int);

public slots:
    void SLOT_CH_clicked();
    void on_QCH_B_Mute_clicked();
    void On_CHType_Changed();
    void SLOT_Link_Changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    NumLabel* QLabel_CH_Btn = nullptr;
    CH_Map_Button* QB_CH_TypeName = nullptr;
    myPushButton* QCH_B_Mute = nullptr;
    int routeID = 0;
};
