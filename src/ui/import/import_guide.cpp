/*
 * Finds the import guide in a short list of folders and hands it to the desktop to open, warning
 * through the Prompter when it is missing or nothing opens it. importGuideFolders gives the
 * folders searched: the list set by setImportGuideFolders when one is set, otherwise the program's
 * folder and the doc folder under the installation prefix. findImportGuide walks that list in
 * order, and openImportGuide builds on it.
 */
#include "ui/import/import_guide.h"

#include "ui/widgets/desktop_opener.h"
#include "ui/widgets/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tj {

namespace {

const QString kGuideFile = QStringLiteral("importing.md");

// A function-local static, built on first use and shared by every call; an empty list means the
// default folders apply.
QStringList &replacedFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

QStringList importGuideFolders()
{
    if (!replacedFolders().isEmpty())
        return replacedFolders();
    const QDir program(QCoreApplication::applicationDirPath());
    // bin/ and share/ are siblings under the installation prefix.
    return {program.path(),
            QDir::cleanPath(program.filePath(QStringLiteral("../share/doc/tolvane-journal")))};
}

void setImportGuideFolders(const QStringList &folders)
{
    replacedFolders() = folders;
}

QString findImportGuide()
{
    for (const QString &folder : importGuideFolders()) {
        const QFileInfo guide(QDir(folder).filePath(kGuideFile));
        // isFile skips a folder of that name; the first folder holding the file wins.
        if (guide.isFile())
            return guide.absoluteFilePath();
    }
    return {};
}

void openImportGuide(QWidget *parent)
{
    const QString guide = findImportGuide();
    if (guide.isEmpty()) {
        // The warning names every folder looked in, in native separators, joined by "or".
        QStringList folders;
        for (const QString &folder : importGuideFolders())
            folders << QDir::toNativeSeparators(folder);
        Prompter::instance().warning(parent, QStringLiteral("The import guide %1 was not found in %2.")
                                                 .arg(kGuideFile, folders.join(QStringLiteral(" or "))));
        return;
    }
    if (!openWithDesktop(QUrl::fromLocalFile(guide)))
        Prompter::instance().warning(
            parent, QStringLiteral("No program is installed to open the import guide. It is the file %1.")
                        .arg(QDir::toNativeSeparators(guide)));
}

} // namespace tj
