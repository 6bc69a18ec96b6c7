#include "import_test_support.h"

#include "core/clock.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

namespace tj::test {

QStringList RecordingReporter::textsOf(const QString &kind) const
{
    QStringList texts;
    for (const Message &message : messages) {
        if (message.kind == kind)
            texts.append(message.text);
    }
    return texts;
}

bool RecordingReporter::answer(const QString &kind, const QString &text)
{
    messages.append({kind, text});
    if (onQuestion)
        onQuestion();
    if (answers.empty())
        return false;
    const bool result = answers.front();
    answers.pop_front();
    return result;
}

YesNoCancel RecordingReporter::askYesNoCancel(const QString &text)
{
    messages.append({QStringLiteral("yesnocancel"), text});
    if (onQuestion)
        onQuestion();
    if (choices.empty())
        return YesNoCancel::Cancel;
    const YesNoCancel choice = choices.front();
    choices.pop_front();
    return choice;
}

TestJournal::TestJournal()
{
    QString error;
    if (!m_dir.isValid() || !JournalDatabase::createJournal(m_dir.path(), &error))
        return;
    m_database = std::make_unique<JournalDatabase>(filePath());
    m_valid = m_database->open(&error);
}

QString TestJournal::filePath() const
{
    return QDir(m_dir.path()).filePath(QString::fromLatin1(kJournalFileName));
}

QString TestJournal::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QVariant TestJournal::scalar(const QString &statement) const
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

void TestJournal::exec(const QString &statement) const
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

QStringList TestJournal::rows(const QString &statement) const
{
    QStringList result;
    QSqlQuery query(m_database->connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        result.append(values.join(u'|'));
    }
    return result;
}

QStringList TestJournal::importedTrades() const
{
    return rows(QStringLiteral("SELECT d.Date, t.Market, t.PriceEntry, t.PriceTargetScalp, t.ContScalp, "
                               "t.SumTotal, t.TicksScalp, t.LongOrShort, t.SumFees FROM Trades t "
                               "JOIN Days d ON d.IdNoDays = t.IdNoDays ORDER BY t.IdNoTrade"));
}

QString fixture(const QString &name)
{
    return QStringLiteral(TJ_FIXTURES "/import/") + name;
}

void ImportTestCase::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::setToday(QDate(2025, 6, 1));
}

void ImportTestCase::cleanup()
{
    QLocale::setDefault(QLocale::system());
    Clock::setToday(QDate());
}

} // namespace tj::test
