/*
 * A widget that draws one image at the place fittedRect gives, caching the scaled pixmap until the
 * image or the drawn size changes.
 */
#include "ui/widgets/picture_view.h"

#include <QPainter>

namespace tj {

PictureView::PictureView(Fit fit, QWidget *parent) : QWidget(parent), m_fit(fit)
{
    setMinimumSize(1, 1);
    // The Ignored size policy and the 1×1 minimum keep a large picture from dictating the layout
    // size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    update();
}

void PictureView::clear()
{
    setImage(QImage());
}

QRect PictureView::fittedRect(const QSize &picture, const QSize &area, Fit fit)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    QSize size = picture;
    if (fit == Fit::FillTopLeft || size.width() > area.width() || size.height() > area.height())
        size = picture.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fit == Fit::FillTopLeft)
        return QRect(QPoint(0, 0), size);
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const QRect target = fittedRect(m_image.size(), size(), m_fit);
    if (target.isEmpty())
        return;
    // Scaled once per size, not at every repaint: chart screenshots are large.
    const qreal ratio = devicePixelRatioF();
    // The cache is in device pixels: 500×250 at ratio 1.5 becomes 750×375.
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_scaled.size() != pixels) {
        // The aspect ratio is ignored here because target already keeps it.
        m_scaled =
            QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawPixmap(target.topLeft(), m_scaled);
}

} // namespace tj
