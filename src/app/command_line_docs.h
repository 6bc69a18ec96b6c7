#pragma once

#include "app/command_line.h"

#include <QList>
#include <QString>

namespace tj {

// The manual page tolvane-journal(1) in roff: the options as --help lists them (same order, same
// texts), then the journal folder, the backups and the exit codes. `date` is the release date
// (YYYY-MM-DD).
QString manualPage(const QList<CommandOption> &options, const QString &version, const QString &date);

// A bash completion script for the program: the options, the fixed values of those that take one
// of a list (import platforms, date formats, report formats), folders after DIR options and files
// after FILE options and as the import's file.
QString bashCompletion(const QList<CommandOption> &options);

} // namespace tj
