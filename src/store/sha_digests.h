#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace tj {

// SHA-1 and SHA-256 through OpenSSL, which uses the processor's SHA instructions where it has them:
// an import hashes its whole file and every trade it files, and that costs several times as much in
// Qt's own code. The digests are the standard ones, byte for byte what QCryptographicHash gives.
enum class ShaAlgorithm
{
    Sha1,
    Sha256
};

// Hashes bytes given in pieces.
class ShaDigest
{
public:
    explicit ShaDigest(ShaAlgorithm algorithm);
    ~ShaDigest();
    ShaDigest(const ShaDigest &) = delete;
    ShaDigest &operator=(const ShaDigest &) = delete;

    void addData(QByteArrayView bytes);
    // The digest of everything added (empty in the unlikely case that OpenSSL failed on the way);
    // the hash then starts again.
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The digest of the bytes, in one go (a context kept per thread spares setting one up each time).
QByteArray shaDigest(ShaAlgorithm algorithm, QByteArrayView bytes);

} // namespace tj
