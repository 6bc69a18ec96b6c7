#include "app/window_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tj {

namespace {

const QString kWindowProgram = QStringLiteral("tolvane-journal-window");

QString windowProgramPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    return QStandardPaths::findExecutable(
        kWindowProgram, {here.path(), QDir::cleanPath(here.filePath(QStringLiteral(TJ_WINDOW_PROGRAM_DIR)))});
}

} // namespace

int handOverToWindowProgram(int argc, char *argv[])
{
    // The arguments as given, before an application object may look at them.
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    QString path;
    {
        QCoreApplication app(argc, argv); // for the program's own folder
        path = windowProgramPath();
    }
    if (path.isEmpty()) {
        QTextStream(stderr)
            << QStringLiteral("The window program (%1) is missing beside this program.").arg(kWindowProgram)
            << '\n';
        return 1;
    }
#ifdef Q_OS_WIN
    // Windows cannot replace a process: the window program runs as a child with this one's channels.
    QStringList rest;
    for (int i = 1; i < argc; ++i)
        rest.append(QString::fromLocal8Bit(arguments[i]));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(path, rest);
    if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit)
        return process.exitCode();
    QTextStream(stderr) << process.errorString() << '\n';
    return 1;
#else
    const QByteArray program = QFile::encodeName(path);
    execv(program.constData(), arguments.data()); // returns only when it failed
    QTextStream(stderr) << QStringLiteral("%1 could not be started: %2")
                               .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno)))
                        << '\n';
    return 1;
#endif
}

} // namespace tj
