/*
 * Computes SHA-1 and SHA-256 digests with OpenSSL, switching to Qt's QCryptographicHash when
 * OpenSSL cannot set up a context. ShaDigest owns a Context that takes bytes through addData until
 * result, which returns the digest and readies the same Context for the next message. shaDigest
 * keeps one ShaDigest per algorithm per thread, so one-shot hashing reuses a context instead of
 * allocating one on each call.
 */
#include "store/sha_digests.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <optional>

namespace tj {

namespace {

QCryptographicHash::Algorithm qtAlgorithm(ShaAlgorithm algorithm)
{
    return algorithm == ShaAlgorithm::Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
}

// Fetched once: OpenSSL looks an algorithm up by name each time it is given one it has not fetched.
const EVP_MD *messageDigest(ShaAlgorithm algorithm)
{
    static EVP_MD *const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD *const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm == ShaAlgorithm::Sha1 ? sha1 : sha256;
}

struct ContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using ContextPointer = std::unique_ptr<EVP_MD_CTX, ContextFree>;

} // namespace

// OpenSSL's context, or Qt's hash where OpenSSL could not set one up.
struct ShaDigest::Context
{
    explicit Context(ShaAlgorithm algorithm) : algorithm(algorithm) { start(); }

    void start()
    {
        const EVP_MD *digest = messageDigest(algorithm);
        // A context from an earlier message is reused; a failed fetch leaves digest null, so no
        // context is made and the Qt hash takes over.
        if (!context && digest)
            context.reset(EVP_MD_CTX_new());
        if (!context || EVP_DigestInit_ex2(context.get(), digest, nullptr) != 1) {
            context.reset();
            fallback.emplace(qtAlgorithm(algorithm));
        }
    }
    void add(QByteArrayView bytes)
    {
        if (!context)
            fallback->addData(bytes);
        else if (EVP_DigestUpdate(context.get(), bytes.data(), size_t(bytes.size())) != 1)
            failed = true;
    }
    QByteArray finish()
    {
        QByteArray digest;
        if (context) {
            // Sized for the largest digest, then cut to the length OpenSSL reports, 20 bytes for
            // SHA-1 and 32 for SHA-256; a failure leaves it empty.
            digest.resize(EVP_MAX_MD_SIZE);
            unsigned int size = 0;
            failed =
                failed || EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()),
                                             &size) != 1;
            digest.resize(failed ? 0 : size);
        } else {
            digest = fallback->result();
        }
        fallback.reset();
        failed = false;
        // Restarting here lets the same object hash the next message without being rebuilt.
        start();
        return digest;
    }

    ShaAlgorithm algorithm;
    ContextPointer context;
    std::optional<QCryptographicHash> fallback;
    bool failed = false; // OpenSSL refused the bytes: no digest (never seen with a working library)
};

ShaDigest::ShaDigest(ShaAlgorithm algorithm) : m_context(std::make_unique<Context>(algorithm)) {}

ShaDigest::~ShaDigest() = default;

void ShaDigest::addData(QByteArrayView bytes)
{
    m_context->add(bytes);
}

QByteArray ShaDigest::result()
{
    return m_context->finish();
}

QByteArray shaDigest(ShaAlgorithm algorithm, QByteArrayView bytes)
{
    // Thread-local because each ShaDigest holds running state; one per thread keeps calls on
    // different threads apart.
    thread_local ShaDigest sha1(ShaAlgorithm::Sha1);
    thread_local ShaDigest sha256(ShaAlgorithm::Sha256);
    ShaDigest &digest = algorithm == ShaAlgorithm::Sha1 ? sha1 : sha256;
    digest.addData(bytes);
    return digest.result();
}

} // namespace tj
