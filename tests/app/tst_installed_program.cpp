// The program as `cmake --install` (and so the Debian package) puts it on a machine: the program
// runs from its prefix, the manual page and the bash completion offer exactly the options of
// --help, and the menu entry's icon exists at every size.
#include "store/journal_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace tj;

namespace {

// Every installed() path resolves against this prefix, so each check reads the files the install
// step put there; only the TJ_SOURCE_DIR paths reach the sources.
const QString kPrefix = QStringLiteral(TJ_INSTALL_PREFIX);

// QDir::filePath joins a relative path to the prefix, so "bin/tolvane-journal" becomes
// "<prefix>/bin/tolvane-journal"; an absolute path comes back unchanged.
QString installed(const QString &path)
{
    return QDir(kPrefix).filePath(path);
}

// The result of one run. The defaults are what run() returns when the program does not finish in
// time, so a timed-out run shows exit code -1 and no output.
struct Run
{
    // -1 also stands for a crash, since run() reports the exit code of a normal exit only.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program as a user without a display would, with HOME in a temporary folder.
Run run(const QString &program, const QStringList &arguments, const QString &home)
{
    // Starts from the caller's environment and drops the display variables, QT_QPA_PLATFORM and
    // TOLVANE_JOURNAL_DIR, so nothing set in the shell that runs the tests reaches the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TOLVANE_JOURNAL_DIR"})
        environment.remove(QString::fromLatin1(name));
    // Anything the program keeps under HOME lands in the test's temporary folder and goes away
    // with it.
    environment.insert(QStringLiteral("HOME"), home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Sixty seconds at most. On a timeout the default Run, with exit code -1, makes every
    // exit-code check fail.
    if (!process.waitForFinished(60000))
        return {};
    // exitCode() means nothing after a crash, so a CrashExit is reported as -1. Both streams are
    // read as UTF-8 once the process has ended.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// An option as --help or the manual page shows it: "-h, --help" or "--journal <DIR>", and its text.
struct OptionEntry
{
    // Kept as printed, spaces included, since synopses must match character for character.
    QString synopsis;
    // Held without any whitespace, through withoutSpace, so the two sources compare however they
    // wrap.
    QString description;
    // Defaulted, so two entries are equal when both of their strings are.
    bool operator==(const OptionEntry &other) const = default;
};

// For example "List the\n        options" and "List the options" both become "Listtheoptions".
QString withoutSpace(QString text)
{
    // --help wraps its texts where it likes, the manual page leaves that to the reader.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The option lines of --help: "  -h, --help    List the options..." and their indented continuations.
QList<OptionEntry> helpEntries(const QString &help)
{
    QList<OptionEntry> entries;
    // Two spaces, a synopsis starting with "-", then a gap of two or more spaces before the text.
    // The lazy .*? stops at the first such gap, so single spaces inside the synopsis stay in it: "
    // --journal <DIR>    Open DIR" gives "--journal <DIR>" and "OpenDIR".
    static const QRegularExpression optionLine(QStringLiteral("^  (-\\S.*?)  +(\\S.*)$"));
    // Four or more leading spaces mark a wrapped text line. An option line has exactly two spaces
    // before its "-", so the two patterns never both match.
    static const QRegularExpression continuation(QStringLiteral("^ {4,}(\\S.*)$"));
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        // Continuations join the last entry. Indented text before the first option line is skipped
        // because entries is still empty, and lines that match neither pattern are ignored.
        if (const auto match = optionLine.match(line); match.hasMatch())
            entries.append({match.captured(1), withoutSpace(match.captured(2))});
        else if (const auto more = continuation.match(line); more.hasMatch() && !entries.isEmpty())
            entries.last().description += withoutSpace(more.captured(1));
    }
    return entries;
}

// Roff text as the reader sees it.
QString plain(QString roff)
{
    // \fB, \fI, \fR and \fP switch fonts and print nothing, so they are dropped first.
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    roff.remove(font);
    roff.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // "\&" is a zero-width escape, so it simply disappears.
    roff.remove(QStringLiteral("\\&"));
    // Done last, so a backslash it produces is never read as part of another escape: "\e-" ends as
    // "\-", where replacing \e first would have turned it into "-".
    roff.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
    return roff;
}

// The entries of the manual page's OPTIONS section: ".TP", the synopsis line, the text lines.
QList<OptionEntry> manualEntries(const QString &page)
{
    QList<OptionEntry> entries;
    const QStringList lines = page.split(QLatin1Char('\n'));
    // Only an exact ".SH OPTIONS" line opens the section. Without one the list is empty and the
    // size comparison with --help fails.
    qsizetype i = lines.indexOf(QStringLiteral(".SH OPTIONS"));
    if (i < 0)
        return entries;
    // Stops at the next section heading, so the text of later sections never joins the last
    // option.
    for (++i; i < lines.size() && !lines.at(i).startsWith(QLatin1String(".SH")); ++i) {
        // A ".TP" line starts an entry and the line after it is its synopsis, consumed by ++i. The
        // bound check keeps a ".TP" on the last line from reading past the end.
        if (lines.at(i) == QLatin1String(".TP") && i + 1 < lines.size()) {
            entries.append({plain(lines.at(++i)), QString()});
        } else if (!entries.isEmpty()) {
            // Lines up to the next ".TP" are the entry's text, made plain and stripped of
            // whitespace just as the --help texts are.
            entries.last().description += withoutSpace(plain(lines.at(i)));
        }
    }
    return entries;
}

QString manualPageSource()
{
    // gzip -dc writes the decompressed page to standard output and leaves the installed file as it
    // is.
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"),
                 {QStringLiteral("-dc"), installed("share/man/man1/tolvane-journal.1.gz")});
    // Gives an empty string on failure or timeout, which fails the ".TH" check in
    // manualPageIsTheHelp.
    return gunzip.waitForFinished(60000) && gunzip.exitCode() == 0
               ? QString::fromUtf8(gunzip.readAllStandardOutput())
               : QString();
}

} // namespace

// Each private slot is one check of what the install put under the prefix. The slots share one
// temporary HOME and the path of the installed program.
class InstalledProgramTest : public QObject
{
    Q_OBJECT

private:
    // Created with the test object and removed with it, so every run() of every slot shares this
    // HOME.
    QTemporaryDir m_home;
    const QString m_program = installed(QStringLiteral("bin/tolvane-journal"));

