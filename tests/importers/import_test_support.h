#pragma once

#include "recording_reporter.h"
#include "test_journal.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tj::test {

// Every trade in the order it was filed, as "date|market|entry|target|contracts|total|ticks|long|fees"
// (the date is its day's).
QStringList importedTrades(const TestJournal &journal);

// A file of tests/fixtures/import.
QString fixture(const QString &name);

// Base of the import test cases: every test function runs in English (United States) with today
// pinned to 2025-06-01, and the defaults come back after it.
class ImportTestCase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
};

} // namespace tj::test
