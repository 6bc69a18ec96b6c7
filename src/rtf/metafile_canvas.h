#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <map>
#include <variant>

namespace tj::rtf {

// The drawing objects a metafile creates and selects, in logical units.
struct GdiPen
{
    Qt::PenStyle style = Qt::SolidLine;
    double width = 0; // 0: one device pixel
    QColor color = Qt::black;
};

struct GdiBrush
{
    Qt::BrushStyle style = Qt::SolidPattern;
    QColor color = Qt::white;
};

struct GdiFont
{
    double height = 12; // negative: the height of the characters without their leading
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    QString face;
};

using GdiObject = std::variant<std::monostate, GdiPen, GdiBrush, GdiFont>;

// A pen, brush and font as GDI writes them in a metafile record.
GdiPen gdiPen(quint32 style, double width, quint32 colorRef);
GdiBrush gdiBrush(quint32 style, quint32 colorRef, quint32 hatch);
QColor colorOfRef(quint32 colorRef);

// Text alignment flags of SetTextAlign.
enum TextAlign : quint32
{
    TextUpdatesPosition = 1,
    TextRight = 2,
    TextCenter = 6,
    TextBottom = 8,
    TextBaseline = 24,
};

// The device context a metafile draws through: its object table, pens, brushes, fonts, colours
// and mapping from logical units to the picture, with the drawing calls of both metafile kinds.
// Every coordinate it is given lands inside a bounded area around the picture, so hostile
// numbers cannot make the painter work without end.
class MetafileCanvas
{
public:
    explicit MetafileCanvas(QImage *target);

    // The device rectangle that fills the picture. Without one (a Windows metafile) the window
    // rectangle fills it.
    void setDeviceFrame(const QRectF &frame);
    void setMapMode(int mode) { m_state.mapMode = mode; }
    void setWindowOrigin(QPointF origin) { m_state.windowOrigin = origin; }
    void setWindowExtent(QSizeF extent);
    void setViewportOrigin(QPointF origin) { m_state.viewportOrigin = origin; }
    void setViewportExtent(QSizeF extent);

    // Objects: a Windows metafile puts a new one in the first free slot of a table of `count`;
    // an enhanced metafile names its index. Stock objects have the high bit set.
    void setObjectSlots(int count);
    void createObject(const GdiObject &object);
    void createObjectAt(quint32 index, const GdiObject &object);
    void selectObject(quint32 index);
    void deleteObject(quint32 index);

    void setTextColor(QColor color) { m_state.textColor = color; }
    void setBackgroundColor(QColor color) { m_state.backgroundColor = color; }
    void setOpaqueBackground(bool opaque) { m_state.opaqueBackground = opaque; }
    void setTextAlign(quint32 align) { m_state.textAlign = align; }
    void setWindingFill(bool winding) { m_state.windingFill = winding; }
    void saveState();
    // `which` < 0 goes back that many saved states, > 0 to the state saved that many times.
    void restoreState(int which);

    void moveTo(QPointF point) { m_state.position = point; }
    void lineTo(QPointF point);
    void polyline(const QPolygonF &points);
    void polylineTo(const QPolygonF &points);
    void polygons(const QList<QPolygonF> &polygons);
    void rectangle(const QRectF &box);
    void roundRectangle(const QRectF &box, QSizeF corner);
    void ellipse(const QRectF &box);
    // Text at a reference point; `opaque` (when valid) is filled with the background first.
    void text(QPointF reference, const QString &text, const QRectF &opaque = {});
    // `source` of `image` (in rows counted from the bottom when `bottomUp`) stretched to `target`.
    void bitmap(const QRectF &target, const QImage &image, QRectF source, bool bottomUp);

    // The code page of 8-bit text in the selected font.
    int textCodePage() const;

    bool drewAnything() const { return m_drew; }

private:
    struct State
    {
        int mapMode = 1; // MM_TEXT
        QPointF windowOrigin;
        QSizeF windowExtent{1, 1};
        bool windowExtentSet = false;
        QPointF viewportOrigin;
        QSizeF viewportExtent{1, 1};
        GdiPen pen;
        GdiBrush brush;
        GdiFont font;
        QColor textColor = Qt::black;
        QColor backgroundColor = Qt::white;
        bool opaqueBackground = true;
        quint32 textAlign = 0;
        bool windingFill = false;
        QPointF position;
    };

    QPointF map(QPointF logical) const;
    QRectF map(const QRectF &logical) const;
    QPolygonF map(const QPolygonF &logical) const;
    double scaleX() const;
    double scaleY() const;
    void preparePainter(bool fill);
    void selectStockObject(quint32 index);

    QImage *m_target;
    QPainter m_painter;
    QRectF m_deviceFrame;
    bool m_deviceFrameSet = false;
    State m_state;
    QList<State> m_saved;
    std::map<quint32, GdiObject> m_objects;
    int m_slots = 0;
    bool m_drew = false;
};

} // namespace tj::rtf
