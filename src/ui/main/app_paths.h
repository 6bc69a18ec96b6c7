#pragma once

#include <QString>

namespace tj {

// Creates a fresh journal in the folder together with a starter day-note template and starter
// tag vocabularies, so that new days can start from a template and be tagged at once.
bool createJournalWithTemplate(const QString &folder, QString *error);

// Applies the "Aqua Light Slate" theme to the application (all windows).
void applyTheme();

} // namespace tj
