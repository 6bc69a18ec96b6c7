/*
 * Builds the settings window as a tab widget: a preferences page built here, two TablePage grids
 * over the Markets and Setups tables, and the tags, accounts, imports and maintenance pages. Each
 * non-spontaneous showing returns to the first tab, reloads every page and the preferences, and
 * takes a snapshot of the market costs. When the markets grid stores a row or deletes one, the
 * costs are read again and compared with that snapshot so that fee recalculation can be offered
 * per market. Values move between the controls and a Preferences struct only through
 * preferencesShown and showPreferences. Every close passes through done, where the tags page can
 * keep the dialog open.
 */
#include "ui/settings/settings_dialog.h"

#include "store/fee_recalculation.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "ui/accounts/accounts_page.h"
#include "ui/settings/imports_page.h"
#include "ui/settings/maintenance_page.h"
#include "ui/settings/table_page.h"
#include "ui/tags/tags_page.h"
#include "ui/widgets/color_conversion.h"
#include "ui/widgets/prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace tj {

namespace {

// The window's size is given for 144 pixels per inch; Qt's logical pixels are for 96.
constexpr int kWidth = 941 * 96 / 144;
// Integer division truncates: 941 * 96 / 144 gives 627 and 665 * 96 / 144 gives 443 logical
// pixels.
constexpr int kHeight = 665 * 96 / 144;

// The colour a swatch shows; the raw value (which may be a system colour) is kept beside it.
const char *const kColorValueProperty = "colorValue";

// Builds an edit that accepts only ASCII digits. Empty text is also accepted, because the pattern
// ends in "*". The validator is parented to the edit, so it is deleted along with it.
QLineEdit *digitsEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(80);
    return edit;
}

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    return box;
}

// Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in any field
// would click the focused or default button. Turning that off keeps Enter from triggering Save,
// Close, Reset or a picker.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

// The template is read from the journal folder in use, whichever way it was chosen (--journal,
// TOLVANE_JOURNAL_DIR or the documents folder).
QString templateFolderNote(const QString &homePath)
{
    // cleanPath drops redundant separators, "." parts and a trailing slash, and toNativeSeparators
    // turns "/" into "\" on Windows. For example, "C:/Journal/./x/" is shown as "C:\Journal\x".
    return QStringLiteral("File must be located in the journal folder %1")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(homePath)));
}

// A word processor this kind of computer has or commonly gets, that reads and writes RTF.
QString templateEditorNote()
{
#if defined(Q_OS_WIN)
    const QString editor = QStringLiteral("Word or LibreOffice Writer");
#elif defined(Q_OS_MACOS)
    const QString editor = QStringLiteral("TextEdit");
#else
    const QString editor = QStringLiteral("LibreOffice Writer");
#endif
    return QStringLiteral("Use %1 to edit or create a new template (saved as RTF)").arg(editor);
}

} // namespace

