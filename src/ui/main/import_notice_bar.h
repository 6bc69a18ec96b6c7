#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace tj {

// A line above the day list that tells what a watched folder's import did, without a message box
// that would stop the trader: a notice hides by itself after a while, a failure stays until closed.
class ImportNoticeBar : public QFrame
{
    Q_OBJECT

public:
    explicit ImportNoticeBar(QWidget *parent = nullptr);

    void showNotice(const QString &text);
    void showFailure(const QString &text);
    QString text() const;

private:
    void present(const QString &text, bool failure);

    QLabel *m_text = nullptr;
    QTimer m_hide;
};

} // namespace tj