    // What the installed completion offers for the command line `words`, the last being completed.
    QStringList complete(const QStringList &words)
    {
        // The script's $1 is the completion file. compopt is replaced by a no-op because bash's
        // own compopt fails outside a completion started by the shell and writes to standard
        // error. For {"--import", "r"} the script sets COMP_WORDS=(tolvane-journal '--import' 'r')
        // and COMP_CWORD=2: the program name holds index 0, so the count of words is the index of
        // the last one.
        QString script = QStringLiteral("source \"$1\"\ncompopt() { :; }\nCOMP_WORDS=(tolvane-journal");
        for (const QString &word : words)
            script += QStringLiteral(" '") + word + QLatin1Char('\'');
        // printf runs only for a non-empty COMPREPLY. The final "true" makes the script exit 0
        // even when the test before it fails, as for the "free value" row that expects nothing.
        script += QStringLiteral(")\nCOMP_CWORD=%1\n_tolvane_journal\n"
                                 "[ ${#COMPREPLY[@]} -gt 0 ] && printf '%s\\n' \"${COMPREPLY[@]}\"\ntrue\n")
                      .arg(words.size());
        // With bash -c, the word after the script becomes $0 and the completion file becomes $1.
        const Run result =
            run(QStringLiteral("bash"),
                {QStringLiteral("-c"), script, QStringLiteral("bash"),
                 installed(QStringLiteral("share/bash-completion/completions/tolvane-journal"))},
                m_home.path());
        // A non-zero exit or any text on standard error is logged and turned into the list
        // {"failed"}, which no expected list holds.
        if (result.exitCode != 0 || !result.err.isEmpty()) {
            qWarning() << result.err;
            return {QStringLiteral("failed")};
        }
        QStringList offered = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sorted, so the order the completion produces does not matter; the expected lists are
        // sorted as well.
        offered.sort();
        return offered;
    }

private slots:
    void runsFromItsPrefix()
    {
        // --version must print the version followed by one newline and nothing else.
        const Run version = run(m_program, {QStringLiteral("--version")}, m_home.path());
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral(TJ_VERSION "\n"));

        QTemporaryDir dir;
        const QString demo = QDir(dir.path()).filePath(QStringLiteral("demo"));
        // demo names a folder that is not yet present inside a fresh temporary one.
        const Run created = run(m_program, {QStringLiteral("--demo"), demo}, m_home.path());
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        // The journal is opened directly, so the check sees rows written by --demo and not just
        // its exit code.
        JournalDatabase journal(journalFilePath(demo));
        QString error;
        QVERIFY2(journal.open(&error), qPrintable(error));
        QSqlQuery query(journal.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Days")) && query.next());
        // More than 50 days rules out a demo that created an empty or nearly empty journal.
        QVERIFY(query.value(0).toInt() > 50);
    }

