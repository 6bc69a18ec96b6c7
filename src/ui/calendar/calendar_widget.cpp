/*
 * Draws a calendar from drawing primitives built by paintCalendarArea and maps mouse positions
 * back to dates with calendarDateAt. setCalendar stores the input and range. Painting, tooltips,
 * clicks and the cursor all recompute from m_input, m_range, the widget's current size and
 * metrics(), so they agree with what is on screen. A primitive is a fill, an outline, a corner
 * triangle or a text; a corner's text is the tooltip shown anywhere inside its rectangle.
 */
#include "ui/calendar/calendar_widget.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

QFont fontOf(const CalendarFont &wanted, const QFont &base)
{
    QFont font(base);
    if (!wanted.family.isEmpty())
        font.setFamily(wanted.family);
    // The size is kept at 1 point or more, since QFont does not accept a point size of zero or
    // below.
    font.setPointSize(std::max(1, wanted.pointSize));
    font.setBold(wanted.bold);
    return font;
}

QColor colorOf(Argb argb)
{
    // fromRgba keeps the alpha channel, so primitives may be translucent.
    return QColor::fromRgba(argb);
}

} // namespace

CalendarWidget::CalendarWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Qt does not erase the background before painting; paintEvent draws only the primitives.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(0, 0);
    // Tracking sends mouseMoveEvent with no button pressed, so the cursor can follow the pointer.
    setMouseTracking(true);
}

void CalendarWidget::setCalendar(const CalendarInput &input, DisplayRange range)
{
    m_input = input;
    m_range = range;
    update();
}

CalendarMetrics CalendarWidget::metrics() const
{
    const QFont base = font();
    const QPaintDevice *device = this;
    // Both measures use the widget's font with the wanted family, size and boldness, for this
    // widget's device, and round up to whole pixels: an advance of 52.3 becomes 53. The height
    // measure ignores the text.
    return {[base, device](const CalendarFont &wanted, const QString &text) {
                return int(std::ceil(QFontMetricsF(fontOf(wanted, base), device).horizontalAdvance(text)));
            },
            [base, device](const CalendarFont &wanted, const QString &) {
                return int(std::ceil(QFontMetricsF(fontOf(wanted, base), device).height()));
            }};
}

QSize CalendarWidget::minimumSizeHint() const
{
    // The width has no minimum; only the height does.
    return QSize(0, monthCalendarMinimumHeight(metrics(), font().family()));
}

QList<CalendarPrimitive> CalendarWidget::primitives() const
{
    CalendarInput input = m_input;
    // An empty family falls back to the widget's font. The panel colour is read from the palette
    // on every call, so a theme change takes effect at the next paint.
    if (input.fontFamily.isEmpty())
        input.fontFamily = font().family();
    input.panelColor = palette().color(QPalette::Button).rgba();
    return paintCalendarArea(m_range, input, size(), metrics());
}

void CalendarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont base = font();
    for (const CalendarPrimitive &p : primitives()) {
        switch (p.kind) {
        case CalendarPrimitive::Kind::Fill:
            if (p.rect.isValid())
                painter.fillRect(p.rect, colorOf(p.color));
            break;
        case CalendarPrimitive::Kind::Outline:
            if (p.rect.isValid()) {
                painter.setPen(QPen(colorOf(p.color), 0));
                painter.setBrush(Qt::NoBrush);
                // With a zero-width pen, drawRect covers one pixel beyond the width and height, so
                // the rectangle is shrunk by one to stay inside p.rect.
                painter.drawRect(p.rect.adjusted(0, 0, -1, -1));
            }
            break;
        case CalendarPrimitive::Kind::Corner: {
            // A triangle a quarter of the cell's shorter side, at least eight pixels.
            const int side = std::max(8, std::min(p.rect.width(), p.rect.height()) / 4);
            const QPoint corner = p.rect.topRight();
            // The triangle fills the top-right corner, one pixel below the top edge: a horizontal
            // side leftward from the corner and a vertical side downward of the same length.
            const QPolygon triangle{corner + QPoint(-side, 1), corner + QPoint(0, 1),
                                    corner + QPoint(0, side + 1)};
            painter.setPen(Qt::NoPen);
            painter.setBrush(colorOf(p.color));
            painter.drawPolygon(triangle);
            break;
        }
        case CalendarPrimitive::Kind::Text:
            painter.setFont(fontOf(p.font, base));
            painter.setPen(colorOf(p.color));
            painter.drawText(
                QRect(p.rect.topLeft(), QSize(std::max(p.rect.width(), 1), std::max(p.rect.height(), 1))),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, p.text);
            break;
        }
    }
}

QString CalendarWidget::toolTipAt(const QPoint &at) const
{
    for (const CalendarPrimitive &p : primitives())
        if (p.kind == CalendarPrimitive::Kind::Corner && p.rect.contains(at))
            return p.text;
    return {};
}

bool CalendarWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Every tooltip event is handled here, so QWidget never shows its own tooltip.
        return true;
    }
    return QWidget::event(event);
}

void CalendarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout depends on size(), so the calendar is repainted after a resize.
    update();
}

std::optional<QDate> CalendarWidget::dateAt(const QPoint &at) const
{
    return calendarDateAt(m_range, m_input, size(), metrics(), at);
}

void CalendarWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // dateAt gives no date outside a day, so such clicks emit nothing. The base class still
        // receives the event.
        if (const std::optional<QDate> date = dateAt(event->position().toPoint()))
            emit dateClicked(*date);
    }
    QWidget::mousePressEvent(event);
}

void CalendarWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<QDate> date = dateAt(event->position().toPoint()))
            emit dateDoubleClicked(*date);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CalendarWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The hand shows over what a click opens.
    setCursor(dateAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

} // namespace tj
