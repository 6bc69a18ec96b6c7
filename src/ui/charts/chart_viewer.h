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

    // Shows the picture maximised and modally; without one it shows the picture it showed last.
    void showPicture(const QImage &picture);
    const QImage &picture() const;

private:
    PictureView *m_view = nullptr;
};

} // namespace tj
