#pragma once

#include "app/command_line.h"

namespace tj {

using CommandRun = int (*)(const QCommandLineParser &parser, const QString &journalFolder);

// The run function of a command of headlessCommands() that paints (pictures of the demo journal,
// notes through the RTF reader): these need Qt GUI, which only the window program links. Null for
// any other option.
CommandRun paintingCommandRun(const QString &option);

} // namespace tj
