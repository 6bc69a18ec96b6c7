/*
 * Runs trade imports from one modal window. The user picks a file, which can preselect its
 * format's tab and date format, sets the trading day start and the one-trade-per-row option, and
 * presses a tab's start button. startImport checks the file and target account, asks for
 * confirmation and runs runImport within that same click, with DialogReporter relaying progress
 * and questions. While it runs, setImporting disables the controls, and closeEvent and done refuse
 * to close. Settings are read from the journal's ini file whenever the program shows the window
 * and written back on every close through done.
 */
#include "ui/import/import_dialog.h"

#include "core/account_selection.h"
#include "core/app_settings.h"
#include "core/import_parsing.h"
#include "core/ini_file.h"
#include "core/work_reporter.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "importers/trade_importers.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "ui/import/import_guide.h"
#include "ui/widgets/prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tj {

namespace {

// Shows the importer's messages through the prompter and its progress in the bar, and lets the
// window repaint between rows (at most every 50 ms, so a large file is not slowed down by it).
class DialogReporter : public WorkReporter
{
public:
    DialogReporter(QWidget *parent, QProgressBar *bar) : m_parent(parent), m_bar(bar)
    {
        m_sinceEvents.start();
    }

    void setProgressRange(int minimum, int maximum) override
    {
        // Equal bounds would put the bar into its busy state, so a range of (0, 0) is widened to
        // (0, 1).
        m_bar->setRange(minimum, qMax(maximum, minimum + 1));
    }
    void setProgress(int value) override
    {
        m_bar->setValue(value);
        // runImport runs inside a button click, so without this the window would neither repaint
        // nor move the bar until the import ends; the 50 ms gap limits how often it happens.
        if (m_sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            m_sinceEvents.restart();
        }
    }
    // Every message and question goes to the shared prompter with the import window as parent.
    void warning(const QString &text) override { Prompter::instance().warning(m_parent, text); }
    void information(const QString &text) override { Prompter::instance().information(m_parent, text); }
    bool askOkCancel(const QString &text) override
    {
        return Prompter::instance().askOkCancel(m_parent, text);
    }
    bool askYesNo(const QString &text) override { return Prompter::instance().askYesNo(m_parent, text); }
    YesNoCancel askYesNoCancel(const QString &text) override
    {
        return Prompter::instance().askYesNoCancel(m_parent, text);
    }
    std::optional<int> askChoice(const QString &text, const QStringList &choices) override
    {
        return Prompter::instance().askChoice(m_parent, text, choices);
    }
    bool chooseImportAccounts(QList<ImportAccountChoice> *choices, const QVector<Account> &accounts) override
    {
        return Prompter::instance().chooseImportAccounts(m_parent, choices, accounts);
    }

private:
    QWidget *m_parent;
    QProgressBar *m_bar;
    QElapsedTimer m_sinceEvents;
};

QLabel *makeLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QPushButton *makeButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    // Not auto-default, so pressing Enter in the dialog does not trigger this button.
    button->setAutoDefault(false);
    return button;
}

// One importer's tab: the settings it needs, then its start button, the free space below.
QPushButton *addImportPage(QTabWidget *pages, const QString &title, const QString &buttonName,
                           const QString &caption)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *start = makeButton(buttonName, caption);
    column->addWidget(start);
    column->addStretch(1);
    pages->addTab(page, title);
    // The caller connects the returned button to its format's import.
    return start;
}

// The start buttons keep the names they have always had; a format added later gets one of its own.
QString startButtonName(const ImportFormat &format)
{
    static const QHash<QString, QString> names{{QStringLiteral("nt8"), QStringLiteral("SpeedButton2")},
                                               {QStringLiteral("tradovate"), QStringLiteral("SpeedButton4")},
                                               {QStringLiteral("rithmic"), QStringLiteral("SpeedButton5")}};
    // A format missing from the table gets "start_" plus its id, so id "abc" gives "start_abc".
    return names.value(format.id, QStringLiteral("start_") + format.id);
}

} // namespace

QString ImportDialog::checkAccountSelection(const QStringList &selectedAccounts)
{
    // More than one selected account is refused unless "0", the all-accounts entry, is among them:
    // {"3", "5"} gives the message, while {"0", "3"} and {"3"} give an empty string.
    if (selectedAccounts.size() > 1 && !selectedAccounts.contains(QStringLiteral("0")))
        return QStringLiteral("You have selected multiple accounts. Please select either \"All\" or a single "
                              "account before importing trades.");
    return QString();
}

