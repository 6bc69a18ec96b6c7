/*
 * Shows one chart picture modally and maximised, in a view that shrinks and centres it. The view
 * keeps its picture between calls, so one viewer can be reused.
 */
#include "ui/charts/chart_viewer.h"

#include "ui/widgets/picture_view.h"

#include <QVBoxLayout>

namespace tj {

ChartViewer::ChartViewer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frChart"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PictureView(PictureView::Fit::ShrinkCentred);
    m_view->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(m_view);
}

void ChartViewer::showPicture(const QImage &picture, const QString &caption)
{
    // A null picture leaves the previous picture and title in place.
    if (!picture.isNull()) {
        m_view->setImage(picture);
        setWindowTitle(caption);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // exec returns only when the viewer is closed.
    exec();
}

const QImage &ChartViewer::picture() const
{
    return m_view->image();
}

} // namespace tj
