#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace tj::rtf {

// Little-endian values of a metafile record, read only inside its bytes: a read past the end
// gives 0 and marks the reader failed, so hostile sizes and counts never reach outside.
class MetafileBytes
{
public:
    explicit MetafileBytes(QByteArrayView data) : m_data(data) {}

    qsizetype size() const { return m_data.size(); }
    bool ok() const { return m_ok; }
    bool has(qsizetype at, qsizetype length) const
    {
        return at >= 0 && length >= 0 && at <= m_data.size() && length <= m_data.size() - at;
    }

    quint8 u8(qsizetype at)
    {
        if (!has(at, 1))
            return fail();
        return quint8(m_data[at]);
    }
    quint16 u16(qsizetype at)
    {
        if (!has(at, 2))
            return fail();
        return quint16(quint8(m_data[at]) | quint8(m_data[at + 1]) << 8);
    }
    qint16 i16(qsizetype at) { return qint16(u16(at)); }
    quint32 u32(qsizetype at)
    {
        if (!has(at, 4))
            return fail();
        return quint32(u16(at)) | quint32(u16(at + 2)) << 16;
    }
    qint32 i32(qsizetype at) { return qint32(u32(at)); }
    // `length` bytes from `at`, empty (and failed) when they are not all there.
    QByteArrayView bytes(qsizetype at, qsizetype length)
    {
        if (!has(at, length)) {
            fail();
            return {};
        }
        return m_data.sliced(at, length);
    }

private:
    quint8 fail()
    {
        m_ok = false;
        return 0;
    }

    QByteArrayView m_data;
    bool m_ok = true;
};

} // namespace tj::rtf
