/*
 * Prepares a new journal folder and sets the application's look. createJournalWithTemplate chains
 * three steps and stops at the first that fails, leaving *error as that step filled it: the
 * journal, the starter day-note template, then the starter tag vocabularies. applyTheme sets the
 * Fusion style, then a fixed palette, then the style sheet read from the program's resources.
 */
#include "ui/main/app_paths.h"

#include "core/app_settings.h"
#include "core/file_io.h"
#include "core/tag_vocabulary.h"
#include "rtf/rtf_codec.h"
#include "store/journal_database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QStyleFactory>

namespace tj {

bool createJournalWithTemplate(const QString &folder, QString *error)
{
    // When the journal cannot be created, no template or vocabulary file is written.
    if (!JournalDatabase::createJournal(folder, error))
        return false;
    // The template's name is fixed and sits directly in the journal folder.
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDefaultFileTemplate));
    // A template the trader made stays.
    if (!QFileInfo::exists(path) && !writeFileBytes(path, starterTemplateRtf(), error))
        return false;
    // Written whether or not the template already existed; its result is the whole function's
    // result.
    return writeStarterVocabularies(folder, error);
}

void applyTheme()
{
    // Fusion draws the same everywhere, so the style sheet looks alike on every platform.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Built from a default QPalette, so every role not set below keeps that palette's value.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf6));
    palette.setColor(QPalette::WindowText, QColor(0x1e, 0x29, 0x3b));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf8, 0xfa, 0xfc));
    palette.setColor(QPalette::Button, QColor(0xe2, 0xe8, 0xf0));
    palette.setColor(QPalette::ButtonText, QColor(0x1e, 0x29, 0x3b));
    palette.setColor(QPalette::Highlight, QColor(0x5e, 0xea, 0xd4));
    palette.setColor(QPalette::HighlightedText, QColor(0x0f, 0x17, 0x2a));
    palette.setColor(QPalette::ToolTipBase, QColor(0xf0, 0xfd, 0xfa));
    palette.setColor(QPalette::ToolTipText, QColor(0x0f, 0x17, 0x2a));
    palette.setColor(QPalette::Link, QColor(0x0d, 0x94, 0x88));
    QApplication::setPalette(palette);
    // The ":/" prefix reads from the Qt resources built into the program, not from disk.
    QFile sheet(QStringLiteral(":/theme.qss"));
    if (sheet.open(QIODevice::ReadOnly)) // when it cannot be applied the default look stays
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

} // namespace tj
