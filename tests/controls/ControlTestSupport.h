#pragma once
// Small fixtures of the control tests: solid-colour pictures in a temporary folder,
// pixel sampling and synthetic mouse events.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QTemporaryDir>
#include <QWidget>

class TestPictures {
public:
    // Writes a solid picture as <name>.png and returns its path without the suffix,
    // the way the program names its skin pictures.
    QString write(const QString& name, const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString base = m_Dir.path() + "/" + name;
        image.save(base + ".png");
        return base;
    }
    QString missing() const { return m_Dir.path() + "/no_such_picture"; }

private:
    QTemporaryDir m_Dir;
};

// What the widget paints itself, on a transparent ground (no window background).
inline QImage Render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

inline QColor PixelOf(QWidget* widget, const QPoint& at)
{
    return Render(widget).pixelColor(at);
}

// Counts pixels close to a colour in the widget's rendering.
inline int CountPixels(QWidget* widget, const QColor& colour, int tolerance = 40)
{
    const QImage image = Render(widget);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && qAbs(c.red() - colour.red()) < tolerance
                && qAbs(c.green() - colour.green()) < tolerance
                && qAbs(c.blue() - colour.blue()) < tolerance)
                ++n;
        }
    return n;
}

inline void SendEnter(QWidget* widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

inline void SendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void SendMove(QWidget* widget, const QPoint& pos, Qt::MouseButtons buttons)
{
    SendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

// Press, release, double-click, release: what the system delivers for a double click.
inline void SendDoubleClick(QWidget* widget, Qt::MouseButton button, const QPoint& pos)
{
    SendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonDblClick, pos, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline bool SameColour(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// A parent that counts the wheel steps its children pass on.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

// A wheel turn as the system delivers it (spontaneous: it may move the focus and
// propagates to the parent when ignored).
inline void SendWheel(QWidget* widget, int delta)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}