    void manualPageIsTheHelp()
    {
        const Run help = run(m_program, {QStringLiteral("--help")}, m_home.path());
        QCOMPARE(help.exitCode, 0);
        const QList<OptionEntry> fromHelp = helpEntries(help.out);
        // A floor on the count, so a parser that found almost no options cannot make the page
        // comparison pass on a few entries.
        QVERIFY(fromHelp.size() > 15);
        // Also confirms that the synopsis was split where --help puts its gap.
        QCOMPARE(fromHelp.constFirst().synopsis, QStringLiteral("-h, --help"));

        const QString page = manualPageSource();
        // In C++ source "\\-" is roff's "\-", the escaped hyphen of the title line.
        QVERIFY(page.startsWith(QStringLiteral(".TH TOLVANE\\-JOURNAL 1 ")));
        const QList<OptionEntry> fromPage = manualEntries(page);
        // Same count, then the same entries in the same order: synopses as printed, texts without
        // whitespace.
        QCOMPARE(fromPage.size(), fromHelp.size());
        for (qsizetype i = 0; i < fromHelp.size(); ++i) {
            QCOMPARE(fromPage.at(i).synopsis, fromHelp.at(i).synopsis);
            QCOMPARE(fromPage.at(i).description, fromHelp.at(i).description);
        }
        // These sections are checked for presence only, not for their content.
        for (const char *section : {".SH THE JOURNAL FOLDER", ".SH BACKUPS", ".SH EXIT STATUS"})
            QVERIFY2(page.contains(QLatin1String(section)), section);

        // Every long option of --help is offered by the completion.
        QStringList longOptions;
        for (const OptionEntry &entry : fromHelp) {
            // Takes the first long name of each synopsis: "-h, --help" gives "--help", and
            // "--journal <DIR>" gives "--journal".
            static const QRegularExpression longName(QStringLiteral("--[a-z0-9-]+"));
            longOptions.append(longName.match(entry.synopsis).captured());
        }
        longOptions.sort();
        // The completion of "--" must offer exactly these names, with none left out and none
        // added.
        QCOMPARE(complete({QStringLiteral("--")}), longOptions);
    }

    void manualPageFormatsWithoutWarnings()
    {
        QProcess groff;
        // -man reads the man macros, -Tutf8 formats for a UTF-8 terminal, -ww turns on all
        // warnings and -z throws the formatted output away, so only warnings reach standard error.
        groff.start(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                                              QStringLiteral("-ww"), QStringLiteral("-z")});
        QVERIFY2(groff.waitForStarted(), "groff is missing (scripts/deps installs groff-base)");
        // The page goes in on standard input. Closing the write channel gives groff its end of
        // input; without it groff would wait until the timeout.
        groff.write(manualPageSource().toUtf8());
        groff.closeWriteChannel();
        QVERIFY(groff.waitForFinished(60000));
        QCOMPARE(groff.exitCode(), 0);
        // Any warning fails the check, since warnings are all that is left on standard error.
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
    }

