/*
 * Tests the maintenance page, the about window, the dialog prompter and the update check by
 * driving the real widgets, with a fresh journal fixture and scripted prompter for each test. For
 * the update checks it runs in-process loopback servers. One sends a single canned reply or stays
 * silent. The other sends one byte of the body every 100 ms. The tests then compare the message
 * string the checker returns. Modal dialogs are answered by timers queued before the call that
 * opens them, so the timers fire inside the dialog's own event loop.
 */
#include "core/app_settings.h"
#include "core/ini_file.h"
#include "gui_actions.h"
#include "journal_fixture.h"
#include "ui/about/about_dialog.h"
#include "ui/main/main_window.h"
#include "ui/settings/maintenance_page.h"
#include "ui/settings/update_checker.h"
#include "ui/widgets/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace tj;
using namespace tj::test;

namespace {

// A loopback HTTP server that gives every request the same answer, or never answers at all.
class CannedServer : public QTcpServer
{
public:
    // The reply is taken by value and moved in. A null QByteArray, not merely an empty one, makes
    // the server silent; httpResponse never yields a null array because its headers are always
    // there.
    explicit CannedServer(QByteArray response) : m_response(std::move(response))
    {
        // One newConnection signal can stand for several waiting clients, so the loop drains every
        // pending connection.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Parenting each socket to the server means the sockets are deleted with the
                // server when the test's local goes out of scope.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request is kept across reads and connections, so request() returns
                    // everything any client sent.
                    m_request += socket->readAll();
                    // A reply is written only once the blank line ending the headers has arrived,
                    // so a request that comes in pieces is still answered.
                    if (!m_request.contains("\r\n\r\n") || m_response.isNull())
                        return; // a silent server keeps the connection open and says nothing
                    socket->write(m_response);
                    // Closing after the write matches the Connection: close header, so the client
                    // sees where the body ends.
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one; versionUrl reads it back through
        // serverPort().
        listen(QHostAddress::LocalHost);
    }

    // Builds a plain-http loopback address from the chosen port and kVersionFilePath. The request
    // line checked in updateCheckAnswers expects the path /tolvanejournal/version.txt.
    QUrl versionUrl() const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(kVersionFilePath)));
    }
    QByteArray request() const { return m_request; }

private:
    QByteArray m_response;
    QByteArray m_request;
};

// A loopback HTTP server that answers every request with headers and then one byte of the body
// every 100 ms: never silent long enough for an idle time-out.
class TricklingServer : public QTcpServer
{
public:
    explicit TricklingServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Each read is checked on its own, and the reply starts on the read that holds
                    // the blank line.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // The full Content-Length is announced at once, so the client keeps waiting
                    // for the rest of the body while it trickles in.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
                    // The timer is parented to the socket, so it goes away with that connection.
                    auto *timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket,
                            [this, socket, timer, sent = qsizetype(0)]() mutable {
                                if (sent < m_body.size())
                                    socket->write(m_body.mid(sent++, 1));
                                else
                                    timer->stop();
                            });
                    timer->start(100);
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QUrl versionUrl() const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(kVersionFilePath)));
    }

private:
    QByteArray m_body;
};

