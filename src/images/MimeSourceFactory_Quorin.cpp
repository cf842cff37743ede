#include "images/MimeSourceFactory_Quorin.h"

#include "images/EmbedImage.h"

#include <QByteArray>
#include <QtEndian>

#include <limits>

MimeSourceFactory_Quorin::MimeSourceFactory_Quorin(const EmbedImage *collection)
    : m_collection(collection)
{
}

MimeSourceFactory_Quorin::~MimeSourceFactory_Quorin() = default;

QVariant MimeSourceFactory_Quorin::data(const QString &abs_name) const
{
    const auto stored = m_stored.constFind(abs_name);
    if (stored != m_stored.constEnd())
        return *stored;
    if (abs_name.isNull())
        return QVariant();
    const QImage image = findInCollection(abs_name);
    if (image.isNull())
        return QVariant();
    // Storing is what makes every later request cheap, const lookup or not.
    const_cast<MimeSourceFactory_Quorin *>(this)->setImage(abs_name, image);
    return image;
}

void MimeSourceFactory_Quorin::setImage(const QString &abs_name, const QImage &image)
{
    m_stored.insert(abs_name, image);
}

QImage MimeSourceFactory_Quorin::findInCollection(const QString &name) const
{
    for (const EmbedImage *record = m_collection; record->data; ++record) {
        if (QString::fromUtf8(record->name) == name) {
            ++m_decodes;
            return decode(*record);
        }
    }
    return QImage();
}

QImage MimeSourceFactory_Quorin::decode(const EmbedImage &record)
{
    if (record.depth != 32 || record.width <= 0 || record.height <= 0
        || record.compressed > unsigned(std::numeric_limits<int>::max()))
        return QImage();
    const qint64 expected = qint64(record.width) * record.height * 4;
    // The length in front of the stream must promise exactly the pixels, so
    // that no record makes the inflating allocate more than its image.
    if (record.compressed < 4
        || qFromBigEndian<quint32>(record.data) != quint64(expected))
        return QImage();
    const QByteArray pixels = qUncompress(record.data, qsizetype(record.compressed));
    if (pixels.size() != expected)
        return QImage();

    // Each pixel is stored blue, green, red, alpha, whatever this machine's
    // byte order.
    QImage image(record.width, record.height,
                 record.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto *byte = reinterpret_cast<const uchar *>(pixels.constData());
    for (int y = 0; y < record.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < record.width; ++x, byte += 4)
            line[x] = qRgba(byte[2], byte[1], byte[0], record.alpha ? byte[3] : 0xff);
    }
    return image;
}
