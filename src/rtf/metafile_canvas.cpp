/*
 * Turns the drawing calls of the metafile players into QPainter operations on the target image.
 * Pens, brushes and fonts are built by the free functions and stored in an object table by index;
 * selecting one copies it into the current State. Each drawing call maps logical points through
 * the window and viewport fields of that State to image pixels, then preparePainter sets the
 * painter from the State. Mapped points are clamped to a margin around the image, and pen widths,
 * font sizes and corner radii are capped, so extreme record values give bounded work. Mapping
 * setters only affect the drawing calls made after them.
 */
#include "rtf/metafile_canvas.h"

#include "core/code_pages.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tj::rtf {

namespace {

// Drawing stays within this margin around the picture, in picture pixels.
constexpr double kCoordinateMargin = 16384;
constexpr double kMaxPenPixels = 1024;
constexpr double kMaxFontPixels = 2048;
constexpr int kMaxSavedStates = 256;
// Indices above this are ignored by createObjectAt, and setObjectSlots caps the slot count at one
// more, so the object table never holds more than 65536 entries.
constexpr quint32 kMaxObjectIndex = 0xFFFF;
constexpr quint32 kStockObject = 0x80000000;

enum MapMode
{
    Isotropic = 7,
    Anisotropic = 8,
};

double finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

// A colour reference keeps red in the low byte, then green, then blue; the top byte is ignored.
// For example 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor colorOfRef(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// Only the low four bits pick the dash pattern, and values outside 1..5 draw solid. The width
// stays in logical units, with negative or non-finite widths becoming 0.
GdiPen gdiPen(quint32 style, double width, quint32 colorRef)
{
    GdiPen pen;
    pen.color = colorOfRef(colorRef);
    pen.width = std::max(0.0, finite(width));
    switch (style & 0xF) {
    case 1:
        pen.style = Qt::DashLine;
        break;
    case 2:
        pen.style = Qt::DotLine;
        break;
    case 3:
        pen.style = Qt::DashDotLine;
        break;
    case 4:
        pen.style = Qt::DashDotDotLine;
        break;
    case 5:
        pen.style = Qt::NoPen;
        break;
    default:
        pen.style = Qt::SolidLine;
        break;
    }
    return pen;
}

// Style 1 draws nothing and style 2 picks one of six hatch patterns by hatch, falling back to
// solid past the sixth; every other style fills solid in the brush colour.
GdiBrush gdiBrush(quint32 style, quint32 colorRef, quint32 hatch)
{
    GdiBrush brush;
    brush.color = colorOfRef(colorRef);
    switch (style) {
    case 1: // BS_NULL
        brush.style = Qt::NoBrush;
        break;
    case 2: { // BS_HATCHED
        static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                      Qt::FDiagPattern, Qt::BDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
        brush.style = hatch < std::size(kHatches) ? kHatches[hatch] : Qt::SolidPattern;
        break;
    }
    default: // solid, and patterns whose bitmaps are not read: their colour is the best guess
        brush.style = Qt::SolidPattern;
        break;
    }
    return brush;
}

// The painter is open on the target for the canvas's whole life, so the image is complete only
// once the canvas is destroyed; drawMetafile scopes the canvas for this reason.
MetafileCanvas::MetafileCanvas(QImage *target) : m_target(target), m_painter(target)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

void MetafileCanvas::setDeviceFrame(const QRectF &frame)
{
    if (!frame.isValid())
        return;
    m_deviceFrame = frame;
    m_deviceFrameSet = true;
}

// Only a zero size is refused; a negative extent is kept and flips that axis in map.
void MetafileCanvas::setWindowExtent(QSizeF extent)
{
    if (extent.width() == 0 || extent.height() == 0)
        return; // GDI refuses an empty extent
    m_state.windowExtent = extent;
    m_state.windowExtentSet = true;
}

void MetafileCanvas::setViewportExtent(QSizeF extent)
{
    if (extent.width() == 0 || extent.height() == 0)
        return;
    m_state.viewportExtent = extent;
}

// Without a device frame, the window rectangle (the image size itself if no extent was set) is
// scaled onto the image. For example, window origin (100,0) with extent 200x100 on a 400x200 image
// maps (150,50) to ((150-100)*400/200, 50*200/100) = (100,100). With a frame, points go through
// the window origin, the extent ratio and the viewport origin into device units, and the frame
// then scales those onto the image.
QPointF MetafileCanvas::map(QPointF logical) const
{
    const State &s = m_state;
    const QSizeF target = m_target->size();
    QPointF out;
    if (!m_deviceFrameSet) {
        // A Windows metafile's window is the picture.
        const QSizeF window = s.windowExtentSet ? s.windowExtent : target;
        out = QPointF((logical.x() - s.windowOrigin.x()) * target.width() / window.width(),
                      (logical.y() - s.windowOrigin.y()) * target.height() / window.height());
    } else {
        QPointF device = logical - s.windowOrigin;
        if (s.mapMode == Isotropic || s.mapMode == Anisotropic)
            device = QPointF(device.x() * s.viewportExtent.width() / s.windowExtent.width(),
                             device.y() * s.viewportExtent.height() / s.windowExtent.height());
        device += s.viewportOrigin;
        out = QPointF((device.x() - m_deviceFrame.left()) * target.width() / m_deviceFrame.width(),
                      (device.y() - m_deviceFrame.top()) * target.height() / m_deviceFrame.height());
    }
    // std::clamp passes NaN through, so non-finite values become 0 first; the clamp then keeps
    // every point within 16384 pixels of the image's edges.
    const auto bound = [](double value, double side) {
        return std::clamp(finite(value), -kCoordinateMargin, side + kCoordinateMargin);
    };
    return QPointF(bound(out.x(), target.width()), bound(out.y(), target.height()));
}

QRectF MetafileCanvas::map(const QRectF &logical) const
{
    return QRectF(map(logical.topLeft()), map(logical.bottomRight())).normalized();
}

QPolygonF MetafileCanvas::map(const QPolygonF &logical) const
{
    QPolygonF out;
    out.reserve(logical.size());
    for (const QPointF &point : logical)
        out.append(map(point));
    return out;
}

// One logical unit's length in image pixels along x. Because map clamps, this can come out as 0
// when both points clamp to the same edge.
double MetafileCanvas::scaleX() const
{
    return std::abs(map(QPointF(1, 0)).x() - map(QPointF(0, 0)).x());
}

double MetafileCanvas::scaleY() const
{
    return std::abs(map(QPointF(0, 1)).y() - map(QPointF(0, 0)).y());
}

void MetafileCanvas::setObjectSlots(int count)
{
    m_slots = std::clamp(count, 0, int(kMaxObjectIndex) + 1);
}

// Takes the lowest slot number that has no object, as Windows metafiles number their objects. When
// all m_slots slots are in use, the object is dropped.
void MetafileCanvas::createObject(const GdiObject &object)
{
    for (int slot = 0; slot < m_slots; ++slot) {
        if (m_objects.find(quint32(slot)) == m_objects.end()) {
            m_objects[quint32(slot)] = object;
            return;
        }
    }
}

void MetafileCanvas::createObjectAt(quint32 index, const GdiObject &object)
{
    if (index <= kMaxObjectIndex)
        m_objects[index] = object;
}

// The object is copied into the state, so deleting it later leaves the selected pen, brush or font
// in use. An unknown index or an empty monostate object changes nothing.
void MetafileCanvas::selectObject(quint32 index)
{
    if (index & kStockObject) {
        selectStockObject(index & ~kStockObject);
        return;
    }
    const auto it = m_objects.find(index);
    if (it == m_objects.end())
        return;
    if (const auto *pen = std::get_if<GdiPen>(&it->second))
        m_state.pen = *pen;
    else if (const auto *brush = std::get_if<GdiBrush>(&it->second))
        m_state.brush = *brush;
    else if (const auto *font = std::get_if<GdiFont>(&it->second))
        m_state.font = *font;
}

// Indices 0 to 4 give solid brushes from white to black, 6 and 7 a white or black pen of width 0,
// and 10 to 14, 16 and 17 the default font. Indices 5 and 8 clear only the style, keeping the
// colour. Other indices are ignored.
void MetafileCanvas::selectStockObject(quint32 index)
{
    static const QColor kBrushGreys[] = {Qt::white, QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0x80, 0x80),
                                         QColor(0x40, 0x40, 0x40), Qt::black};
    if (index < std::size(kBrushGreys)) {
        m_state.brush = GdiBrush{Qt::SolidPattern, kBrushGreys[index]};
    } else if (index == 5) {
        m_state.brush.style = Qt::NoBrush;
    } else if (index == 6 || index == 7) {
        m_state.pen = GdiPen{Qt::SolidLine, 0, index == 6 ? QColor(Qt::white) : QColor(Qt::black)};
    } else if (index == 8) {
        m_state.pen.style = Qt::NoPen;
    } else if ((index >= 10 && index <= 14) || index == 16 || index == 17) {
        m_state.font = GdiFont();
    }
}

