#pragma once
// Builds one window with every custom control in each of its states, drawn from the
// skin's pictures under a theme root, and renders it to a picture.
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;

class ControlGallery {
public:
    // Uses the skin under root; when its pictures are missing, generated stand-ins.
    explicit ControlGallery(const QString& root);
    ~ControlGallery();

    bool UsesSkin() const { return m_UsesSkin; }
    QString Root() const { return m_Root; }
    // Builds, shows offscreen, applies the states and renders the window.
    QImage Render();

private:
    using Cell = QPair<QString, QWidget*>;
    void writeStandIns();
    QString pic(const QString& name) const { return m_Root + name; }
    void addRow(const QString& title, const QList<Cell>& cells);
    void addPushButtons();
    void addMuteButtons();
    void addSliders();
    void addSmallButtons();
    void addComboBoxes();
    void addMenuRows();
    void addIndicators();
    void addKnobs();
    void later(std::function<void()> step) { m_AfterShow << step; }

    QString m_Root;
    bool m_UsesSkin = true;
    std::unique_ptr<QTemporaryDir> m_StandIns;
    QWidget* m_Window = nullptr;
    QGridLayout* m_Grid = nullptr;
    int m_Row = 0;
    QList<std::function<void()>> m_AfterShow;
};