QByteArray httpResponse(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Status\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class MaintenanceAboutTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JournalFixture> m_fixture;

    MaintenancePage *page(QWidget *owner) { return owner->findChild<MaintenancePage *>(); }

private slots:
    // init runs before every test function and every data row, so each row gets its own folder,
    // database and prompter answer queue.
    void init() { m_fixture = std::make_unique<JournalFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Each row pairs a raw server reply with the message expected when the running version is
    // given as 1.2.8.53.
    void updateCheckAnswers_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("message");
        const QString newer = QStringLiteral("A new version (1.3.0.0) is available! Please update.");
        const QString latest = QStringLiteral("You are using the latest version.");
        const QString failed = QStringLiteral("Could not check for updates.");
        QTest::newRow("newer, line break trimmed") << httpResponse(200, "1.3.0.0\r\n") << newer;
        // A leading space and a trailing newline around the version must not stop it matching.
        QTest::newRow("same version") << httpResponse(200, " " TJ_VERSION "\n") << latest;
        QTest::newRow("not found") << httpResponse(404, "2.0.0.0") << failed;
        QTest::newRow("server error") << httpResponse(500, "<html>9.9</html>") << failed;
        QTest::newRow("empty body") << httpResponse(200, "") << failed;
        // Only a version number is shown; nothing else the server says reaches the trader.
        QTest::newRow("link after the version")
            << httpResponse(200, "9.9.9.9.<a href=\"https://example.org\">Download the update here</a>")
            << failed;
        // A body that begins "3." but continues with 1022 non-printing bytes must still be
        // rejected.
        QTest::newRow("junk") << httpResponse(200, QByteArray(1024, '\x7f').replace(0, 2, "3.")) << failed;
        QTest::newRow("letters") << httpResponse(200, "2.0.0.0-beta") << failed;
        // The redirect points at port 9 on the loopback address, and the expected answer is
        // failure.
        QTest::newRow("redirect to a dead address")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/x\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n")
            << failed;
    }

    void updateCheckAnswers()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, message);
        CannedServer server(response);
        QVERIFY(server.isListening());

        // The 5000 ms limit is far longer than any canned reply needs. Besides the message, the
        // lines below check the exact request line and the no-cache header the checker sent.
        QCOMPARE(UpdateChecker(server.versionUrl(), 5000).checkForUpdates(QStringLiteral("1.2.8.53")),
                 message);
        QVERIFY(server.request().startsWith("GET /tolvanejournal/version.txt HTTP/1.1\r\n"));
        // The request is lowercased, so the header name matches whatever case it was sent in.
        QVERIFY(server.request().toLower().contains("cache-control: no-cache"));
    }

    void longBodyIsCutAt1024Bytes()
    {
        // The body is 4 + 1100 = 1104 bytes. remoteVersion must return the first 1024 of them,
        // "1.3." followed by 1020 sevens.
        const QByteArray body = "1.3." + QByteArray(1100, '7');
        CannedServer server(httpResponse(200, body));
        QCOMPARE(UpdateChecker(server.versionUrl(), 5000).remoteVersion().toLatin1(), body.left(1024));
    }

    // The time-out counts from the start: a server that keeps sending a byte now and then is
    // given up on all the same.
    void tricklingServerTimesOut()
    {
        // Trickling the seven bytes takes about 700 ms, over the 300 ms limit, although no single
        // gap exceeds 100 ms.
        TricklingServer server("2.0.0.0");
        QVERIFY(server.isListening());
        QCOMPARE(UpdateChecker(server.versionUrl(), 300).checkForUpdates(QStringLiteral("1.2.8.53")),
                 QStringLiteral("Could not check for updates."));
    }

    // Cancel in the window shown while the server is asked ends the check at once, with nothing
    // to say (the time-out would have said "Could not check for updates.").
    void cancelEndsTheCheck()
    {
        // Two hundred bytes at 100 ms each take about 20 s. That is far past the 300 ms point
        // where Cancel is pressed and well inside the 60000 ms limit, so only Cancel can end this
        // check in time.
        TricklingServer server(QByteArray(200, '9'));
        QVERIFY(server.isListening());
        QWidget window;
        window.show();
        bool offered = false;
        // The timer is queued before checkForUpdates and must fire while that call is still
        // waiting. offered then records whether the progress window was visible at that moment.
        QTimer::singleShot(300, &window, [&window, &offered] {
            auto *waiting = window.findChild<QProgressDialog *>(QStringLiteral("dlgUpdateCheck"));
            offered = waiting && waiting->isVisible();
            // The first QPushButton child of the progress window is taken as its cancel button.
            if (auto *cancel = waiting ? waiting->findChild<QPushButton *>() : nullptr)
                cancel->click();
        });
        QCOMPARE(
            UpdateChecker(server.versionUrl(), 60000, &window).checkForUpdates(QStringLiteral("1.2.8.53")),
            QString());
        QVERIFY(offered);
        // After the check the progress window must be gone, not merely hidden.
        QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("dlgUpdateCheck")));
    }

    // Messages carry outside text (file fields, names, a server's answer): markup in it is shown
    // as it is, never as a link.
    void messagesShowTheirTextAsPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        // Each row exercises one prompter method by name.
        for (const char *kind :
             {"information", "warning", "error", "yesno", "okcancel", "yesnocancel", "yesnoinformation"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void messagesShowTheirTextAsPlainText()
    {
        QFETCH(QString, kind);
        const QString text = QStringLiteral("Market <a href=\"https://example.org\">ES</a> was not found");
        std::optional<Qt::TextFormat> format;
        QString shown;
        // A zero-delay timer runs once the modal box's loop is running. If no message box is
        // active it does nothing, format stays empty, and the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            format = box->textFormat();
            shown = box->text();
            // Clicking the first button closes every kind of box, whatever answer that button
            // gives.
            box->buttons().first()->click();
        });
        DialogPrompter prompter;
        if (kind == "information")
            prompter.information(nullptr, text);
        else if (kind == "warning")
            prompter.warning(nullptr, text);
        else if (kind == "error")
            prompter.error(nullptr, text);
        else if (kind == "yesno")
            prompter.askYesNo(nullptr, text);
        else if (kind == "okcancel")
            prompter.askOkCancel(nullptr, text);
        else if (kind == "yesnocancel")
            prompter.askYesNoCancel(nullptr, text);
        else
            prompter.askYesNoInformation(nullptr, text);
        // Comparing optionals tells "box never seen" apart from a box with a wrong format.
        QCOMPARE(format, std::optional<Qt::TextFormat>(Qt::PlainText));
        QCOMPARE(shown, text);
    }

    // Enter answers a question with its default button: No, unless Yes is the answer that keeps work.
    void enterAnswersWithTheDefaultButton_data()
    {
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<bool>("answer");
        // The enum is stored as int because the column is int; it is cast back when askYesNo is
        // called.
        QTest::newRow("No by default") << int(Prompter::DefaultAnswer::No) << false;
        QTest::newRow("Yes by default") << int(Prompter::DefaultAnswer::Yes) << true;
    }
    void enterAnswersWithTheDefaultButton()
    {
        QFETCH(int, defaultAnswer);
        QFETCH(bool, answer);
        bool asked = false;
        QTimer::singleShot(0, this, [&asked] {
            QWidget *box = QApplication::activeModalWidget();
            asked = qobject_cast<QMessageBox *>(box) != nullptr;
            // Return triggers the box's default button, so the answer shows which button was the
            // default.
            if (box)
                QTest::keyClick(box, Qt::Key_Return);
        });
        DialogPrompter prompter;
        QCOMPARE(prompter.askYesNo(nullptr, QStringLiteral("Create a new journal there?"),
                                   Prompter::DefaultAnswer(defaultAnswer)),
                 answer);
        QVERIFY(asked);
    }

    void silentServerTimesOut()
    {
        // Braces are needed here, because server(QByteArray()) would be parsed as a function
        // declaration.
        CannedServer server{QByteArray()};
        QCOMPARE(UpdateChecker(server.versionUrl(), 300).checkForUpdates(QStringLiteral("1.2.8.53")),
                 QStringLiteral("Could not check for updates."));
    }

    void onlyHttpsLeavesTheMachine()
    {
        // versionFileUrl joins https, the given host and the version file path.
        QCOMPARE(versionFileUrl(QStringLiteral("example.org")).toString(),
                 QStringLiteral("https://example.org/tolvanejournal/version.txt"));
        // Plain HTTP to anything but the loopback address is never sent.
        QCOMPARE(UpdateChecker(QUrl(QStringLiteral("http://192.0.2.1/tolvanejournal/version.txt")), 5000)
                     .remoteVersion(),
                 QString());
    }

    void updateHostIsWrittenWithItsDefaultOnce()
    {
        // The first read of the update host returns the default and also stores it in the settings
        // file.
        const QString home = m_fixture->folder();
        IniFile settings(settingsFilePath(home));
        QCOMPARE(updateHost(home), QString::fromLatin1(kDefaultUpdateHost));
        QCOMPARE(settings.value(QStringLiteral("Settings"), QStringLiteral("UpdateHost")),
                 std::optional<QString>(QString::fromLatin1(kDefaultUpdateHost)));

        // Once a different host is written, updateHost returns it instead of the default.
        QVERIFY(settings.writeString(QStringLiteral("Settings"), QStringLiteral("UpdateHost"),
                                     QStringLiteral("mirror.example.net"), nullptr));
        QCOMPARE(updateHost(home), QStringLiteral("mirror.example.net"));
    }

    void checkAndSweepFromThePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("said");
        // SpeedButton4 runs the check and SpeedButton5 the sweep; the trailing spaces belong to
        // the expected texts.
        QTest::newRow("check, yes") << "SpeedButton4" << true
                                    << QStringList{"Do you want to check the database?", "Database is ok. "};
        QTest::newRow("check, no") << "SpeedButton4" << false
                                   << QStringList{"Do you want to check the database?"};
        QTest::newRow("sweep, yes") << "SpeedButton5" << true
                                    << QStringList{"Do you want to sweep the database?",
                                                   "Sweep is complete. "};
        QTest::newRow("sweep, no") << "SpeedButton5" << false
                                   << QStringList{"Do you want to sweep the database?"};
    }

    void checkAndSweepFromThePage()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QFETCH(QStringList, said);
        MainWindow window(m_fixture->folder(), &m_fixture->database());
        QVERIFY(window.startUp());
        const qint64 sizeBefore = QFileInfo(m_fixture->database().filePath()).size();
        const QDateTime changedBefore = QFileInfo(m_fixture->database().filePath()).lastModified();
        // Queues the answer to the single yes/no question the button asks.
        m_fixture->prompter().answers.push_back(answer);

        MaintenancePage page(m_fixture->folder(), m_fixture->database().filePath());
        page.findChild<QPushButton *>(button)->click();

        QCOMPARE(m_fixture->prompter().allTexts(), said);
        // Answering No must leave the journal file untouched, with the same size and modification
        // time.
        if (!answer) {
            QCOMPARE(QFileInfo(m_fixture->database().filePath()).size(), sizeBefore);
            QCOMPARE(QFileInfo(m_fixture->database().filePath()).lastModified(), changedBefore);
        }
        // With only the question asked, the last prompt is the yesno one. Otherwise a check ends
        // with a warning and a sweep with information; for example, "check, yes" has two texts and
        // SpeedButton4, so it expects "warning".
        QCOMPARE(m_fixture->prompter().prompts.last().kind,
                 QString::fromLatin1(said.size() == 1           ? "yesno"
                                     : button == "SpeedButton4" ? "warning"
                                                                : "information"));
    }

    // The sweep rewrites the whole file, so the journal is copied first; without the copy there
    // is no sweep.
    void sweepIsBackedUpFirst_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("copy made") << false;
        QTest::newRow("copy impossible") << true;
    }
    void sweepIsBackedUpFirst()
    {
        QFETCH(bool, blocked);
        const QString backups = QDir(m_fixture->folder()).filePath(QStringLiteral("backups"));
        // An ordinary file named backups takes the place of the folder the sweep needs, so the
        // folder cannot be created.
        if (blocked) {
            QFile file(backups);
            QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the folder would go
        }
        const QString journalFile = m_fixture->database().filePath();
        const QDateTime changedBefore = QFileInfo(journalFile).lastModified();
        m_fixture->prompter().answers.push_back(true);

        MaintenancePage page(m_fixture->folder(), journalFile);
        page.findChild<QPushButton *>(QStringLiteral("SpeedButton5"))->click();

        if (blocked) {
            QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")),
                     QStringList(QStringLiteral("Unable to create the folder ") + backups));
            // A failed copy must leave the journal's modification time as it was.
            QCOMPARE(QFileInfo(journalFile).lastModified(), changedBefore);
        } else {
            QCOMPARE(m_fixture->prompter().allTexts().last(), QStringLiteral("Sweep is complete. "));
            const QStringList copies = QDir(backups).entryList(QDir::Files);
            // Exactly one copy is made, and its name ends in -sweep.db.
            QCOMPARE(copies.size(), 1);
            QVERIFY(copies.first().endsWith(QStringLiteral("-sweep.db")));
        }
    }

    void aboutWindowShowsTheVersion()
    {
        MainWindow window(m_fixture->folder(), &m_fixture->database());
        QVERIFY(window.startUp());
        QString version;
        // runModal clicks the toolbar button and then hands the opened dialog to the second
        // lambda. It reports whether a dialog opened, its title, and whether it was left open.
        const ModalRun run =
            runModal([&] { window.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click(); },
                     [&](QDialog *dialog) {
                         version = dialog->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
                         dialog->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
                     });
        QVERIFY(run.opened);
        QCOMPARE(run.title, QStringLiteral("About"));
        QVERIFY(!run.leftOpen);
        // The label carries the "Version : " prefix in front of the number.
        QCOMPARE(version, QStringLiteral("Version : 1.2.8.53"));
    }
};

// QTEST_MAIN supplies main() with an application object. The moc include is needed because this
// Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(MaintenanceAboutTest)
#include "tst_maintenance_about.moc"
