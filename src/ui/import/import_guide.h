#pragma once

#include <QStringList>

class QWidget;

namespace tj {

// The import guide, importing.md: which export of each platform to make and how to import it.
// A build keeps a copy beside the program; a package installs it in its documentation folder.

// The folders looked in, in order: the program's own, then the package's doc folder.
QStringList importGuideFolders();
// Replaces the folders looked in (tests); an empty list restores them.
void setImportGuideFolders(const QStringList &folders);
// The guide's path, or empty when no folder holds it.
QString findImportGuide();

// Hands the guide to the desktop's program for it; when the guide is missing or nothing can open
// it, says so (and where it was looked for, or where it is) through the Prompter.
void openImportGuide(QWidget *parent);

} // namespace tj