// m_db is a QSqlDatabase handle on the journal's connection. It is used for the market-cost reads
// and the fee recalculation.
SettingsDialog::SettingsDialog(const QString &homePath, JournalDatabase &database, QWidget *parent)
    : QDialog(parent), m_homePath(homePath), m_db(database.connection())
{
    setObjectName(QStringLiteral("FrSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    // Customizing the hints and naming only the title and close button leaves out minimize,
    // maximize and context-help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(kWidth, kHeight);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);

    // The preferences page must stay at index 0, because showEvent returns to index 0 on every
    // showing.
    m_pages->addTab(createSettingsPage(), QStringLiteral("Settings"));

    TablePage::Options markets;
    markets.table = QStringLiteral("Markets");
    markets.navigatorName = QStringLiteral("DBNavigator1");
    markets.gridName = QStringLiteral("DBGrid1");
    // Each column gives the field, the header title, a width at 144 pixels per inch (scaled by
    // TablePage), the kind, and a maximum text length. A length of 0 means no limit, because the
    // delegate and post apply the limit only when it is above 0.
    markets.columns = {
        {QStringLiteral("TickId"), QStringLiteral("Instrument"), 140, GridColumn::Text, width::MarketTickId},
        {QStringLiteral("MarketName"), QStringLiteral("Description"), 300, GridColumn::Text,
         width::MarketName},
        {QStringLiteral("TickSize"), QStringLiteral("Tick size"), 96, GridColumn::Number, 0},
        {QStringLiteral("TickValue"), QStringLiteral("Tick value"), 150, GridColumn::Number, 0},
        {QStringLiteral("Cost"), QStringLiteral("Roundtrip"), 150, GridColumn::Number, 0},
    };
    markets.sortField = QStringLiteral("MarketName");
    markets.sortOrder = Qt::DescendingOrder;
    // In the order of the table's columns, with their display labels.
    markets.required = {{QStringLiteral("TickValue"), QStringLiteral("Tick value")},
                        {QStringLiteral("TickSize"), QStringLiteral("Tick size")},
                        {QStringLiteral("TickId"), QStringLiteral("Instrument")}};
    // The grid stays empty until reload, which showEvent calls; TablePage attaches the table only
    // once the connection is open.
    m_marketsPage = new TablePage(markets, database.connection(), m_pages);
    m_marketsPage->setObjectName(QStringLiteral("TabSheet2"));
    m_pages->addTab(m_marketsPage, QStringLiteral("Markets"));
    // tableChanged is emitted after a posted row or a deletion is stored. Both slots run in
    // connection order: first the notice to the trade window, then the fee check. A deleted market
    // has no new cost, so the fee check passes over it.
    connect(m_marketsPage, &TablePage::tableChanged, this, &SettingsDialog::marketsChanged);
    connect(m_marketsPage, &TablePage::tableChanged, this, &SettingsDialog::offerFeeRecalculation);

    TablePage::Options setups;
    setups.table = QStringLiteral("Setups");
    setups.navigatorName = QStringLiteral("DBNavigator2");
    setups.gridName = QStringLiteral("DBGrid2");
    setups.columns = {
        {QStringLiteral("SetupName"), QStringLiteral("Setup name"), 221, GridColumn::Text, width::SetupName},
        {QStringLiteral("Description"), QStringLiteral("Note"), 600, GridColumn::Text,
         width::SetupDescription},
    };
    setups.sortField = QStringLiteral("SetupName");
    setups.hints = true;
    m_setupsPage = new TablePage(setups, database.connection(), m_pages);
    m_setupsPage->setObjectName(QStringLiteral("TabSheet3"));
    m_pages->addTab(m_setupsPage, QStringLiteral("Trade setups"));

    m_tagsPage = new TagsPage(homePath, m_pages);
    m_pages->addTab(m_tagsPage, QStringLiteral("Tags"));
    // close() on a dialog ends in reject() and so in done(). Unlike the maintenance page, this
    // does not drop pending grid edits first.
    connect(m_tagsPage, &TagsPage::closeRequested, this, &QWidget::close);
    m_accountsPage = new AccountsPage(database, m_pages);
    m_pages->addTab(m_accountsPage, QStringLiteral("Accounts"));
    m_importsPage = new ImportsPage(database, m_pages);
    m_pages->addTab(m_importsPage, QStringLiteral("Imports"));
    auto *maintenance = new MaintenancePage(homePath, database.filePath(), m_pages);
    m_pages->addTab(maintenance, QStringLiteral("Maintenance"));
    // The maintenance page's close goes through closeDiscarding, so unposted market and setup rows
    // are reverted before the dialog rejects.
    connect(maintenance, &MaintenancePage::closeRequested, this, &SettingsDialog::closeDiscarding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

SettingsDialog::~SettingsDialog() = default;

QWidget *SettingsDialog::createSettingsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto *heading = new QLabel(QStringLiteral("Default settings"), page);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_contractsScalp = digitsEdit(QStringLiteral("edContractsScalp"), page);
    m_contractsRunner = digitsEdit(QStringLiteral("edContractsRunner"), page);
    m_targetScalp = digitsEdit(QStringLiteral("edScalp"), page);
    m_targetRunner = digitsEdit(QStringLiteral("edRunner"), page);
    // Two rows of label and field pairs. The stretch on the empty fifth column keeps the four
    // fields packed to the left.
    auto *counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Contracts scalp"), page), 0, 0);
    counts->addWidget(m_contractsScalp, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Target scalp"), page), 0, 2);
    counts->addWidget(m_targetScalp, 0, 3);
    counts->addWidget(new QLabel(QStringLiteral("Contracts runner"), page), 1, 0);
    counts->addWidget(m_contractsRunner, 1, 1);
    counts->addWidget(new QLabel(QStringLiteral("Target runner"), page), 1, 2);
    counts->addWidget(m_targetRunner, 1, 3);
    counts->setColumnStretch(4, 1);

    // A swatch only shows a colour as its background. It is read-only and takes no focus; the
    // colour itself is kept in the kColorValueProperty property that setSwatch sets.
    const auto swatch = [page](const QString &name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMaximumWidth(80);
        return edit;
    };
    m_colorWin = swatch(QStringLiteral("edColorWin"));
    m_colorLoose = swatch(QStringLiteral("edColorLoose"));
    auto *pickWin = button(QStringLiteral("Button1"), QStringLiteral("..."), page);
    auto *pickLoose = button(QStringLiteral("Button2"), QStringLiteral("..."), page);
    for (QPushButton *pick : {pickWin, pickLoose}) {
        pick->setStyleSheet(QStringLiteral("padding: 2px 6px;"));
        pick->setFixedWidth(36);
    }
    auto *reset = button(QStringLiteral("SpeedButton2"), QStringLiteral("Reset"), page);
    auto *colors = new QHBoxLayout;
    colors->addWidget(new QLabel(QStringLiteral("Color win"), page));
    colors->addWidget(m_colorWin);
    colors->addWidget(pickWin);
    colors->addSpacing(16);
    colors->addWidget(new QLabel(QStringLiteral("Colour loss"), page));
    colors->addWidget(m_colorLoose);
    colors->addWidget(pickLoose);
    colors->addSpacing(16);
    colors->addWidget(reset);
    colors->addStretch();

    m_colorTrade = checkBox(QStringLiteral("chkColorTrade"), QStringLiteral("Color trades"), page);
    m_colorDays = checkBox(QStringLiteral("chkColorDays"), QStringLiteral("Color days"), page);
    m_colorCalendar = checkBox(QStringLiteral("chkColorCalendar"), QStringLiteral("Color calendar"), page);
    m_tradeCountCalendar = checkBox(QStringLiteral("chkTradeCountCalendar"),
                                    QStringLiteral("Display number of trades in calendar"), page);

    m_dayNoteTemplate = new QLineEdit(page);
    m_dayNoteTemplate->setObjectName(QStringLiteral("edDayNoteTemplate"));
    // Room for the default file name; a longer one scrolls and shows whole in the tooltip.
    m_dayNoteTemplate->setMinimumWidth(
        m_dayNoteTemplate->fontMetrics().horizontalAdvance(QStringLiteral("daynotetemplate.rtf")) + 24);
    connect(m_dayNoteTemplate, &QLineEdit::textChanged, m_dayNoteTemplate, &QLineEdit::setToolTip);
    auto *notes = new QVBoxLayout;
    auto *folderNote = new QLabel(templateFolderNote(m_homePath), page);
    folderNote->setObjectName(QStringLiteral("lblTemplateFolder"));
    folderNote->setTextFormat(Qt::PlainText); // a folder name is never markup
    folderNote->setWordWrap(true);
    folderNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes->addWidget(folderNote);
    auto *editorNote = new QLabel(templateEditorNote(), page);
    editorNote->setObjectName(QStringLiteral("lblTemplateEditor"));
    notes->addWidget(editorNote);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(new QLabel(QStringLiteral("Daynote template"), page));
    templateRow->addWidget(m_dayNoteTemplate, 1);
    templateRow->addSpacing(16);
    templateRow->addLayout(notes);

    m_addTemplate = checkBox(QStringLiteral("chkAddTemplate"),
                             QStringLiteral("Add template when creating a new day"), page);
    m_update = checkBox(QStringLiteral("chkUpdate"), QStringLiteral("Check for update at startup"), page);
    // The box stays hidden but is still read and written by preferencesShown and showPreferences,
    // so the stored value survives a Save.
    m_update->setVisible(false);

    auto *save = button(QStringLiteral("SpeedButton1"), QStringLiteral("Save"), page);
    auto *close = button(QStringLiteral("SpeedButton3"), QStringLiteral("Close"), page);
    save->setIcon(QIcon(QStringLiteral(":/icons/save.svg")));
    close->setIcon(QIcon(QStringLiteral(":/icons/close.svg")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addLayout(counts);
    layout->addLayout(colors);
    // Each box gets its own row with a stretch, so every box keeps its natural width at the left
    // edge.
    for (QCheckBox *box : {m_colorTrade, m_colorDays, m_colorCalendar, m_tradeCountCalendar}) {
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addLayout(createBreakEvenRow(page));
    layout->addLayout(templateRow);
    auto *addTemplateRow = new QHBoxLayout;
    addTemplateRow->addWidget(m_addTemplate);
    addTemplateRow->addStretch();
    layout->addLayout(addTemplateRow);
    layout->addWidget(m_update);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(pickWin, &QPushButton::clicked, this, [this] { pickColor(m_colorWin); });
    connect(pickLoose, &QPushButton::clicked, this, [this] { pickColor(m_colorLoose); });
    connect(reset, &QPushButton::clicked, this, &SettingsDialog::resetColors);
    // Save closes only when both writes succeed. On failure the error has been shown and the
    // dialog stays open with the edited values.
    connect(save, &QPushButton::clicked, this, [this] {
        if (savePreferences())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &SettingsDialog::closeDiscarding);

    // This fills the controls with the Preferences defaults, so the swatches hold a colour value
    // before anything is read. On the first showing, loadPreferences starts from these values.
    showPreferences(Preferences());
    return page;
}

// "Break-even within ±N ticks or ±$X": the ticks count for the win rate by ticks, the money for
// the win rate by result.
QLayout *SettingsDialog::createBreakEvenRow(QWidget *page)
{
    m_breakEvenTicks = new QSpinBox(page);
    m_breakEvenTicks->setObjectName(QStringLiteral("spBreakEvenTicks"));
    // Whole ticks from 0 to 9999; 0 counts only an exact zero as even.
    m_breakEvenTicks->setRange(0, 9999);
    m_breakEvenTicks->setToolTip(QStringLiteral("A trade within this many ticks of 0 counts as even "
                                                "in the win rate by ticks"));
    m_breakEvenAmount = new QDoubleSpinBox(page);
    m_breakEvenAmount->setObjectName(QStringLiteral("spBreakEvenAmount"));
    m_breakEvenAmount->setRange(0.0, 999999.99);
    m_breakEvenAmount->setDecimals(2);
    // Without the group separator, 1234.5 is shown as "1234.50" rather than with a thousands
    // separator.
    m_breakEvenAmount->setGroupSeparatorShown(false);
    m_breakEvenAmount->setToolTip(QStringLiteral("A trade whose result lies within this amount of 0 "
                                                 "counts as even in the win rate by result"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Break-even within \u00B1"), page));
    row->addWidget(m_breakEvenTicks);
    row->addWidget(new QLabel(QStringLiteral("ticks or \u00B1$"), page));
    row->addWidget(m_breakEvenAmount);
    row->addStretch();
    return row;
}

// Spontaneous show events come from the window system, for example when the window is restored.
// Only a show() from the program resets the tab and reloads. The markets grid reloads before the
// cost snapshot is taken, so the snapshot matches the table the user starts from.
void SettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_pages->setCurrentIndex(0);
    m_tagsPage->reload();
    loadPreferences();
    m_marketsPage->reload();
    m_marketCosts = readMarketCosts();
    m_setupsPage->reload();
    m_accountsPage->reload();
    m_importsPage->reload();
}

// If the list cannot be read, its error is dropped and an empty hash is returned. An empty
// snapshot then makes offerFeeRecalculation skip every market, because none has an old cost. A
// duplicate tick id keeps the cost of the last market listed.
QHash<QString, double> SettingsDialog::readMarketCosts() const
{
    QVector<Market> markets;
    QString error;
    QHash<QString, double> costs;
    if (MarketRepository(m_db).list(&markets, &error)) {
        for (const Market &market : std::as_const(markets))
            costs.insert(market.tickId, market.cost);
    }
    return costs;
}

void SettingsDialog::offerFeeRecalculation()
{
    // std::exchange stores the fresh costs as the new snapshot and returns the previous one. The
    // snapshot therefore advances even when the user declines, so a later change is compared with
    // the current cost.
    const QHash<QString, double> before = std::exchange(m_marketCosts, readMarketCosts());
    Prompter &prompter = Prompter::instance();
    for (auto it = m_marketCosts.cbegin(); it != m_marketCosts.cend(); ++it) {
        const auto old = before.constFind(it.key());
        // Markets that are new since the snapshot, or whose cost compares exactly equal, are
        // skipped. Only a changed cost, such as 4.50 becoming 5.00, gets a question.
        if (old == before.cend() || *old == it.value())
            continue;
        FeeRecalculation recalculation(m_db, it.key());
        QString error;
        // A negative count signals a failed count, with its message in error. If 3 such trades
        // exist, the question reads "Recalculate the fees of 3 trades on <tick id>?".
        const int trades = recalculation.countHandEnteredTrades(&error);
        if (trades < 0)
            prompter.error(this, error);
        else if (trades > 0 &&
                 prompter.askYesNo(this,
                                   QStringLiteral("Recalculate the fees of %1 %2 on %3?")
                                       .arg(trades)
                                       .arg(trades == 1 ? QStringLiteral("trade") : QStringLiteral("trades"))
                                       .arg(it.key())) &&
                 !recalculation.apply(it.value(), &error))
            prompter.error(this, error);
    }
}

void SettingsDialog::loadPreferences()
{
    // An unreadable value stops the loading at its key: the controls after it keep what they show.
    Preferences preferences = preferencesShown();
    QString error;
    const bool ok = readPreferences(m_homePath, &preferences, &error);
    // The shown values are replaced before any error is reported, so the message appears over the
    // dialog as far as it could be loaded.
    showPreferences(preferences);
    const BreakEvenTolerance tolerance = readBreakEvenTolerance(m_homePath);
    m_breakEvenTicks->setValue(tolerance.ticks);
    m_breakEvenAmount->setValue(fromCents(tolerance.cents));
    if (!ok)
        Prompter::instance().error(this, error);
}

bool SettingsDialog::savePreferences()
{
    QString error;
    // The amount is kept in cents by toCents, and fromCents in loadPreferences turns it back for
    // the spin box.
    const BreakEvenTolerance tolerance{m_breakEvenTicks->value(), toCents(m_breakEvenAmount->value())};
    // The && short-circuit writes the tolerance only after the preferences were written. error
    // then holds the message of whichever write failed first.
    if (writePreferences(m_homePath, preferencesShown(), &error) &&
        writeBreakEvenTolerance(m_homePath, tolerance, &error))
        return true;
    Prompter::instance().error(this, error);
    return false;
}

Preferences SettingsDialog::preferencesShown() const
{
    Preferences p;
    p.contractScalp = m_contractsScalp->text();
    p.contractRunner = m_contractsRunner->text();
    p.targetScalp = m_targetScalp->text();
    p.targetRunner = m_targetRunner->text();
    // Colours come from the property, not from the swatch's style sheet, so the raw value, which
    // may be a system colour, is what gets saved.
    p.colorWin = m_colorWin->property(kColorValueProperty).value<ColorValue>();
    p.colorLoose = m_colorLoose->property(kColorValueProperty).value<ColorValue>();
    p.colorTrade = m_colorTrade->isChecked();
    p.colorDay = m_colorDays->isChecked();
    p.colorCalendar = m_colorCalendar->isChecked();
    p.fileTemplate = m_dayNoteTemplate->text();
    p.addTemplate = m_addTemplate->isChecked();
    p.updatecheck = m_update->isChecked();
    p.tradeCountCalendar = m_tradeCountCalendar->isChecked();
    return p;
}

void SettingsDialog::showPreferences(const Preferences &p)
{
    m_contractsScalp->setText(p.contractScalp);
    m_contractsRunner->setText(p.contractRunner);
    m_targetScalp->setText(p.targetScalp);
    m_targetRunner->setText(p.targetRunner);
    setSwatch(m_colorWin, p.colorWin);
    setSwatch(m_colorLoose, p.colorLoose);
    m_colorTrade->setChecked(p.colorTrade);
    m_colorDays->setChecked(p.colorDay);
    m_colorCalendar->setChecked(p.colorCalendar);
    m_dayNoteTemplate->setText(p.fileTemplate);
    m_addTemplate->setChecked(p.addTemplate);
    m_update->setChecked(p.updatecheck);
    m_tradeCountCalendar->setChecked(p.tradeCountCalendar);
}

void SettingsDialog::setSwatch(QLineEdit *swatch, ColorValue value)
{
    // The raw value is stored for preferencesShown. The style sheet shows it resolved through
    // toQColor as "#AARRGGBB"; opaque red, for example, becomes "#ffff0000".
    swatch->setProperty(kColorValueProperty, QVariant::fromValue(value));
    // A style sheet of the widget itself wins over the theme's.
    swatch->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; }").arg(toQColor(value).name(QColor::HexArgb)));
}

void SettingsDialog::pickColor(QLineEdit *swatch)
{
    // The picker opens on the last colour chosen in either picker. No value, or an invalid colour,
    // leaves both the swatch and m_lastPickedColor as they were.
    const auto chosen = Prompter::instance().pickColor(this, m_lastPickedColor);
    if (!chosen || !chosen->isValid())
        return;
    m_lastPickedColor = *chosen;
    setSwatch(swatch, fromQColor(*chosen));
}

// Only the two swatches change, and only after a yes. Nothing is written until Save.
void SettingsDialog::resetColors()
{
    if (!Prompter::instance().askYesNoInformation(this, QStringLiteral("Reset color")))
        return;
    setSwatch(m_colorWin, kDefaultColorWinValue);
    setSwatch(m_colorLoose, kDefaultColorLooseValue);
}

// Accept, reject and the close box all end here. If the tags page cannot settle its changes, the
// return leaves the dialog open.
void SettingsDialog::done(int result)
{
    if (m_tagsPage->hasUnsavedChanges()) {
        m_pages->setCurrentWidget(m_tagsPage); // the question is about what this page shows
        if (!m_tagsPage->settleUnsavedChanges())
            return;
    }
    QDialog::done(result);
}

// Unposted rows in both grids are reverted before rejecting. Rows already posted are in the
// database and stay there. Preference edits are not written, and the next showing reloads them.
void SettingsDialog::closeDiscarding()
{
    m_marketsPage->cancelEdit();
    m_setupsPage->cancelEdit();
    reject();
}

} // namespace tj