void MetafileCanvas::deleteObject(quint32 index)
{
    m_objects.erase(index);
}

int MetafileCanvas::textCodePage() const
{
    return codePageOfCharset(m_state.font.charset, 1252);
}

void MetafileCanvas::saveState()
{
    if (m_saved.size() < kMaxSavedStates)
        m_saved.append(m_state);
}

// Negative values count from the top, so -1 restores the last save. Positive values are 1-based
// from the bottom: with three saves, 2 restores m_saved[1] and leaves one. Values out of range
// change nothing.
void MetafileCanvas::restoreState(int which)
{
    qsizetype index = which < 0 ? m_saved.size() + which : which - 1;
    if (index < 0 || index >= m_saved.size())
        return;
    m_state = m_saved.at(index);
    m_saved.resize(index);
}

// The pen width is scaled to pixels and held at 1 or more, so a width-0 pen draws one pixel wide.
// Only filled shapes get the brush and the background settings, which Qt uses behind hatch
// patterns.
void MetafileCanvas::preparePainter(bool fill)
{
    QPen pen(Qt::NoPen);
    if (m_state.pen.style != Qt::NoPen) {
        pen = QPen(m_state.pen.color);
        pen.setStyle(m_state.pen.style);
        pen.setWidthF(std::clamp(m_state.pen.width * scaleX(), 1.0, kMaxPenPixels));
        pen.setJoinStyle(Qt::MiterJoin);
    }
    m_painter.setPen(pen);
    if (fill && m_state.brush.style != Qt::NoBrush) {
        QBrush brush(m_state.brush.color, m_state.brush.style);
        m_painter.setBrush(brush);
        m_painter.setBackground(m_state.backgroundColor);
        m_painter.setBackgroundMode(m_state.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    } else {
        m_painter.setBrush(Qt::NoBrush);
    }
}

void MetafileCanvas::lineTo(QPointF point)
{
    preparePainter(false);
    m_painter.drawLine(map(m_state.position), map(point));
    m_state.position = point;
    m_drew = true;
}

void MetafileCanvas::polyline(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    preparePainter(false);
    m_painter.drawPolyline(map(points));
    m_drew = true;
}

void MetafileCanvas::polylineTo(const QPolygonF &points)
{
    if (points.isEmpty())
        return;
    QPolygonF line = points;
    line.prepend(m_state.position);
    polyline(line);
    m_state.position = points.last();
}

// All polygons share one path, so the fill rule applies across them; in odd-even mode an inner
// polygon cuts a hole. Each polygon is closed by repeating its first point.
void MetafileCanvas::polygons(const QList<QPolygonF> &polygons)
{
    QPainterPath path;
    path.setFillRule(m_state.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygonF &polygon : polygons) {
        if (polygon.size() >= 2)
            path.addPolygon(map(polygon) << map(polygon.first()));
    }
    if (path.isEmpty())
        return;
    preparePainter(true);
    m_painter.drawPath(path);
    m_drew = true;
}

void MetafileCanvas::rectangle(const QRectF &box)
{
    preparePainter(true);
    m_painter.drawRect(map(box));
    m_drew = true;
}

// The corner size is the full width and height of the corner ellipse, so each is halved to a
// radius after scaling.
void MetafileCanvas::roundRectangle(const QRectF &box, QSizeF corner)
{
    preparePainter(true);
    const double rx = std::clamp(std::abs(corner.width()) * scaleX() / 2, 0.0, kCoordinateMargin);
    const double ry = std::clamp(std::abs(corner.height()) * scaleY() / 2, 0.0, kCoordinateMargin);
    m_painter.drawRoundedRect(map(box), rx, ry);
    m_drew = true;
}

void MetafileCanvas::ellipse(const QRectF &box)
{
    preparePainter(true);
    m_painter.drawEllipse(map(box));
    m_drew = true;
}

// With the update-position flag set, the current position is used as the reference point, and
// afterwards it moves by the text width converted back to logical units.
void MetafileCanvas::text(QPointF reference, const QString &text, const QRectF &opaque)
{
    const bool fillOpaque = !opaque.normalized().isEmpty();
    if (fillOpaque) {
        m_painter.fillRect(map(opaque), m_state.backgroundColor);
        m_drew = true;
    }
    if (text.isEmpty())
        return;
    const bool updatesPosition = m_state.textAlign & TextUpdatesPosition;
    if (updatesPosition)
        reference = m_state.position;

    QFont font;
    if (!m_state.font.face.isEmpty())
        font.setFamilies({m_state.font.face});
    const double pixels = std::clamp(std::abs(m_state.font.height) * scaleY(), 1.0, kMaxFontPixels);
    // A positive height includes the leading, approximated as 80 percent. For example, height 20
    // at scale 1 gives a pixel size of 16, while -20 gives 20.
    font.setPixelSize(std::max(1, qRound(pixels * (m_state.font.height > 0 ? 0.8 : 1.0))));
    // The weight is rounded down to a multiple of 10 and kept within 100..900, so 0 becomes 100.
    font.setWeight(QFont::Weight(std::clamp(m_state.font.weight / 10 * 10, 100, 900)));
    font.setItalic(m_state.font.italic);
    font.setUnderline(m_state.font.underline);
    font.setStrikeOut(m_state.font.strikeOut);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);

    QPointF at = map(reference);
    // TextCenter (6) contains the TextRight bit (2), so this mask tells left (0), right (2) and
    // centre (6) apart.
    const quint32 horizontal = m_state.textAlign & TextCenter;
    if (horizontal == TextCenter)
        at.rx() -= width / 2;
    else if (horizontal == TextRight)
        at.rx() -= width;
    // TextBaseline (24) contains TextBottom (8). At 0 (top) the point moves down by the ascent to
    // Qt's baseline, at 8 it moves up by the descent, and 24 is already the baseline.
    const quint32 vertical = m_state.textAlign & TextBaseline;
    if (vertical == 0) // top
        at.ry() += metrics.ascent();
    else if (vertical == TextBottom)
        at.ry() -= metrics.descent();

    m_painter.setFont(font);
    if (m_state.opaqueBackground && !fillOpaque)
        m_painter.fillRect(QRectF(at.x(), at.y() - metrics.ascent(), width, metrics.height()),
                           m_state.backgroundColor);
    m_painter.setPen(m_state.textColor);
    m_painter.drawText(at, text);
    // When scaleX is 0 the advance is skipped, which avoids a division by zero.
    if (updatesPosition && scaleX() > 0)
        m_state.position.rx() += (horizontal == TextRight ? -width : width) / scaleX();
    m_drew = true;
}

