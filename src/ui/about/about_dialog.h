#pragma once

#include <QDialog>

class QLabel;

namespace tj {

// The "About" window: the program's logo, a few lines about it and its version number.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the running program's version in lblVersion.
    void getFileInfo();

    QLabel *m_version = nullptr;
};

} // namespace tj
