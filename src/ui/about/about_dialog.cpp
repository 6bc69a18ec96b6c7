/*
 * Builds the fixed-size About dialog. The top row holds a sunken title panel beside the logo, a
 * second sunken panel holds the text, and the bottom row has a Close button on the left and the
 * version label on the right. Each widget gets an object name, so style sheets or lookups by name
 * can reach it. The version text is filled in each time the dialog is shown, not in the
 * constructor.
 */
#include "ui/about/about_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// The window's size is given for 144 pixels per inch; Qt's logical pixels are for 96.
constexpr int kWidth = 831 * 96 / 144;
// With integer division the size comes to 554 by 378 logical pixels: 831 * 96 = 79776, and 79776 /
// 144 = 554; 567 * 96 = 54432, and 54432 / 144 = 378.
constexpr int kHeight = 567 * 96 / 144;
constexpr int kLogoSize = 112;

// Word wrap lets long text break to the width of its frame; the parent widget takes ownership of
// the label.
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setWordWrap(true);
    return result;
}

// A styled panel with a sunken shadow draws the bevelled border around each group.
QFrame *bevel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frAbout"));
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A fixed size stops the user from resizing, so the layout below always works within 554 by
    // 378.
    setFixedSize(kWidth, kHeight);

    auto *titleFrame = bevel(QStringLiteral("Bevel1"), this);
    auto *title = label(QStringLiteral("Label1"), QStringLiteral("Tolvane Journal"), titleFrame);
    QFont titleFont = title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto *contact = label(QStringLiteral("Label2"),
                          QStringLiteral("A trading journal for futures day traders\n"
                                         "Questions and ideas: the project's issue tracker"),
                          titleFrame);
    contact->setAlignment(Qt::AlignCenter);
    // The stretches above and below the two labels centre them vertically in the title frame.
    auto *titleLayout = new QVBoxLayout(titleFrame);
    titleLayout->addStretch();
    titleLayout->addWidget(title);
    titleLayout->addWidget(contact);
    titleLayout->addStretch();

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    // The icon engine renders the vector logo sharply at the screen's pixel ratio.
    logo->setPixmap(QIcon(QStringLiteral(":/logo.svg")).pixmap(QSize(kLogoSize, kLogoSize)));
    logo->setFixedSize(kLogoSize, kLogoSize);
    logo->setAlignment(Qt::AlignCenter);

    auto *top = new QHBoxLayout;
    // Stretch factor 1 gives the title frame all extra width, while the logo keeps its fixed size.
    top->addWidget(titleFrame, 1);
    top->addSpacing(12);
    top->addWidget(logo);

    auto *textFrame = bevel(QStringLiteral("Bevel2"), this);
    auto *textLayout = new QVBoxLayout(textFrame);
    textLayout->setSpacing(10);
    textLayout->addWidget(
        label(QStringLiteral("StaticText2"),
              QStringLiteral("I originally developed this software for my personal use. However, "
                             "after refining and improving it, I decided to share it with the "
                             "community."),
              textFrame));
    textLayout->addWidget(
        label(QStringLiteral("StaticText1"),
              QStringLiteral("This software is provided free of charge. While payment is not "
                             "required, voluntary donations are appreciated and help support the "
                             "continued development, maintenance, and availability of the "
                             "software."),
              textFrame));
    textLayout->addWidget(label(QStringLiteral("StaticText4"), QStringLiteral("Happy trading!"), textFrame));
    textLayout->addStretch();

    auto *close = new QPushButton(QIcon(QStringLiteral(":/icons/close.svg")), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("SpeedButton1"));
    // Close accepts the dialog, so exec() returns QDialog::Accepted.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(close);
    bottom->addStretch();
    bottom->addWidget(m_version);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addLayout(top);
    // The text frame takes any spare height, which keeps the button row at the bottom.
    layout->addWidget(textFrame, 1);
    layout->addLayout(bottom);
}

void AboutDialog::showEvent(QShowEvent *event)
{
    // The version is set before the base class handles the show, so the label is filled when the
    // dialog first appears.
    getFileInfo();
    QDialog::showEvent(event);
}

void AboutDialog::getFileInfo()
{
    // TJ_VERSION must expand to a string literal, because QStringLiteral accepts only literals.
    m_version->setText(QStringLiteral("Version : ") + QStringLiteral(TJ_VERSION));
}

} // namespace tj
