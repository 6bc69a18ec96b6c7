/*
 * Writes the manual page and the bash completion script from the same list of CommandOption that
 * --help uses. roff() escapes each piece of program text put into the page, and optionSynopsis()
 * renders one option's names and value name. manualPage() joins a fixed head, one .TP entry per
 * option and the prewritten sections after them. bashCompletion() sorts the options by what their
 * value needs and emits one case per group ahead of the fallback completion of option names and
 * files.
 */
#include "app/command_line_docs.h"

#include <QStringList>

namespace tj {

namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
QString roff(QString text)
{
    // Backslashes go first: escaping hyphens first would leave \- for this line to turn into \e-,
    // which prints a backslash before the hyphen.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // Example: --journal becomes \-\-journal.
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // Only the text's first character is checked; \& is zero-width, so the line no longer starts
    // with a control character.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// "-h, --help" and "--journal <DIR>" as --help writes them, in bold and italics.
QString optionSynopsis(const QCommandLineOption &option)
{
    // One-letter names get one dash and longer ones two, each in bold; the names h and help give
    // \fB\-h\fR, \fB\-\-help\fR.
    QStringList names;
    for (const QString &name : option.names())
        names.append(QStringLiteral("\\fB") +
                     roff((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name) +
                     QStringLiteral("\\fR"));
    QString synopsis = names.join(QStringLiteral(", "));
    // An option without a value name, such as --create-journal, gets no italic part; --journal
    // adds \fI<DIR>\fR.
    if (!option.valueName().isEmpty())
        synopsis += QStringLiteral(" \\fI<") + roff(option.valueName()) + QStringLiteral(">\\fR");
    return synopsis;
}

// The sections after the options. Kept in step with the README's "The journal" and "Command line".
const char *const kAfterOptions = R"(.SH THE JOURNAL FOLDER
Everything the program keeps lives in one folder, the journal folder:
.TP
.I SQTolvaneJournal.db
the journal itself (SQLite) with the days, trades, charts, markets, setups and accounts;
.TP
.IR settings.ini " and " Startup.ini
the preferences and the start\-up flags;
.TP
.I daynotetemplate.rtf
the day\-note template, unless another name is chosen in the settings.
.PP
By default the journal folder is
.I TolvaneJournal
in the documents folder (usually
.IR ~/Documents/TolvaneJournal ).
.B \-\-journal
or the environment variable
.B TOLVANE_JOURNAL_DIR
choose another one.
When the folder or its database does not exist yet, the program offers to create a new journal
there (\fB\-\-create\-journal\fR creates it without asking).
A file named
.I SQTolvaneJournal.db
that holds none of the journal's tables is not opened as a journal and is left unchanged.
.SH BACKUPS
Before work that could harm the journal if it went wrong, the program copies it with SQLite's
online backup into the folder
.I backups
of the journal folder, as
.IR SQTolvaneJournal\-YYYYMMDD\-HHMMSS\-reason.db ,
where the reason is
.B import
(before every import, from the window or the command line),
.B restructure
(at start\-up, before an older journal's tables gain a column) or
.B sweep
(before \(lqSweep database\(rq compacts the file).
The newest ten copies are kept.
When a copy cannot be made, the step does not start and the message says why.
To go back to a copy, close the program and put the copy in place of
.IR SQTolvaneJournal.db .
.SH EXIT STATUS
.TP
.B 0
The command is done: every row was imported, the report or export was written, the demo journal
was created, or the window was closed.
.TP
.B 1
The import stopped at a row, was cancelled or failed (rows filed before a stop are kept); the
journal cannot be opened or read; the demo folder is not empty; a file cannot be written.
.TP
.B 2
The command cannot run: an unknown option or import platform, a missing file to import, a date
format that is none of the nine, an account that is not an active account of the journal, a
\fB\-\-duplicates\fR value other than skip or import, two ranges, a month or year that is not
one, an unknown report format, an unknown account rule or a rule value that is not a number.
.SH ENVIRONMENT
.TP
.B TOLVANE_JOURNAL_DIR
The journal folder, when \fB\-\-journal\fR is not given.
.TP
.B QT_QPA_PLATFORM
Qt's platform plugin; \fBoffscreen\fR runs the window without a display (for
\fB\-\-screenshot\fR on a server).
The commands \fB\-\-import\fR, \fB\-\-report\fR, \fB\-\-export\-trades\fR, \fB\-\-export\-days\fR,
\fB\-\-account\-rules\fR, \fB\-\-demo\fR, \fB\-\-version\fR and \fB\-\-help\fR need no display at all.
.SH EXAMPLES
Create a demo journal and open it:
.PP
.RS
.nf
tolvane\-journal \-\-demo ~/journals/demo
tolvane\-journal \-\-journal ~/journals/demo
.fi
.RE
.PP
Import a NinjaTrader 8 export with US dates, then print the month's statistics as JSON:
.PP
.RS
.nf
tolvane\-journal \-\-import nt8 trades.csv \-\-nt8\-date\-format MM/DD/YYYY
tolvane\-journal \-\-report \-\-month 2026\-03 \-\-format json
.fi
.RE
)";

} // namespace

QString manualPage(const QList<CommandOption> &options, const QString &version, const QString &date)
{
    QString page;
    // The date and version come from the caller, so they are escaped like option text; the fixed
    // parts of the page are already written in roff and are not.
    page += QStringLiteral(".TH TOLVANE\\-JOURNAL 1 %1 \"Tolvane Journal %2\" \"User Commands\"\n")
                .arg(roff(date), roff(version));
    page += QStringLiteral(R"(.SH NAME
tolvane\-journal \- a trading journal for futures day traders
.SH SYNOPSIS
.B tolvane\-journal
.RB [ \-\-journal
.IR DIR ]
.RB [ \-\-create\-journal ]
.RB [ \-\-screenshot
.IR FILE ]
.br
.B tolvane\-journal
.RB [ \-\-journal
.IR DIR ]
.B \-\-import
.I platform FILE
.RI [ "import options" ]
.br
.B tolvane\-journal
.RB [ \-\-journal
.IR DIR ]
.BR \-\-report " | " \-\-export\-trades
.IR FILE " | "
.B \-\-export\-days
.I FILE
.RI [ selection ]
.br
.B tolvane\-journal \-\-demo
.I DIR
.SH DESCRIPTION
Tolvane Journal keeps trading days (date, account, rich\-text notes, tags, chart pictures) and
the trades of each day (a scalp and a runner leg, with fees and net result computed from the
market's tick value and cost), shows them in a filtered day list with a month or year calendar
and statistics charts, and imports trades from the CSV exports of NinjaTrader 8, Tradovate and
Rithmic R | Trader.
.PP
Without a command option the program opens its window on the journal folder.
The commands below run without a window and without a display, so they work on a server, from
cron or over ssh; their messages go to standard error.
.SH OPTIONS
)");
    // Options appear in the list's order, each as a .TP paragraph with the synopsis as its tag
    // line and the escaped description below it.
    for (const CommandOption &option : options) {
        page += QStringLiteral(".TP\n") + optionSynopsis(option.option) + QLatin1Char('\n');
        page += roff(option.option.description()) + QLatin1Char('\n');
    }
    // kAfterOptions is already roff and goes in unchanged; escaping it would break its requests.
    page += QString::fromUtf8(kAfterOptions);
    return page;
}

QString bashCompletion(const QList<CommandOption> &options)
{
    // Wraps a word in single quotes for the shell; an inner quote becomes '\'' (close, escaped
    // quote, reopen), so it's gives 'it'\''s'.
    const auto quoted = [](QString word) {
        return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
               QLatin1Char('\'');
    };
    QStringList allNames;
    QStringList cases;
    QStringList folderOptions;
    QStringList fileOptions;
    QStringList freeOptions;
    // Each option lands in one group. A fixed value list wins; otherwise the value name decides:
    // DIR completes folders, FILE completes files and any other name means free text. Options
    // without a value name join only the list of names.
    for (const CommandOption &option : options) {
        QStringList names;
        for (const QString &name : option.option.names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        allNames += names;
        const QString valueName = option.option.valueName();
        if (!option.values.isEmpty()) {
            QStringList values;
            for (const QString &value : option.values)
                values.append(quoted(value));
            // One case per option with values, its names joined by | as bash case patterns, offers
            // only the listed values and returns.
            cases.append(
                QStringLiteral("        %1)\n            COMPREPLY=($(compgen -W \"%2\" -- \"$cur\"))\n"
                               "            return ;;\n")
                    .arg(names.join(QLatin1Char('|')), values.join(QLatin1Char(' '))));
        } else if (valueName == QLatin1String("DIR")) {
            folderOptions += names;
        } else if (valueName == QLatin1String("FILE")) {
            fileOptions += names;
        } else if (!valueName.isEmpty()) {
            // Free-text values get a case that returns with no suggestions, so file names are not
            // offered for a number or a date.
            freeOptions += names;
        }
    }
    // Each group's case is added only when the group has names: an empty pattern before ) would
    // not be valid bash.
    if (!folderOptions.isEmpty())
        cases.append(
            QStringLiteral("        %1)\n            compopt -o filenames\n"
                           "            COMPREPLY=($(compgen -d -- \"$cur\"))\n            return ;;\n")
                .arg(folderOptions.join(QLatin1Char('|'))));
    if (!fileOptions.isEmpty())
        cases.append(
            QStringLiteral("        %1)\n            compopt -o filenames\n"
                           "            COMPREPLY=($(compgen -f -- \"$cur\"))\n            return ;;\n")
                .arg(fileOptions.join(QLatin1Char('|'))));
    if (!freeOptions.isEmpty())
        cases.append(
            QStringLiteral("        %1)\n            return ;;\n").arg(freeOptions.join(QLatin1Char('|'))));

    // The case on the previous word runs first and returns for any option that takes a value. Only
    // after a flag or another word, or at the first word where prev stays empty, does the script
    // offer option names for a word starting with - and file names otherwise. Both placeholders
    // are filled in one arg() call, which does not rescan what it inserted, so a %2 inside a case
    // stays as written.
    return QStringLiteral(
               R"(# bash completion for tolvane-journal, written from the program's table of options
_tolvane_journal()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
%1    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "%2" -- "$cur"))
        return
    fi
    # The file of --import.
    compopt -o filenames
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _tolvane_journal tolvane-journal
)")
        .arg(cases.join(QString()), allNames.join(QLatin1Char(' ')));
}

} // namespace tj
