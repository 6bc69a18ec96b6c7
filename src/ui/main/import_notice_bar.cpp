/*
 * A bar above the list shows the last folder-import message. showNotice uses the notice colours
 * and restarts a single-shot timer that hides the bar. showFailure stops that timer and uses the
 * failure colours, so the bar stays until its close button hides it.
 */
#include "ui/main/import_notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace tj {

namespace {
// Thirty seconds before a notice hides itself.
constexpr int kNoticeShownMs = 30000;
} // namespace

ImportNoticeBar::ImportNoticeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ImportNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("lbImportNotice"));
    // File names and messages come from outside: never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("btnCloseImportNotice"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close"));
    layout->addWidget(close);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    m_hide.setSingleShot(true);
    m_hide.setInterval(kNoticeShownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

QString ImportNoticeBar::text() const
{
    return m_text->text();
}

void ImportNoticeBar::showNotice(const QString &text)
{
    present(text, false);
    // Restarting the timer on each notice gives the latest notice the full time.
    m_hide.start();
}

void ImportNoticeBar::showFailure(const QString &text)
{
    // Stopping first keeps a pending notice timeout from hiding a failure shown after it.
    m_hide.stop();
    present(text, true);
}

void ImportNoticeBar::present(const QString &text, bool failure)
{
    m_text->setText(text);
    // The tooltip repeats the text, so a line the bar's width cuts off can still be read whole.
    m_text->setToolTip(text);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, failure ? QColor(0xfd, 0xec, 0xea) : QColor(0xe8, 0xf4, 0xea));
    colours.setColor(QPalette::WindowText, failure ? QColor(0x8a, 0x1c, 0x12) : QColor(0x1d, 0x4d, 0x26));
    setPalette(colours);
    show();
}

} // namespace tj
