/*
 * Drives widgets the way a user would in GUI tests: clicks and double clicks go through QTest
 * mouse events, and typing selects the field's text first so the keys replace it. runModal catches
 * a modal dialog that a command opens by arming a zero-interval timer before the command runs, so
 * the timer fires inside the dialog's own event loop. execOnScreens describes the offscreen
 * screens in a temporary file and sets the platform before it makes the one QApplication the run
 * may have.
 */
#include "gui_actions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

namespace tj::test {

void click(QObject *root, const QString &button)
{
    QTest::mouseClick(child<QAbstractButton>(root, button), Qt::LeftButton);
}

void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // With everything selected, one Backspace empties the field, while keyClicks with an empty
    // text would send no key and leave the old text.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void doubleClick(QWidget *widget, const QPoint &at)
{
    // A plain click first gives the press and release that come before the second press of a real
    // double click.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

ModalRun runModal(const std::function<void()> &command, const std::function<void(QDialog *)> &action)
{
    ModalRun run;
    // A timer of this scope: when the command opens nothing, it can never fire in a later test.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The QPointer turns null if the dialog is deleted while events run, which is why each
        // later step checks it again.
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        run.opened = true;
        run.objectName = dialog->objectName();
        run.title = dialog->windowTitle();
        // Focus changes need the dialog to be the active window (activation is asynchronous).
        dialog->activateWindow();
        // qWaitFor keeps processing events until the predicate holds or it times out; a timeout
        // only warns, and the action still runs.
        if (!QTest::qWaitFor([&] { return !dialog || QApplication::activeWindow() == dialog; }))
            qWarning("the dialog did not become active");
        if (!dialog)
            return;
        action(dialog);
        // A dialog the action closed is hidden; one still visible is rejected, so the exec()
        // inside command() returns.
        if (dialog && dialog->isVisible()) {
            run.leftOpen = true;
            dialog->reject();
        }
    });
    // The timer fires once, at the first event processing; if that comes before a modal dialog
    // exists, run.opened stays false.
    timer.start(0);
    command();
    return run;
}

int execOnScreens(QObject *test, int argc, char **argv, const QList<QSize> &screens)
{
    QStringList entries;
    int x = 0;
    // Screens sit left to right, and x is the running sum of the widths: sizes 1920x1080 and
    // 1280x1024 get x 0 and 1920.
    for (qsizetype i = 0; i < screens.size(); ++i) {
        entries << QStringLiteral(R"({"name": "screen%1", "x": %2, "y": 0, "width": %3, "height": %4, )"
                                  R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(i)
                       .arg(x)
                       .arg(screens.at(i).width())
                       .arg(screens.at(i).height());
        x += screens.at(i).width();
    }
    QTemporaryFile config;
    if (!config.open() ||
        config.write(QStringLiteral(R"({"screens": [%1]})").arg(entries.join(QLatin1Char(','))).toUtf8()) < 0)
        return 1;
    config.close();
    // The platform plugin reads this variable when the QApplication below is made, so it must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return QTest::qExec(test, argc, argv);
}

} // namespace tj::test
