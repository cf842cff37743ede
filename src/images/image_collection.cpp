/*
 * Serves embedded images to rich text by name through Qt's default resource provider. The static
 * object at the end registers provide(), which asks the factory first and passes whatever it can't
 * answer to the provider that was there before. Factory and saved provider are shared by these
 * functions without a lock, and cleanup undoes registration in reverse.
 */
#include "images/image_collection.h"

#include "images/MimeSourceFactory_Quorin.h"

#include <QTextDocument>
#include <QUrl>

namespace {

// Drawn and compressed by scripts/draw-fileopen.py.
const unsigned char image_0_data[] = {
    0x00, 0x00, 0x03, 0x40, 0x78, 0xda, 0x63, 0x60, 0x80, 0x00, 0x81, 0x84,
    0x86, 0xff, 0xc8, 0x98, 0x81, 0x04, 0x00, 0x52, 0xef, 0x70, 0xe0, 0x05,
    0x0a, 0x26, 0xd6, 0x0c, 0x6c, 0x7a, 0x91, 0xcd, 0xc0, 0x86, 0x89, 0xd5,
    0x8f, 0xcf, 0x5c, 0x5c, 0xfa, 0x71, 0xd9, 0x89, 0xcb, 0x0d, 0xc8, 0xfa,
    0x41, 0xec, 0x86, 0x07, 0x3f, 0x88, 0xc2, 0x30, 0x33, 0xa8, 0xa5, 0x9f,
    0x1c, 0xbd, 0xd4, 0xd2, 0x4f, 0xae, 0x5e, 0x6a, 0xea, 0x27, 0x05, 0x33,
    0x50, 0x11, 0x00, 0x00, 0x18, 0x2c, 0x90, 0xa4,
};

MimeSourceFactory_Quorin *factory = nullptr;
// Defined above staticImages, so it is constructed before that object's constructor assigns it and
// destroyed after its destructor reads it.
QTextDocument::ResourceProvider replacedProvider;

class StaticInitImages_Quorin
{
public:
    StaticInitImages_Quorin() { qInitImages_Quorin(); }
    ~StaticInitImages_Quorin() { qCleanupImages_Quorin(); }
};

QVariant provide(const QUrl &url)
{
    if (factory) {
        // The whole URL text has to equal a stored name: "fileopen.png" matches,
        // "images/fileopen.png" falls through to the replaced provider.
        const QVariant image = factory->data(url.toString());
        if (image.isValid())
            return image;
    }
    return replacedProvider ? replacedProvider(url) : QVariant();
}

} // namespace

const EmbedImage embed_image_vec[] = {
    {16, 13, 32, image_0_data, sizeof(image_0_data), 0, nullptr, true, "fileopen.png"},
    {0, 0, 0, nullptr, 0, 0, nullptr, false, nullptr},
};

void qInitImages_Quorin()
{
    // A second registration would save provide() as the replaced provider, and an unknown name
    // would then recurse without end.
    if (factory)
        return;
    factory = new MimeSourceFactory_Quorin(embed_image_vec);
    replacedProvider = QTextDocument::defaultResourceProvider();
    QTextDocument::setDefaultResourceProvider(provide);
}

void qCleanupImages_Quorin()
{
    if (!factory)
        return;
    QTextDocument::setDefaultResourceProvider(replacedProvider);
    replacedProvider = nullptr;
    delete factory;
    factory = nullptr;
}

MimeSourceFactory_Quorin *registeredImageFactory_Quorin()
{
    return factory;
}

// Registered before main runs, removed after it returns.
static StaticInitImages_Quorin staticImages;
