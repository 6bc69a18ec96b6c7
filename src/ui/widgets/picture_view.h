#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace tj {

// Shows one picture scaled to its area, keeping its proportions.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    enum class Fit
    {
        FillTopLeft,   // enlarged or reduced to fill the area, placed at the top left
        ShrinkCentred, // reduced when larger than the area, never enlarged, centred
    };

    explicit PictureView(Fit fit, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void clear();
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    // Where a picture of that size is drawn in the area.
    static QRect fittedRect(const QSize &picture, const QSize &area, Fit fit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fit m_fit;
    QImage m_image;
    QPixmap m_scaled; // the picture at the size last drawn
};

} // namespace tj
