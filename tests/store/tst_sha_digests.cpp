#include "store/import_history.h"
#include "store/sha_digests.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tj;

// The history keeps these digests, and an undo compares them with the rows it finds: they must be
// the standard SHA-1 and SHA-256, as every earlier version wrote them.
class ShaDigestsTest : public QObject
{
    Q_OBJECT

private:
    static QByteArray bytes(qsizetype size)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator generator{quint32(size)};
        for (char &byte : data)
            byte = char(generator.bounded(256));
        return data;
    }

private slots:
    void matchTheStandardDigests_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Around the 55/56/64-byte edges of a block, and large enough for many blocks.
        for (const qsizetype size : {0, 1, 3, 55, 56, 63, 64, 65, 119, 1000, 1 << 20})
            QTest::addRow("%lld bytes", qlonglong(size)) << bytes(size);
        QTest::newRow("abc") << QByteArray("abc");
    }
    void matchTheStandardDigests()
    {
        QFETCH(QByteArray, data);
        for (const auto &[ours, qts] : {std::pair{ShaAlgorithm::Sha1, QCryptographicHash::Sha1},
                                        std::pair{ShaAlgorithm::Sha256, QCryptographicHash::Sha256}}) {
            const QByteArray expected = QCryptographicHash::hash(data, qts);
            QCOMPARE(shaDigest(ours, data).toHex(), expected.toHex());
            QCOMPARE(shaDigest(ours, data).toHex(), expected.toHex()); // the kept context starts again
            ShaDigest pieces(ours);
            for (qsizetype at = 0; at < data.size(); at += 37)
                pieces.addData(QByteArrayView(data).sliced(at, qMin<qsizetype>(37, data.size() - at)));
            QCOMPARE(pieces.result().toHex(), expected.toHex());
        }
    }

    void fileHashIsTheSha256OfItsBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("export.csv");
        const QByteArray content = bytes(200'000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        QCOMPARE(fileContentHash(path),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        QString error;
        QVERIFY(fileContentHash(dir.filePath("missing.csv"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ShaDigestsTest)
#include "tst_sha_digests.moc"
