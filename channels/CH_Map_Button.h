#pragma once
// Speaker-type button of an output strip: shows the type name of its output and, on a
// left click, pops a menu up (through the presenter) from which the user assigns a
// type. A choice stores the type with its default crossover and mix levels and emits
// eqChanged(); the strip applies the rest. GUI thread only.
#include <QFont>
#include <QPushButton>
#include <QString>
#include "model/ValueRanges.h"

class MyMenuItem;
class QAction;
class QMenu;

class CH_Map_Button : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kTypeCount = kSpeakerTypeRange.maximum + 1;

    explicit CH_Map_Button(QWidget* parent = nullptr);

    void BuildMenu(bool first);
    void UpdateText();
    void SetLinked(bool linked);
    void Retranslate();
    void ResetActions();
    void DisableUsedTypes();
    void SetHidden(bool hidden);
    void ClampType();
    void DisableConflictingTypes();

    // 4: output channel (the strip sets it); 3: input side, where no type is written or shown.
    int kind = 4;
    int channel = -1;
    bool hidden = false;
    bool linked = false;
    int shownType = 0;

    QMenu* Menu() const { return m_menu; }
    QAction* TypeAction(int type) const { return m_typeActions[type]; }

signals:
    void eqChanged();
    void doubleClicked();
    void rightButtonClicked(QPoint globalPos);

public slots:
    void CH_Map_Changed(QAction* mAct);
    void popupmenu();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static constexpr int kTextMargin = 2;
    static constexpr int kSmallestFontPx = 6;

    // What the name's font size was fitted to, and the style sheet it gave.
    struct Fit {
        QString name;
        QString base;
        int width = -1;
        QFont inherited;
        QString style;
        bool SameAs(const Fit& o) const
        {
            return name == o.name && base == o.base && width == o.width && inherited == o.inherited;
        }
    };

    QString FontSizeStyle() const;
    bool NameFits(const QString& name) const;
    void AddTypes(QMenu* menu, std::initializer_list<int> types, const QString* texts);
    void AddTitle(QMenu* menu, MyMenuItem* title);

    QMenu* m_menu = nullptr;
    QMenu* m_front = nullptr;
    QMenu* m_rear = nullptr;
    QMenu* m_centre = nullptr;
    QMenu* m_subwoofer = nullptr;
    QMenu* m_surround = nullptr;
    QAction* m_typeActions[kTypeCount] = {};
    MyMenuItem* m_leftTitles[2] = {};
    MyMenuItem* m_rightTitles[2] = {};
    QString m_bandNames[6];
    QString m_leftText;
    QString m_rightText;
    Fit m_fit;
};
