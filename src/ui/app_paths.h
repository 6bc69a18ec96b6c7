#pragma once

#include <QString>

namespace tj {

// The journal folder: --journal DIR, else TOLVANE_JOURNAL_DIR, else Documents/TolvaneJournal.
QString journalFolder(const QString &commandLineFolder);
QString journalFilePath(const QString &folder);

// Applies the "Aqua Light Slate" theme to the application (all windows).
void applyTheme();

} // namespace tj
