// Any record in the image collection: either its exact image or none.

#include "images/image_collection.h"
#include "images/MimeSourceFactory_Quorin.h"
#include "QuietQt.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // The first three bytes choose the record's form; the rest is its data.
    const int width = data[0] % 40 - 4;
    const int height = data[1] % 40 - 4;
    const bool alpha = data[2] & 1;
    const EmbedImage records[] = {
        {width, height, (data[2] & 2) ? 8 : 32, data + 3, static_cast<unsigned long>(size - 3), 0,
         nullptr, alpha, "fuzz.png"},
        {0, 0, 0, nullptr, 0, 0, nullptr, false, nullptr},
    };
    const QImage image = MimeSourceFactory_Quorin::decode(records[0]);
    if (!image.isNull()
        && (image.width() != width || image.height() != height || image.hasAlphaChannel() != alpha))
        std::abort();

    MimeSourceFactory_Quorin factory(records);
    const QVariant answer = factory.data(QStringLiteral("fuzz.png"));
    if (answer.isValid() != !image.isNull())
        std::abort();
    if (answer.isValid() && factory.data(QStringLiteral("fuzz.png")) != answer)
        std::abort();
    if (factory.decodeCount() > 1)
        std::abort();
    return 0;
}
