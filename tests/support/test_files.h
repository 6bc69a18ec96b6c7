#pragma once

#include <QByteArray>
#include <QString>

namespace tj::test {

// Writes a whole file; a file that cannot be written ends the test run at once, naming it.
void writeFile(const QString &path, const QByteArray &bytes);

// The path of a file of tests/fixtures, for example fixture("import/nt8_trades.csv").
QString fixturePath(const QString &relativePath);

} // namespace tj::test
