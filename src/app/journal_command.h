#pragma once

#include <QString>

class QCommandLineParser;

namespace tj {

// --demo DIR: creates a demo journal in DIR.
void addDemoOptions(QCommandLineParser &parser);
int runDemoCommand(const QCommandLineParser &parser, const QString &journalFolder);

// --report [--month YYYY-MM | --year YYYY | --all] [--account ID]... [--tag TAG]...
// [--format text|csv|json], and --export-trades FILE / --export-days FILE with the same selection.
// --account is the import's option, read here as a list.
void addReportOptions(QCommandLineParser &parser);
int runReportCommand(const QCommandLineParser &parser, const QString &journalFolder);
int runExportTradesCommand(const QCommandLineParser &parser, const QString &journalFolder);
int runExportDaysCommand(const QCommandLineParser &parser, const QString &journalFolder);

} // namespace tj
