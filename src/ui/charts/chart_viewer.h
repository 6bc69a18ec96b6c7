#pragma once

#include <QDialog>

namespace tj {

class PictureView;

// Shows a chart picture on the whole screen: centred, reduced to fit, never enlarged.
class ChartViewer : public QDialog
{
    Q_OBJECT

public:
    explicit ChartViewer(QWidget *parent = nullptr);

    // Shows the picture maximised and modally, captioned with the chart and its day; without a
    // picture it shows the picture it showed last, under that picture's caption.
    void showPicture(const QImage &picture, const QString &caption);
    const QImage &picture() const;

private:
    PictureView *m_view = nullptr;
};

} // namespace tj