ImportDialog::ImportDialog(const QString &journalFolder, JournalDatabase &database,
                           const QStringList &selectedAccounts, QWidget *parent)
    : QDialog(parent), m_journalFolder(journalFolder), m_database(database),
      m_selectedAccounts(selectedAccounts)
{
    setObjectName(QStringLiteral("frImport"));
    setWindowTitle(QStringLiteral("Import trades"));
    // A fixed-size dialog with title, system menu and close button, but no minimise or maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // The window takes exactly the size its layout needs and follows it, for example when the
    // account label's text changes length.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    m_progressBar->setMinimumWidth(460);
    layout->addWidget(m_progressBar);

    auto *guide =
        makeLabel(QStringLiteral("Label1"),
                  QStringLiteral("Read the <a href=\"guide\">TolvaneJournal guide</a> for instructions."));
    guide->setTextFormat(Qt::RichText);
    guide->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(guide, &QLabel::linkActivated, this, [this] { openImportGuide(this); });
    layout->addWidget(guide);

    m_accountLabel = makeLabel(QStringLiteral("lblImportAccount"), QString());
    // Plain text, because the label can carry an account's description or an error text.
    m_accountLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_accountLabel);

    auto *fileRow = new QHBoxLayout;
    m_pathEdit = new QLineEdit;
    m_pathEdit->setObjectName(QStringLiteral("Edit1"));
    m_pathEdit->setReadOnly(true);
    auto *selectButton = makeButton(QStringLiteral("SpeedButton3"), QStringLiteral("Select import file"));
    fileRow->addWidget(m_pathEdit, 1);
    fileRow->addWidget(selectButton);
    layout->addLayout(fileRow);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    QList<QWidget *> startButtons;
    for (const ImportFormat &format : importFormats()) {
        auto *start = addImportPage(m_pages, format.tabTitle, startButtonName(format), format.startCaption);
        connect(start, &QPushButton::clicked, this, [this, &format] { startImport(format); });
        startButtons.append(start);
    }
    // Every format's tab in sight: the window is as wide as its tabs.
    m_pages->setUsesScrollButtons(false);
    // With scroll buttons off, the tab widget has to be at least as wide as the tab bar wants, or
    // tabs would be cut off.
    m_pages->setMinimumWidth(m_pages->tabBar()->sizeHint().width() + 4);
    layout->addWidget(m_pages);

    // NinjaTrader 8 writes dates in the region's format: asked for its two exports alone.
    m_dateFormat = new QComboBox;
    m_dateFormat->setObjectName(QStringLiteral("cbDateFormatNT8"));
    // Editable so any format can be typed; NoInsert keeps typed text out of the item list while
    // currentText still returns it.
    m_dateFormat->setEditable(true);
    m_dateFormat->setInsertPolicy(QComboBox::NoInsert);
    m_dateFormat->addItems(importDateFormatNames());
    m_dateFormatBox = new QGroupBox;
    auto *dateColumn = new QVBoxLayout(m_dateFormatBox);
    for (QWidget *widget : QList<QWidget *>{
             makeLabel(QStringLiteral("Label3"),
                       QStringLiteral("Dateformat in exported Ninjatrader 8  file")),
             m_dateFormat, makeLabel(QStringLiteral("Label4"), QStringLiteral("Date format examples:")),
             makeLabel(QStringLiteral("Label5"), QStringLiteral("DD.MM.YYYY : 27.02.2025")),
             makeLabel(QStringLiteral("Label6"), QStringLiteral("DD-MMM-YY : 27-feb-25"))})
        dateColumn->addWidget(widget);
    layout->addWidget(m_dateFormatBox);
    // Switching tabs enables or disables the date format box for the format of that tab.
    connect(m_pages, &QTabWidget::currentChanged, this, &ImportDialog::showFormatSettings);

    auto *options = new QFormLayout;
    options->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_tradingDayStart = new QTimeEdit;
    m_tradingDayStart->setObjectName(QStringLiteral("teTradingDayStart"));
    m_tradingDayStart->setDisplayFormat(QStringLiteral("HH:mm"));
    m_tradingDayStart->setToolTip(
        QStringLiteral("Trades entered at or after this time are filed on the next day (00:00: on their own "
                       "day), for an evening session that belongs to the next trading day."));
    options->addRow(QStringLiteral("Trading day starts at"), m_tradingDayStart);
    m_oneTradePerRow = new QCheckBox(QStringLiteral("One trade per report row"));
    m_oneTradePerRow->setObjectName(QStringLiteral("cbOneTradePerRow"));
    m_oneTradePerRow->setToolTip(
        QStringLiteral("File each row of a Trades grid or Tradovate report as a trade of its own, instead of "
                       "the round trip it belongs to with its scalp and runner legs."));
    options->addRow(m_oneTradePerRow);
    layout->addLayout(options);

    auto *bottom = new QHBoxLayout;
    auto *closeButton = makeButton(QStringLiteral("SpeedButton1"), QStringLiteral("Close"));
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    // Every control that could start another import, close the window or change the request while
    // runImport is running.
    m_lockedWhileImporting = startButtons + QList<QWidget *>{selectButton, closeButton, m_dateFormat,
                                                             m_tradingDayStart, m_oneTradePerRow};

    connect(selectButton, &QPushButton::clicked, this, &ImportDialog::selectFile);
    // Close goes through accept and so through done, which saves the settings.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show coming from the window system, such as restoring a minimised window, keeps the
    // current state; only a show by the program starts afresh.
    if (event->spontaneous())
        return;
    // Path and tab are reset before loadSettings, because loading can offer the last file again
    // and select its format's tab.
    m_pathEdit->clear();
    m_pages->setCurrentIndex(0);
    showFormatSettings(0);
    loadSettings();
    showImportAccount();
    m_pathEdit->setFocus();
}