// An empty source means the whole image. A bottom-up source is flipped to count from the top: rows
// 0..10 of a 100-row image become 90..100.
void MetafileCanvas::bitmap(const QRectF &target, const QImage &image, QRectF source, bool bottomUp)
{
    if (image.isNull())
        return;
    if (source.isEmpty())
        source = image.rect();
    else if (bottomUp)
        source.moveTop(image.height() - source.bottom());
    // A negative width or height, in the metafile or from its mapping, mirrors the bitmap.
    const QRectF placed(map(target.topLeft()), map(target.bottomRight()));
    const bool mirrorX = placed.width() < 0;
    const bool mirrorY = placed.height() < 0;
    QImage picture = image;
    if (mirrorX || mirrorY) {
        picture = image.mirrored(mirrorX, mirrorY);
        if (mirrorX)
            source.moveLeft(image.width() - source.right());
        if (mirrorY)
            source.moveTop(image.height() - source.bottom());
    }
    // Any part of the source outside the image is cut away; if nothing is left, or the target has
    // no area, nothing is drawn.
    source = source.intersected(QRectF(picture.rect()));
    if (source.isEmpty() || placed.normalized().isEmpty())
        return;
    m_painter.drawImage(placed.normalized(), picture, source);
    m_drew = true;
}

} // namespace tj::rtf
