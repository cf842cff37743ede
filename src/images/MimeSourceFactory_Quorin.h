#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>

struct EmbedImage;

// Answers names with the images of a collection, decoding each on its first
// request and keeping it for the later ones.
class MimeSourceFactory_Quorin
{
public:
    explicit MimeSourceFactory_Quorin(const EmbedImage *collection);
    virtual ~MimeSourceFactory_Quorin();

    // The image stored under `abs_name`, decoding it from the collection
    // when it is not stored yet; an invalid variant when there is none.
    QVariant data(const QString &abs_name) const;

    void setImage(const QString &abs_name, const QImage &image);

    // How many images this factory has decoded.
    int decodeCount() const { return m_decodes; }

    // The record's pixels, or a null image when its data does not inflate to
    // exactly width x height x depth / 8 bytes or its form is not one the
    // collection uses (32-bit pixels).
    static QImage decode(const EmbedImage &record);

private:
    QImage findInCollection(const QString &name) const;

    const EmbedImage *m_collection;
    QHash<QString, QImage> m_stored;
    mutable int m_decodes = 0;
};