    void completion_data()
    {
        // words are what follows the program name, the last one being completed, and an empty last
        // word completes from nothing. offered is the sorted list expected.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("option") << QStringList{"--undo"} << QStringList{"--undo-import"};
        QTest::newRow("options") << QStringList{"--imp"}
                                 << QStringList{"--import", "--import-format", "--imports"};
        QTest::newRow("platforms")
            << QStringList{"--import", ""}
            << QStringList{"auto",           "nt8",       "nt8-executions",   "rithmic",
                           "rithmic-orders", "tradovate", "tradovate-orders", "tradovate-positions"};
        QTest::newRow("one platform")
            << QStringList{"--import", "r"} << QStringList{"rithmic", "rithmic-orders"};
        QTest::newRow("date formats") << QStringList{"--nt8-date-format", "DD"}
                                      << QStringList{"DD-MMM-YY", "DD.MM.YYYY", "DD/MM/YYYY", "DDMMYYYY"};
        QTest::newRow("duplicates") << QStringList{"--duplicates", ""} << QStringList{"import", "skip"};
        QTest::newRow("missing markets")
            << QStringList{"--missing-market", ""} << QStringList{"skip", "stop"};
        QTest::newRow("report formats") << QStringList{"--format", ""} << QStringList{"csv", "json", "text"};
        // For --journal only the folder is offered, not trades.csv beside it.
        QTest::newRow("folders only") << QStringList{"--journal", "@/"} << QStringList{"@/folder"};
        QTest::newRow("watched folder") << QStringList{"--watch", "@/"} << QStringList{"@/folder"};
        QTest::newRow("demo folder") << QStringList{"--demo", "@/f"} << QStringList{"@/folder"};
        // Here the file is offered, and "@/t" matches only trades.csv.
        QTest::newRow("export file") << QStringList{"--export-days", "@/t"} << QStringList{"@/trades.csv"};
        QTest::newRow("import file") << QStringList{"--import", "nt8", "@/t"} << QStringList{"@/trades.csv"};
        // --month takes a value the completion cannot list, so nothing is offered.
        QTest::newRow("free value") << QStringList{"--month", ""} << QStringList{};
    }

    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        // "@" stands for a folder holding a folder and a file.
        QTemporaryDir files;
        QVERIFY(QDir(files.path()).mkdir(QStringLiteral("folder")));
        QFile file(QDir(files.path()).filePath(QStringLiteral("trades.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Every "@" in the words and in the expectation becomes the temporary path, so "@/f"
        // completes to "<tmp>/folder".
        words.replaceInStrings(QStringLiteral("@"), files.path());
        offered.replaceInStrings(QStringLiteral("@"), files.path());
        QCOMPARE(complete(words), offered);
    }

    void metainfoAndCopyright()
    {
        QFile file(installed(QStringLiteral("share/metainfo/" TJ_APP_ID ".metainfo.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList releases;
        QStringList ratings;
        QStringList screenshots;
        // Only start elements are looked at, and the values are collected in document order.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // For an image, readElementText reads up to its end tag and QFileInfo keeps only the
            // file name, so a URL and a path both give "name.png".
            if (xml.name() == QLatin1String("release"))
                releases.append(xml.attributes().value(QLatin1String("version")).toString());
            else if (xml.name() == QLatin1String("content_rating"))
                ratings.append(xml.attributes().value(QLatin1String("type")).toString());
            else if (xml.name() == QLatin1String("image"))
                screenshots.append(QFileInfo(xml.readElementText()).fileName());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // value(0) gives an empty string when no release is listed. The first release listed must
        // be the current version.
        QCOMPARE(releases.value(0), QStringLiteral(TJ_VERSION));
        // Exactly one content rating, and of that type.
        QCOMPARE(ratings, QStringList{QStringLiteral("oars-1.1")});
        QFile copyright(installed(QStringLiteral("share/doc/tolvane-journal/copyright")));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        // The license line must stand on a line of its own.
        QVERIFY(copyright.readAll().contains("\nLicense: GPL-3.0-or-later\n"));

        // The pictures the README shows, in its order.
        QFile readme(QStringLiteral(TJ_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QStringList shown;
        // Collects each file name after "docs/screenshots/", in the order the README mentions
        // them.
        static const QRegularExpression picture(QStringLiteral("docs/screenshots/([\\w-]+\\.png)"));
        for (auto match = picture.globalMatch(QString::fromUtf8(readme.readAll())); match.hasNext();)
            shown.append(match.next().captured(1));
        // removeDuplicates keeps the first mention, so a picture shown twice counts at its first
        // place.
        shown.removeDuplicates();
        // The metainfo lists the same pictures, in the same order.
        QCOMPARE(screenshots, shown);
    }

    // The import window looks for its guide in share/doc/tolvane-journal beside bin/.
    void importGuideIsInstalled()
    {
        QFile guide(installed(QStringLiteral("share/doc/tolvane-journal/importing.md")));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        QFile source(QStringLiteral(TJ_SOURCE_DIR "/docs/importing.md"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Byte for byte, so any change made to the guide on its way to the prefix fails here.
        QCOMPARE(guide.readAll(), source.readAll());
    }

    void menuEntryAndIcons()
    {
        QFile desktopFile(installed(QStringLiteral("share/applications/tolvane-journal.desktop")));
        QVERIFY(desktopFile.open(QIODevice::ReadOnly));
        // Each key is compared as a whole line, so "Exec=tolvane-journal %U" would not count as
        // the Exec line.
        const QStringList entry = QString::fromUtf8(desktopFile.readAll()).split(QLatin1Char('\n'));
        QVERIFY(entry.contains(QStringLiteral("Exec=tolvane-journal")));
        QVERIFY(entry.contains(QStringLiteral("Categories=Office;Finance;")));
        QVERIFY(entry.contains(QStringLiteral("Icon=tolvane-journal")));
        const QString icon = QStringLiteral("tolvane-journal");
        // The scalable icon, besides the fixed sizes below.
        QVERIFY(QFileInfo(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + ".svg"))
                    .isFile());
        // Each size is probed at (size/2, size*3/4) and at (0, 0); for 16 that is (8, 12) and the
        // corner.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // A missing file gives a null QImage, whose 0x0 size fails the next comparison.
            const QImage png(
                installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon)));
            QCOMPARE(png.size(), QSize(size, size));
            // The logo's rounded tile: opaque inside, clear in the corners.
            QCOMPARE(png.pixelColor(size / 2, size * 3 / 4).alpha(), 255);
            QCOMPARE(png.pixelColor(0, 0).alpha(), 0);
        }
    }
};

// A QCoreApplication main, so the test needs no display.
QTEST_GUILESS_MAIN(InstalledProgramTest)
#include "tst_installed_program.moc"