// Days filed under an account that is missing or inactive would show in no list.
QString ImportDialog::importAccountProblem(QString *name) const
{
    // Returns a text saying why the import cannot go ahead, or an empty string when the account
    // exists and is active; name is written only once the account is found.
    const qint64 id = importAccountId(m_selectedAccounts);
    QVector<Account> accounts;
    QString error;
    // When the account list cannot be read, the database error is the problem.
    if (!AccountRepository(m_database.connection()).list(&accounts, &error))
        return error;
    const auto account = std::find_if(accounts.cbegin(), accounts.cend(),
                                      [id](const Account &candidate) { return candidate.idNoAccount == id; });
    if (account == accounts.cend())
        return QStringLiteral("The account selected for the import (number %1) no longer exists. Select "
                              "another account first.")
            .arg(id);
    *name = accountName(accounts, id);
    if (!account->isActive)
        return QStringLiteral("The account %1 is not active, so its days are listed nowhere. Activate it or "
                              "select another account first.")
            .arg(account->description);
    return QString();
}

void ImportDialog::showImportAccount()
{
    QString name;
    const QString problem = importAccountProblem(&name);
    // The label shows either the account the days go to or why an import would be refused.
    m_accountLabel->setText(problem.isEmpty() ? QStringLiteral("Days are filed under the account: ") + name
                                              : problem);
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    // A close request while an import runs is ignored; the import's own event processing can
    // deliver one mid-run.
    if (m_importing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportDialog::done(int result)
{
    if (m_importing)
        return; // an import runs inside this window's click; it ends first
    // Saved on every close, since accept and reject both end here.
    saveSettings();
    QDialog::done(result);
}

void ImportDialog::loadSettings()
{
    const IniFile ini(settingsFilePath(m_journalFolder));
    const QString section = QString::fromLatin1(kImportSection);
    // Without a stored value the default format constant is shown.
    m_dateFormat->setEditText(
        ini.readString(section, QStringLiteral("NT8DateFormat"), QString::fromLatin1(kDefaultNt8DateFormat)));
    m_tradingDayStart->setTime(readTradingDayStart(m_journalFolder));
    m_oneTradePerRow->setChecked(readOneTradePerRow(m_journalFolder));
    // The file imported last is offered again while it is still there.
    const QString lastFile = ini.readString(section, QString::fromLatin1(kLastImportFileKey), QString());
    // An empty or vanished path is skipped, leaving the path field as showEvent cleared it.
    if (!lastFile.isEmpty() && QFileInfo(lastFile).isFile())
        useFile(lastFile);
}

void ImportDialog::saveSettings()
{
    IniFile ini(settingsFilePath(m_journalFolder));
    const QString section = QString::fromLatin1(kImportSection);
    QString error;
    // The writes stop at the first failure, whose error is shown once; the last import file is
    // written only when a path is set, so an empty field leaves the stored one unchanged.
    if (!ini.writeString(section, QStringLiteral("NT8DateFormat"), m_dateFormat->currentText(), &error) ||
        !writeTradingDayStart(m_journalFolder, m_tradingDayStart->time(), &error) ||
        !writeOneTradePerRow(m_journalFolder, m_oneTradePerRow->isChecked(), &error) ||
        (!m_pathEdit->text().isEmpty() &&
         !ini.writeString(section, QString::fromLatin1(kLastImportFileKey), m_pathEdit->text(), &error)))
        Prompter::instance().error(this, error);
}

void ImportDialog::showFormatSettings(int page)
{
    const QList<ImportFormat> &formats = importFormats();
    // An index outside the format list, such as -1 when the tab widget has no tabs, disables the
    // box.
    m_dateFormatBox->setEnabled(page >= 0 && page < formats.size() && formats.at(page).needsDateFormat);
}

void ImportDialog::selectFile()
{
    QStringList patterns;
    // Patterns of all formats, each once, in first-seen order: formats offering "*.csv" and
    // "*.csv", "*.txt" give "CSV files (*.csv *.txt);;All files (*)".
    for (const ImportFormat &format : importFormats()) {
        for (const QString &pattern : format.filePatterns)
            if (!patterns.contains(pattern))
                patterns.append(pattern);
    }
    const QString filter = QStringLiteral("CSV files (%1);;All files (*)").arg(patterns.join(u' '));
    const QString folder =
        m_pathEdit->text().isEmpty() ? QString() : QFileInfo(m_pathEdit->text()).absolutePath();
    const auto path = Prompter::instance().openFileName(this, QStringLiteral("Open"), folder, filter);
    // When no path comes back, nothing changes.
    if (path)
        useFile(*path);
}

void ImportDialog::useFile(const QString &path)
{
    m_pathEdit->setText(path);
    // The tab of the export the file's header names.
    ExportRecognition recognition;
    // A failed or unknown recognition leaves the current tab as it is.
    if (recogniseExport(path, &recognition, nullptr) && recognition.known) {
        const QList<ImportFormat> &formats = importFormats();
        for (qsizetype i = 0; i < formats.size(); ++i) {
            if (formats.at(i).id == recognition.known->formatId)
                m_pages->setCurrentIndex(int(i));
        }
    }
    // The date format that the file's dates prove, when exactly one of the nine reads them all.
    const QStringList fitting = nt8DateFormatsOfFile(path);
    // When no format or several fit, the text already in the field stays.
    if (fitting.size() == 1)
        m_dateFormat->setEditText(fitting.first());
}

void ImportDialog::setImporting(bool importing)
{
    m_importing = importing;
    for (QWidget *widget : std::as_const(m_lockedWhileImporting))
        widget->setEnabled(!importing);
}

void ImportDialog::startImport(const ImportFormat &format)
{
    // Events processed during a run can still deliver a click here; a second import is never
    // started on top of the first.
    if (m_importing)
        return;
    Prompter &prompter = Prompter::instance();
    const QString path = m_pathEdit->text();
    // The checks run in this order: a path, the target account, the user's confirmation, and last
    // whether the file exists, right before the import starts.
    if (path.isEmpty()) {
        prompter.information(this, QStringLiteral("You must select an import file first"));
        return;
    }
    QString accountName;
    if (const QString problem = importAccountProblem(&accountName); !problem.isEmpty()) {
        prompter.warning(this, problem);
        return;
    }
    if (!prompter.askYesNo(this,
                           format.shortName + QStringLiteral(": Do you want to start importing the file?"),
                           Prompter::DefaultAnswer::Yes))
        return;
    if (!QFileInfo(path).isFile()) {
        prompter.warning(this, QStringLiteral("File does not exists"));
        return;
    }

    ImportRequest request;
    request.format = &format;
    request.file = path;
    request.selectedAccounts = m_selectedAccounts;
    request.dateFormat = m_dateFormat->currentText();
    request.accountsFromFile = true;
    request.tradingDayStart = m_tradingDayStart->time();
    request.oneTradePerRow = m_oneTradePerRow->isChecked();
    // Locked before the run and unlocked after it; runImport returns within this call, so the
    // reporter on the stack outlives every use of it.
    setImporting(true);
    DialogReporter reporter(this, m_progressBar);
    const ImportResult result = runImport(m_database, request, reporter);
    setImporting(false);
    // A date format reported by the import replaces the field, so the next save stores it.
    if (!result.dateFormat.isEmpty())
        m_dateFormat->setEditText(result.dateFormat);
    // Emitted after every run that started, whatever its outcome, and before any error is shown.
    emit importFinished();
    if (result.outcome == ImportOutcome::Failed)
        prompter.error(this, result.error);
}

} // namespace tj
